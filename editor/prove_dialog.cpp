/*
 * Flies the map twice in turn through one AutopilotRun and reports the results. start() begins
 * flight 0. While a flight runs, each progressed signal copies the run's figures into
 * flights_[current_] and redraws the table. The ended signal reaches flightEnded(), which either
 * starts flight 1 or calls finish(). finish() sets done_, clears current_ and enables saving. The
 * recordings are kept in the temporary folder work_ until saveFlights() copies them next to the
 * saved map.
 */
#include "prove_dialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "autopilot_run.h"
#include "editor_prompts.h"

namespace {

// Both tables are indexed like flights_ and output_: index 0 is the flight on time and index 1 the
// flight with kLateDelay. kFlightNames gives the table row labels and kFlightFiles the base file
// names of the recordings.
const char* const kFlightNames[ProveDialog::kFlights] = {"HARD", "HARD, inputs 12 passes late"};
const char* const kFlightFiles[ProveDialog::kFlights] = {"hard", "late"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// "the autopilot stopped unexpectedly" -> "The autopilot stopped unexpectedly."
QString Sentence(const QString& phrase) { return phrase.left(1).toUpper() + phrase.mid(1) + QLatin1Char('.'); }

// A negative figure means the flight has no such distance, and it is shown as a dash instead of a
// number.
QString Pixels(double v) { return v < 0 ? QStringLiteral("-") : Q(ProofFigure(v, 1)) + QStringLiteral(" px"); }

// Truncates any existing file, and returns true only when the open, the full-length write and the
// flush all succeed, so a short write counts as a failure.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

}  // namespace

ProveDialog::ProveDialog(const QString& autopilot, const QString& gameDir, const QString& savedMap, QWidget* parent)
    : QDialog(parent), autopilot_(autopilot), gameDir_(gameDir), savedMap_(savedMap) {
    setObjectName(QStringLiteral("proveDialog"));
    setWindowTitle(QStringLiteral("Prove Level"));
    auto* layout = new QVBoxLayout(this);
    stateLabel_ = new QLabel(this);
    stateLabel_->setObjectName(QStringLiteral("proveState"));
    stateLabel_->setWordWrap(true);
    layout->addWidget(stateLabel_);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 1000);
    layout->addWidget(progress_);
    table_ = new QTableWidget(kFlights, 7, this);
    table_->setObjectName(QStringLiteral("proveTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Flight"), QStringLiteral("Result"), QStringLiteral("Passes"),
                                       QStringLiteral("Fuel used"), QStringLiteral("Lowest fuel"),
                                       QStringLiteral("Closest wall"), QStringLiteral("Closest enemy")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(table_);
    labelLabel_ = new QLabel(this);
    labelLabel_->setObjectName(QStringLiteral("proveLabel"));
    labelLabel_->setWordWrap(true);
    layout->addWidget(labelLabel_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    save_ = new QPushButton(QStringLiteral("Save Flights"), this);
    save_->setObjectName(QStringLiteral("proveSave"));
    save_->setEnabled(false);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("proveCancel"));
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    // The same button cancels while a flight runs; after finish() renames it to Close, it shuts
    // the dialog.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (running())
            cancel();
        else
            close();
    });
    // saveFlights() returns an empty string on success, so any other text is shown to the user as
    // the warning.
    connect(save_, &QPushButton::clicked, this, [this] {
        const QString folder = Q(ProofFolderFor(QFile::encodeName(savedMap_).toStdString()));
        const QString why = saveFlights(folder);
        if (why.isEmpty())
            Prompts().notify(this, windowTitle(), QStringLiteral("The proving flights were saved in\r\n") + folder,
                             QMessageBox::Information);
        else
            Prompts().notify(this, windowTitle(), why, QMessageBox::Warning);
    });
    run_ = new AutopilotRun(autopilot_, gameDir_, QStringLiteral("proveProcess"), this);
    // current_ is -1 after finish(), so a progress signal that arrives late cannot overwrite a
    // flight that has already been settled.
    connect(run_, &AutopilotRun::progressed, this, [this] {
        if (current_ < 0) return;
        flights_[current_] = run_->flight();
        showFlights();
    });
    connect(run_, &AutopilotRun::ended, this, &ProveDialog::flightEnded);
    connect(run_, &AutopilotRun::failedToStart, this, [this](const QString& error) {
        finish(QStringLiteral("The autopilot could not be started: ") + autopilot_ + QStringLiteral("\r\n") + error);
    });
    resize(760, 260);
    showFlights();
}

