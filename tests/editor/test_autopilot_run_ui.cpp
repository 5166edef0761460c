// The autopilot runner both proof dialogs fly through, with fake autopilots:
// the arguments it passes, how each way of ending becomes a reason (figures,
// a level not finished, an exit without figures, a crash), a last line
// without its new line, a program that cannot be started, and a cancel that
// stays quiet.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "autopilot_run.h"
#include "level_proof.h"
#include "ui_test_support.h"

namespace {

// Upper bound in milliseconds for each wait on a fake process, so a run that never ends fails the
// test instead of hanging it.
constexpr int kWaitMs = 10000;

// Returns the whole file, or an empty array when it cannot be opened, so a missing argument log
// never equals a non-empty expected list.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fake autopilot that logs its arguments, one a line, then runs `body`.
bool WriteFakeAutopilot(const QString& path, const QString& log, const QByteArray& body) {
    QFile f(path);
    // The script's first command writes each argument on its own line to the log before the body
    // runs, so the log's existence shows that the script has started.
    const QByteArray text = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(log) + "'\n" + body + "\n";
    // Owner execute permission is what lets the script be started as a program; a failed open,
    // short write, flush or permission change returns false for the caller's QVERIFY.
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.flush() &&
           f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

class AutopilotRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // All test functions of this object share one temporary folder, which lives as long as the
    // object.
    QString path(const char* name) const { return tmp.filePath(QString::fromLatin1(name)); }

private slots:
    // Each row pairs a script body with the reason the ended signal must carry, the flight's ended
    // flag and passes, and the output the runner keeps.
    void endings_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<long long>("passes");
        QTest::addColumn<QByteArray>("output");
        // Only these JSON event lines, each ending in a new line, make up the expected output.
        const QByteArray progress = R"({"event":"progress","passes":600,"keysLeft":1,"keysTotal":2})";
        const QByteArray finished = R"({"event":"end","finished":true,"passes":4079,"status":0})";
        const QByteArray unreachable = R"({"event":"unreachable","what":"exit","cellX":13,"cellY":9})";
        const QByteArray notFinished = R"({"event":"end","finished":false,"passes":7,"status":1})";
        // The plain summary line is no figure and is not kept; the last line
        // counts even without its new line.
        QTest::newRow("finished") << "echo 'finished 4079 passes'\necho '" + progress + "'\nprintf '%s' '" + finished +
                                         "'"
                                  << QString() << true << 4079LL << progress + "\n" + finished + "\n";
        // The unreachable event becomes the reason with its cell 13, 9, while the end event with
        // finished false still marks the flight ended at 7 passes.
        QTest::newRow("not finished") << "echo '" + unreachable + "'\necho '" + notFinished + "'\nexit 1"
                                      << QStringLiteral("no way to the exit at cell 13, 9") << true << 7LL
                                      << unreachable + "\n" + notFinished + "\n";
        // There is no end event: ended stays false, passes comes from the last progress line
        // (600), and exit status 3 appears in the reason.
        QTest::newRow("no figures") << "echo '" + progress + "'\nexit 3"
                                    << QStringLiteral("the autopilot ended with exit status 3 and no figures") << false
                                    << 600LL << progress + "\n";
        // The shell kills itself, so there is no output and 0 passes, and the reason names no exit
        // status.
        QTest::newRow("crashed") << QByteArray("kill -9 $$") << QStringLiteral("the autopilot stopped unexpectedly")
                                 << false << 0LL << QByteArray();
    }
    void endings() {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        QFETCH(bool, ended);
        QFETCH(long long, passes);
        QFETCH(QByteArray, output);
        QVERIFY(WriteFakeAutopilot(path("autopilot.sh"), path("args.log"), body));
        AutopilotRun run(path("autopilot.sh"), tmp.path(), QStringLiteral("testProcess"));
        QSignalSpy endedSpy(&run, &AutopilotRun::ended);
        QSignalSpy failedSpy(&run, &AutopilotRun::failedToStart);
        // Delay 12 is checked twice, as the flight's delay and inside the logged arguments.
        run.start(path("flown.map"), path("flight.txt"), 12);
        QVERIFY(run.running());
        // The process is a child named by the constructor's third argument; the cancel test finds
        // it the same way.
        QVERIFY(run.findChild<QProcess*>(QStringLiteral("testProcess")));
        QVERIFY(endedSpy.wait(kWaitMs));
        QVERIFY(!run.running());
        QCOMPARE(failedSpy.count(), 0);
        QCOMPARE(endedSpy.count(), 1);
        QCOMPARE(endedSpy[0][0].toString(), reason);
        QCOMPARE(run.flight().ended, ended);
        QCOMPARE(run.flight().passes, passes);
        QCOMPARE(run.flight().delay, 12);
        QCOMPARE(QByteArray::fromStdString(run.output()), output);

        // The expected log is ProofArguments' list for the same folder, map, flight file and
        // delay, one argument per line as the script's printf writes them.
        QByteArray expected;
        for (const std::string& a : ProofArguments(QFile::encodeName(tmp.path()).toStdString(),
                                                   QFile::encodeName(path("flown.map")).toStdString(),
                                                   QFile::encodeName(path("flight.txt")).toStdString(), 12))
            expected += QByteArray::fromStdString(a) + "\n";
        QCOMPARE(FileBytes(path("args.log")), expected);
    }

    // A path with no file behind it: only failedToStart fires, with a non-empty message, and the
    // 100 ms pause gives a late ended signal time to show up.
    void aMissingProgramFailsToStart() {
        AutopilotRun run(path("no-autopilot"), tmp.path(), QStringLiteral("testProcess"));
        QSignalSpy endedSpy(&run, &AutopilotRun::ended);
        QSignalSpy failedSpy(&run, &AutopilotRun::failedToStart);
        run.start(path("flown.map"), path("flight.txt"), 0);
        QVERIFY(QTest::qWaitFor([&failedSpy] { return failedSpy.count() > 0; }, kWaitMs));
        QVERIFY(!run.running());
        QCOMPARE(failedSpy.count(), 1);
        QVERIFY(!failedSpy[0][0].toString().isEmpty());
        QTest::qWait(100);
        QCOMPARE(endedSpy.count(), 0);
    }

    // A cancelled flight is killed and reports nothing afterwards.
    void aCancelledFlightStaysQuiet() {
        QVERIFY(WriteFakeAutopilot(path("slow.sh"), path("slow.log"), "exec sleep 30"));
        AutopilotRun run(path("slow.sh"), tmp.path(), QStringLiteral("testProcess"));
        QSignalSpy endedSpy(&run, &AutopilotRun::ended);
        run.start(path("flown.map"), path("flight.txt"), 0);
        const QString log = path("slow.log");
        // Waiting for the log means cancel hits a process that is running.
        QVERIFY(QTest::qWaitFor([&log] { return QFile::exists(log); }, kWaitMs));
        QProcess* p = run.findChild<QProcess*>(QStringLiteral("testProcess"));
        QVERIFY(p);
        run.cancel();
        QVERIFY(!run.running());
        // The process must already be stopped when cancel returns, with no wait in between.
        QCOMPARE(p->state(), QProcess::NotRunning);
        QTest::qWait(100);
        QCOMPARE(endedSpy.count(), 0);
    }
};

// Runs each private slot of the test object through QTest::qExec and returns its result, non-zero
// when a test fails.
int RunAutopilotRunTests(int argc, char** argv) {
    AutopilotRunTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_autopilot_run_ui.moc"
