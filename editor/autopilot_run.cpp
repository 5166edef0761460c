/*
 * Runs the autopilot as a child QProcess and turns its standard output into a ProofFlight. start()
 * builds the arguments with ProofArguments and launches the process, readLines() feeds each
 * finished line to ReadProofLine as output arrives, and processEnded() reads what is left and
 * picks the reason that ended() carries. process_ is the one current process and each handler
 * checks it first; cancel() also disconnects the process, so a cancelled one changes nothing
 * afterwards.
 */
#include "autopilot_run.h"

#include <QFile>
#include <QStringList>

AutopilotRun::AutopilotRun(const QString& autopilot, const QString& gameDir, const QString& processName,
                           QObject* parent)
    : QObject(parent), autopilot_(autopilot), gameDir_(gameDir), processName_(processName) {}

AutopilotRun::~AutopilotRun() { cancel(); }

void AutopilotRun::start(const QString& mapPath, const QString& recordPath, int delay) {
    // A flight still running is killed first, so this object has at most one process at a time.
    cancel();
    flight_ = ProofFlight{};
    flight_.delay = delay;
    output_.clear();
    pending_.clear();
    auto* p = new QProcess(this);
    p->setObjectName(processName_);
    process_ = p;
    p->setProcessChannelMode(QProcess::SeparateChannels);
    // The autopilot's notes on standard error are for whoever tunes it.
    p->setStandardErrorFile(QProcess::nullDevice());
    connect(p, &QProcess::readyReadStandardOutput, this, [this] {
        readLines();
        emit progressed();
    });
    connect(p, &QProcess::finished, this, &AutopilotRun::processEnded);
    // Only a failure to start is handled here, and only for the current process, not one already
    // cancelled or replaced.
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || process_ != p) return;
        process_ = nullptr;
        p->deleteLater();
        emit failedToStart(p->errorString());
    });
    QStringList args;
    for (const std::string& a :
         ProofArguments(QFile::encodeName(gameDir_).toStdString(), QFile::encodeName(mapPath).toStdString(),
                        QFile::encodeName(recordPath).toStdString(), delay))
        args << QFile::decodeName(a.c_str());
    // Listeners see the emptied flight before launch; if one of them cancels or restarts, process_
    // no longer points at p and this launch is dropped.
    emit progressed();
    if (process_ != p) return;  // cancelled by whoever was told
    p->start(autopilot_, args);
}

void AutopilotRun::readLines() {
    if (!process_) return;
    // Output can stop mid-line, so the unfinished tail waits in pending_ until its new line
    // arrives.
    pending_ += process_->readAllStandardOutput().toStdString();
    size_t eol;
    while ((eol = pending_.find('\n')) != std::string::npos) {
        const std::string line = pending_.substr(0, eol);
        pending_.erase(0, eol + 1);
        // Only lines that ReadProofLine accepts are kept in output_.
        if (ReadProofLine(line, flight_)) output_ += line + "\n";
    }
}

void AutopilotRun::processEnded(int code, QProcess::ExitStatus status) {
    QProcess* p = process_;
    if (!p) return;
    // This has to run before process_ is cleared, because readLines() does nothing without it.
    readLines();
    // A last line the autopilot did not end still counts.
    if (!pending_.empty()) {
        if (ReadProofLine(pending_, flight_)) output_ += pending_ + "\n";
        pending_.clear();
    }
    process_ = nullptr;
    p->deleteLater();
    QString reason;
    if (flight_.ended)
        reason = QFile::decodeName(ProofFailure(flight_).c_str());
    else if (status == QProcess::CrashExit)
        reason = QStringLiteral("the autopilot stopped unexpectedly");
    else
        reason = QStringLiteral("the autopilot ended with exit status %1 and no figures").arg(code);
    emit ended(reason);
}

void AutopilotRun::cancel() {
    // process_ is cleared and every connection to this object is dropped before the kill, so
    // neither readLines() nor processEnded() runs for this process again. waitForFinished blocks
    // for up to two seconds.
    if (!process_) return;
    QProcess* p = process_;
    process_ = nullptr;
    p->disconnect(this);
    p->kill();
    p->waitForFinished(2000);
    p->deleteLater();
}