// The flight stops before the folder it flies in goes.
ProveDialog::~ProveDialog() { run_->cancel(); }

bool ProveDialog::running() const { return run_->running(); }

// The caller must first write the map copy into workFolder(); the path is kept so that flight 1
// and saveFlights() use the same file.
void ProveDialog::start(const QString& mapPath) {
    mapPath_ = mapPath;
    startFlight(0);
}

// Each flight records into its own file in the temporary folder, so that flight 1 does not
// overwrite flight 0. For example, index 1 gives <work>/late.txt.
QString ProveDialog::recordingOf(int index) const {
    return QDir(work_.path()).filePath(QString::fromLatin1(kFlightFiles[index]) + QStringLiteral(".txt"));
}

// current_ is set before the run starts, so the progress and end signals land in this flight's
// slot.
void ProveDialog::startFlight(int index) {
    current_ = index;
    output_[index].clear();
    state_ = QStringLiteral("Flying %1...").arg(QString::fromLatin1(kFlightNames[index]));
    // Shows the flight under way and may finish at once when the autopilot
    // cannot be started, so it comes last.
    run_->start(mapPath_, recordingOf(index), index == 0 ? 0 : kLateDelay);
}

// The run's final figures and output replace whatever progress left in the slot. A flight that did
// not end means the run stopped abnormally, and its reason phrase becomes the state sentence.
void ProveDialog::flightEnded(const QString& reason) {
    ProofFlight& f = flights_[current_];
    f = run_->flight();
    output_[current_] = run_->output();
    if (!f.ended) {
        finish(Sentence(reason));
        return;
    }
    // A level the flight on time cannot finish is not proved; the late
    // flight would only fail the same way.
    if (current_ + 1 < kFlights && f.finished) {
        startFlight(current_ + 1);
        return;
    }
    // The verdict depends only on the flight on time; the late flight only adds figures for the
    // difficulty label.
    finish(flights_[0].finished ? QStringLiteral("Proved.")
                                : QStringLiteral("The autopilot could not prove this level."));
}

// When nothing is running this does nothing, so closing the dialog after the proof keeps the final
// state text instead of turning it into Cancelled.
void ProveDialog::cancel() {
    if (!running()) return;
    run_->cancel();
    finish(QStringLiteral("Cancelled."));
}

void ProveDialog::finish(const QString& state) {
    state_ = state;
    done_ = true;
    current_ = -1;
    cancel_->setText(QStringLiteral("Close"));
    // Saving needs flight 0 to have ended and the map to have a file. saveFlights() skips any
    // flight that did not end.
    const bool anyFlown = flights_[0].ended;
    save_->setEnabled(anyFlown && !savedMap_.isEmpty());
    save_->setToolTip(savedMap_.isEmpty() ? QStringLiteral("Save the map first: the flights are saved beside it")
                                          : QStringLiteral("Saves the flights in ") +
                                                Q(ProofFolderFor(QFile::encodeName(savedMap_).toStdString())));
    showFlights();
    emit proofFinished();
}

void ProveDialog::showFlights() {
    int doneFlights = 0;
    double fraction = 0;
    for (int i = 0; i < kFlights; ++i) {
        const ProofFlight& f = flights_[i];
        const bool flown = f.ended, flying = i == current_;
        QStringList row = {QString::fromLatin1(kFlightNames[i])};
        if (flown) {
            ++doneFlights;
            row << Q(ProofOutcome(f)) << QString::number(f.passes) << Q(ProofFigure(f.fuelUsed, 2))
                << Q(ProofFigure(f.lowestFuel, 2)) << Pixels(f.closestWall) << Pixels(f.closestEnemy);
        } else if (flying) {
            QString keys;
            if (f.keysTotal >= 0)
                keys = QStringLiteral(", keys %1 of %2").arg(f.keysTotal - f.keysLeft).arg(f.keysTotal);
            row << QStringLiteral("flying: pass %1%2").arg(f.passes).arg(keys) << QString() << QString() << QString()
                << QString() << QString();
            // Dividing by keysTotal + 1 keeps the flight short of its full share until it actually
            // ends. For example, 3 of 4 keys collected during flight 0 gives 3/5 = 0.6, and the
            // bar shows 1000 * 0.6 / 2 = 300.
            if (f.keysTotal > 0) fraction = double(f.keysTotal - f.keysLeft) / (f.keysTotal + 1);
        } else {
            row << (done_ ? QStringLiteral("not flown") : QStringLiteral("waiting")) << QString() << QString()
                << QString() << QString() << QString();
        }
        for (int c = 0; c < row.size(); ++c) {
            QTableWidgetItem* item = table_->item(i, c);
            if (!item) {
                item = new QTableWidgetItem;
                table_->setItem(i, c, item);
            }
            item->setText(row[c]);
            item->setToolTip(row[c]);
        }
    }
    stateLabel_->setText(state_.isEmpty() ? QStringLiteral("Ready.") : state_);
    // Once done_ is set the bar is full, even after a cancel or a failed start.
    progress_->setValue(done_ ? 1000 : int(1000 * (doneFlights + fraction) / kFlights));
    if (done_ && flights_[0].ended)
        labelLabel_->setText(QStringLiteral("Difficulty: ") + Q(DifficultyLabel(flights_[0], flights_[1])));
    else
        labelLabel_->clear();
}

// Rebuilds the text from the widgets themselves, skipping empty cells. A row that has not been
// flown therefore shows only its name and status.
QString ProveDialog::summary() const {
    QStringList lines = {stateLabel_->text()};
    for (int r = 0; r < table_->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table_->columnCount(); ++c)
            if (table_->item(r, c) && !table_->item(r, c)->text().isEmpty()) cells << table_->item(r, c)->text();
        lines << cells.join(QStringLiteral(" | "));
    }
    if (!labelLabel_->text().isEmpty()) lines << labelLabel_->text();
    return lines.join(QLatin1Char('\n'));
}

QString ProveDialog::saveFlights(const QString& folder) {
    // Files are removed before each copy because QFile::copy does not overwrite an existing file.
    if (!QDir().mkpath(folder)) return QStringLiteral("The folder could not be made:\r\n") + folder;
    const QString map = QDir(folder).filePath(QStringLiteral("flown.map"));
    QFile::remove(map);
    if (!QFile::copy(mapPath_, map)) return QStringLiteral("The map could not be copied to\r\n") + map;
    for (int i = 0; i < kFlights; ++i) {
        if (!flights_[i].ended) continue;
        const QString base = QDir(folder).filePath(QString::fromLatin1(kFlightFiles[i]));
        QFile::remove(base + QStringLiteral(".txt"));
        if (!QFile::copy(recordingOf(i), base + QStringLiteral(".txt")))
            return QStringLiteral("The flight could not be written to\r\n") + base + QStringLiteral(".txt");
        // The arguments name the absolute path of the copied flown.map, so playback does not
        // depend on the temporary folder, which goes away with the dialog.
        const QByteArray args = QByteArray::fromStdString(
                                    ProofPlaybackArguments(QFile::encodeName(QDir(map).absolutePath()).toStdString())) +
                                "\n";
        if (!WriteBytes(base + QStringLiteral(".args"), args) ||
            !WriteBytes(base + QStringLiteral(".jsonl"), QByteArray::fromStdString(output_[i])))
            return QStringLiteral("The flight's notes could not be written in\r\n") + folder;
    }
    return QString();
}

// Closing the window or pressing Escape (reject) stops a running flight first, so the autopilot
// does not keep flying behind a closed dialog.
void ProveDialog::closeEvent(QCloseEvent* event) {
    cancel();
    event->accept();
}

void ProveDialog::reject() {
    cancel();
    QDialog::reject();
}
