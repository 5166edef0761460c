/*
 * Collects pack metadata and an ordered list of map files, has an autopilot fly each map to set
 * its target time, and writes the pack as a folder or a zip. The levels live in levels_;
 * showLevels redraws the table, progress bar and state line from them and refreshes the buttons
 * through updateButtons. Proving is a chain: proveLevels resets every level, startFlight copies
 * the next map into the work folder and starts run_, and flightEnded or a failed start records the
 * result and calls startFlight again until the list runs out and endProof reports. The level list
 * is frozen while run_ runs. Before writing, readyToWrite checks proved maps against the hash
 * taken at proof time, validates the request and asks about failures.
 */
#include "export_pack_dialog.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

#include "autopilot_run.h"
#include "editor_prompts.h"
#include "editor_settings.h"
#include "map_document.h"
#include "map_file.h"

namespace {

// Title of the window and of every message box the dialog shows.
const QString kTitle = QStringLiteral("Export Pack");
// Where the metadata is remembered between runs.
const char* const kIdKey = "exportPack/id";
const char* const kVersionKey = "exportPack/version";
const char* const kTitleKey = "exportPack/title";
const char* const kAuthorKey = "exportPack/author";
const char* const kLicenceKey = "exportPack/licence";

// kColumns counts the columns and sizes the cells and tips arrays in showLevels, so it has to stay
// last.
enum Column { kMapColumn, kTargetColumn, kProofColumn, kBonusColumn, kColumns };

// Paths go to the std::string functions in the file system's 8-bit encoding; FromLocal turns such
// paths back for display.
std::string Local(const QString& s) { return QFile::encodeName(s).toStdString(); }
QString FromLocal(const std::string& s) { return QFile::decodeName(s.c_str()); }
// Metadata text goes into the request as UTF-8, unlike paths, which use the local encoding.
std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

QString TargetText(long long passes) {
    if (passes <= 0) return QString();
    // Passes are 60 a second; the game shows times as seconds and hundredths.
    return QStringLiteral("%1 (%2 s)").arg(passes).arg(double(passes) / 60.0, 0, 'f', 2);
}

// Hashes the whole file with SHA-256; a file that cannot be opened gives an empty array.
QByteArray FileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

// Creates a button owned by parent and gives it the object name passed in.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

// Builds the metadata form, the level table with its side buttons, the proof row and the export
// buttons, then connects every button and the autopilot run to the dialog's methods.
ExportPackDialog::ExportPackDialog(const QString& openMap, const QString& autopilot, const QString& gameDir,
                                   QWidget* parent)
    : QDialog(parent), openMap_(openMap), autopilot_(autopilot), gameDir_(gameDir) {
    setObjectName(QStringLiteral("exportPackDialog"));
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);

    // The fields start from what rememberMetadata stored last time.
    QSettings settings;
    auto* form = new QFormLayout;
    id_ = new QLineEdit(settings.value(QString::fromLatin1(kIdKey)).toString(), this);
    id_->setObjectName(QStringLiteral("packId"));
    id_->setMaxLength(int(kMaxPackIdLength));
    id_->setPlaceholderText(QStringLiteral("a-z, 0-9, _ and -: the folder the game installs it in"));
    version_ = new QSpinBox(this);
    version_->setObjectName(QStringLiteral("packVersion"));
    // The version starts at 1 when none was stored.
    version_->setRange(1, 999999);
    version_->setValue(settings.value(QString::fromLatin1(kVersionKey), 1).toInt());
    title_ = new QLineEdit(settings.value(QString::fromLatin1(kTitleKey)).toString(), this);
    title_->setObjectName(QStringLiteral("packTitle"));
    title_->setMaxLength(int(kMaxPackTitleLength));
    author_ = new QLineEdit(settings.value(QString::fromLatin1(kAuthorKey)).toString(), this);
    author_->setObjectName(QStringLiteral("packAuthor"));
    licence_ = new QLineEdit(settings.value(QString::fromLatin1(kLicenceKey)).toString(), this);
    licence_->setObjectName(QStringLiteral("packLicence"));
    licence_->setPlaceholderText(QStringLiteral("for example CC-BY-SA-4.0"));
    form->addRow(QStringLiteral("Title:"), title_);
    form->addRow(QStringLiteral("Id:"), id_);
    form->addRow(QStringLiteral("Version:"), version_);
    form->addRow(QStringLiteral("Author:"), author_);
    form->addRow(QStringLiteral("Licence:"), licence_);
    layout->addLayout(form);
    // The id follows the title while it is empty or still what the title
    // suggested; one typed in by hand stays.
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Trimmed before comparing, so spaces around a suggested id still count as the suggestion.
        const QString id = id_->text().trimmed();
        // An id that differs from the last suggestion was typed by hand and is kept.
        if (!id.isEmpty() && id != suggestedId_) return;
        suggestedId_ = QString::fromStdString(PackIdFromTitle(Utf8(text)));
        id_->setText(suggestedId_);
    });
    // Seeding the suggestion from the remembered title lets an id remembered from that same title
    // keep following later title edits.
    suggestedId_ = QString::fromStdString(PackIdFromTitle(Utf8(title_->text())));

    auto* levelsRow = new QHBoxLayout;
    table_ = new QTableWidget(0, kColumns, this);
    table_->setObjectName(QStringLiteral("packLevels"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Map"), QStringLiteral("Target (passes)"),
                                       QStringLiteral("Proof"), QStringLiteral("Bonus picture")});
    // Cells are read-only; the table only mirrors levels_, which the buttons change.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With single selection, selectedRow can read the top row of the first range.
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(kMapColumn, 200);
    table_->setColumnWidth(kTargetColumn, 130);
    table_->setColumnWidth(kProofColumn, 240);
    levelsRow->addWidget(table_, 1);
    auto* side = new QVBoxLayout;
    add_ = Button(this, "packAddMap", QStringLiteral("Add Map..."));
    addOpen_ = Button(this, "packAddOpen", QStringLiteral("Add Open Map"));
    remove_ = Button(this, "packRemove", QStringLiteral("Remove"));
    up_ = Button(this, "packUp", QStringLiteral("Move Up"));
    down_ = Button(this, "packDown", QStringLiteral("Move Down"));
    bonus_ = Button(this, "packBonus", QStringLiteral("Bonus Picture..."));
    clearBonus_ = Button(this, "packClearBonus", QStringLiteral("No Bonus Picture"));
    for (QPushButton* b : {add_, addOpen_, remove_, up_, down_, bonus_, clearBonus_}) side->addWidget(b);
    side->addStretch();
    levelsRow->addLayout(side);
    layout->addLayout(levelsRow, 1);
    if (openMap_.isEmpty())
        addOpen_->setToolTip(QStringLiteral("Save the open map first: the pack is made of map files"));
    else
        addOpen_->setToolTip(openMap_);

    auto* proofRow = new QHBoxLayout;
    prove_ = Button(this, "packProve", QStringLiteral("Prove Levels"));
    prove_->setToolTip(QStringLiteral("The autopilot flies each level on HARD; its time becomes the level's target"));
    progress_ = new QProgressBar(this);
    // On a scale of 1000 each step is a tenth of a percent; showLevels computes the value.
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    proofRow->addWidget(prove_);
    proofRow->addWidget(progress_, 1);
    layout->addLayout(proofRow);
    stateLabel_ = new QLabel(this);
    stateLabel_->setObjectName(QStringLiteral("packState"));
    stateLabel_->setWordWrap(true);
    layout->addWidget(stateLabel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    exportFolder_ = Button(this, "packExportFolder", QStringLiteral("Export Folder..."));
    exportZip_ = Button(this, "packExportZip", QStringLiteral("Export Zip..."));
    close_ = Button(this, "packClose", QStringLiteral("Close"));
    buttons->addWidget(exportFolder_);
    buttons->addWidget(exportZip_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);

    connect(add_, &QPushButton::clicked, this, [this] {
        // Starts in StartFolder; a cancelled dialog gives an empty path.
        const QString path = ShowFileDialog(this, 1, QStringLiteral("Add Map"), QString(),
                                            {{QStringLiteral("Map Data File (*.map)"), QStringLiteral("*.map")},
                                             {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}},
                                            StartFolder(), QString());
        if (path.isEmpty()) return;
        // The folder is remembered before the map is read, so it is kept even when addMap refuses
        // the map.
        RememberFolderOf(path);
        addMap(path);
    });
    connect(addOpen_, &QPushButton::clicked, this, [this] { addOpenMap(); });
    // selectedRow gives -1 with no selection, which removeLevel and moveLevel reject.
    connect(remove_, &QPushButton::clicked, this, [this] { removeLevel(selectedRow()); });
    connect(up_, &QPushButton::clicked, this, [this] { moveLevel(selectedRow(), -1); });
    connect(down_, &QPushButton::clicked, this, [this] { moveLevel(selectedRow(), 1); });
    connect(bonus_, &QPushButton::clicked, this, [this] {
        const int row = selectedRow();
        if (row < 0) return;
        const QString path = ShowFileDialog(this, 1, QStringLiteral("Bonus Picture"), QString(),
                                            {{QStringLiteral("PNG Picture (*.png)"), QStringLiteral("*.png")}},
                                            StartFolder(), QString());
        if (path.isEmpty()) return;
        // Only the picture's path is stored; the file is not opened or checked here.
        levels_[size_t(row)].bonusPath = path;
        showLevels();
    });
    connect(clearBonus_, &QPushButton::clicked, this, [this] {
        const int row = selectedRow();
        if (row < 0) return;
        levels_[size_t(row)].bonusPath.clear();
        showLevels();
    });
    connect(prove_, &QPushButton::clicked, this, [this] {
        // One button both starts and cancels; updateButtons sets its caption.
        if (proving())
            cancelProof();
        else
            proveLevels();
    });
    // What is wrong is said before a destination is asked for.
    connect(exportFolder_, &QPushButton::clicked, this, [this] {
        PackRequest r;
        if (!readyToWrite(r)) return;
        // An empty result means the folder choice was cancelled, and nothing is written.
        const QString parent = Prompts().chooseFolder(this, QStringLiteral("Export Pack to a Folder"), StartFolder());
        if (!parent.isEmpty()) writeFolder(r, parent);
    });
    connect(exportZip_, &QPushButton::clicked, this, [this] {
        PackRequest r;
        if (!readyToWrite(r)) return;
        // The untrimmed id names the file, for example "caves" gives "caves.zip", and "pack.zip"
        // when the id is empty.
        const QString name = (id_->text().isEmpty() ? QStringLiteral("pack") : id_->text()) + QStringLiteral(".zip");
        const QString path = ShowFileDialog(this, 2, QStringLiteral("Export Pack as Zip"), name,
                                            {{QStringLiteral("Zip Archive (*.zip)"), QStringLiteral("*.zip")}},
                                            StartFolder(), QStringLiteral("zip"));
        if (!path.isEmpty()) writeZip(r, path);
    });
    // Close goes through the overridden reject, which cancels a proof and remembers the metadata.
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &ExportPackDialog::updateButtons);

    // A single run object lives as long as the dialog and is reused for every level.
    run_ = new AutopilotRun(autopilot_, gameDir_, QStringLiteral("packProofProcess"), this);
    // Each progress report redraws the table, so the flying row shows the current pass and keys.
    connect(run_, &AutopilotRun::progressed, this, &ExportPackDialog::showLevels);
    connect(run_, &AutopilotRun::ended, this, &ExportPackDialog::flightEnded);
    // flying_ still indexes the level startFlight was starting; endProof then puts the levels
    // after it back to not proved.
    connect(run_, &AutopilotRun::failedToStart, this, [this] {
        levels_[size_t(flying_)].proof = Proof::Failed;
        levels_[size_t(flying_)].note = QStringLiteral("the autopilot could not be started");
        endProof(QStringLiteral("The autopilot could not be started: ") + autopilot_);
    });

    resize(900, 520);
    // Fills the state line and sets the button states before the dialog is first shown.
    showLevels();
}

// The flight stops before the folder it flies in goes.
ExportPackDialog::~ExportPackDialog() { run_->cancel(); }

// Every change to the list and every export checks this.
bool ExportPackDialog::proving() const { return run_->running(); }

// Built from the fields as they stand: the id is trimmed, but the title, author and licence are
// not, and unproved levels carry a target of 0.
PackRequest ExportPackDialog::request() const {
    PackRequest r;
    r.meta.id = Utf8(id_->text().trimmed());
    r.meta.version = version_->value();
    r.meta.title = Utf8(title_->text());
    r.meta.author = Utf8(author_->text());
    r.meta.licence = Utf8(licence_->text());
    for (const Level& level : levels_) r.levels.push_back({Local(level.mapPath), level.target, Local(level.bonusPath)});
    return r;
}

void ExportPackDialog::addMap(const QString& path) {
    // The list is frozen during a proof.
    if (proving()) return;
    auto doc = std::make_unique<MapDocument>();
    // The map is read only to see that it can be; the document is dropped and only the path kept.
    const ReadResult read = ReadMapFile(Local(path), *doc);
    // A refused read or one stopped at a long line keeps the map out; any other outcome is
    // accepted.
    if (read.refused || read.stoppedAtLongLine) {
        Prompts().notify(this, kTitle,
                         QFileInfo(path).fileName() + QStringLiteral(" cannot be added.\r\n") + FromLocal(read.message),
                         QMessageBox::Warning);
        return;
    }
    Level level;
    // Stored absolute, so later copies and hashes do not depend on the current folder.
    level.mapPath = QFileInfo(path).absoluteFilePath();
    levels_.push_back(level);
    showLevels();
    // The new row is selected so the side buttons act on it at once.
    selectRow(int(levels_.size()) - 1);
}

bool ExportPackDialog::addOpenMap() {
    // False means there is no saved open map; true does not mean the map went in, since addMap may
    // refuse it.
    if (openMap_.isEmpty()) return false;
    addMap(openMap_);
    return true;
}

void ExportPackDialog::removeLevel(int row) {
    if (proving() || row < 0 || row >= int(levels_.size())) return;
    levels_.erase(levels_.begin() + row);
    showLevels();
    // Selects the row that took the removed one's place, or the new last row; for example removing
    // row 2 of 3 selects row 1. An emptied list gives -1, which selectRow ignores.
    selectRow(std::min(row, int(levels_.size()) - 1));
}

void ExportPackDialog::moveLevel(int row, int by) {
    const int to = row + by;
    if (proving() || row < 0 || row >= int(levels_.size()) || to < 0 || to >= int(levels_.size())) return;
    // Whole levels swap, so target, proof state and bonus picture move with the map.
    std::swap(levels_[size_t(row)], levels_[size_t(to)]);
    showLevels();
    selectRow(to);
}

int ExportPackDialog::selectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void ExportPackDialog::selectRow(int row) {
    // Rows out of range, -1 included, leave the selection alone but still refresh the buttons.
    if (row >= 0 && row < table_->rowCount()) table_->selectRow(row);
    updateButtons();
}

void ExportPackDialog::proveLevels() {
    if (proving() || levels_.empty()) return;
    // Checked before any level is reset, so a missing autopilot or game folder leaves earlier
    // results as they were.
    if (autopilot_.isEmpty() || !QFileInfo(autopilot_).isExecutable()) {
        Prompts().notify(this, kTitle,
                         QStringLiteral("The autopilot was not found, so the levels cannot be proved. Build it beside "
                                        "the editor, or name it with the \"%1\" setting.")
                             .arg(QString::fromLatin1(kAutopilotProgramKey)),
                         QMessageBox::Warning);
        return;
    }
    if (gameDir_.isEmpty()) {
        Prompts().notify(this, kTitle,
                         QStringLiteral("The game folder was not found: the autopilot flies the levels in the game. "
                                        "Name it with --game-dir or the \"%1\" setting.")
                             .arg(QString::fromLatin1(kGameDirKey)),
                         QMessageBox::Warning);
        return;
    }
    // Every level is flown again, proved ones included, and old failure notes are cleared.
    for (Level& level : levels_) {
        level.proof = Proof::Waiting;
        level.note.clear();
    }
    // startFlight increments first, so -1 makes the first flight level 0.
    flying_ = -1;
    startFlight();
}

void ExportPackDialog::startFlight() {
    ++flying_;
    // Past the last level the failures are counted; for example 1 failure in 3 levels reports "1
    // of 3 levels could not be proved."
    if (flying_ >= int(levels_.size())) {
        int failed = 0;
        for (const Level& level : levels_) failed += level.proof == Proof::Failed;
        endProof(failed == 0 ? QStringLiteral("Every level was proved.")
                             : QStringLiteral("%1 of %2 levels could not be proved.").arg(failed).arg(levels_.size()));
        return;
    }
    Level& level = levels_[size_t(flying_)];
    level.proof = Proof::Flying;
    // state_ replaces the default state line in showLevels until endProof sets a new one.
    state_ = QStringLiteral("Flying level %1 of %2 on HARD...").arg(flying_ + 1).arg(levels_.size());
    // The autopilot flies a copy, so a map saved meanwhile cannot change
    // under it.
    const QString flown = QDir(work_.path()).filePath(QStringLiteral("level_%1.map").arg(flying_ + 1));
    // Flight n uses level_n.map and level_n.txt in the work folder, numbered from 1.
    const QString recording = QDir(work_.path()).filePath(QStringLiteral("level_%1.txt").arg(flying_ + 1));
    // QFile::copy does not overwrite, so a copy left by an earlier proof is removed first.
    QFile::remove(flown);
    // A map that cannot be copied fails without flying, and the chain moves straight on to the
    // next level by calling startFlight again.
    if (!QFile::copy(level.mapPath, flown)) {
        level.proof = Proof::Failed;
        level.note = QStringLiteral("the map could not be read");
        level.target = 0;
        showLevels();
        startFlight();
        return;
    }
    // Shows the level flying and may end the proof at once when the
    // autopilot cannot be started, so it comes last.
    run_->start(flown, recording, 0);
}

void ExportPackDialog::flightEnded(const QString& reason) {
    // Only a flight that ended, finished and took at least one pass proves the level.
    const ProofFlight& flight = run_->flight();
    Level& level = levels_[size_t(flying_)];
    if (flight.ended && flight.finished && flight.passes > 0) {
        level.proof = Proof::Proved;
        // The target is the number of passes the autopilot took on HARD.
        level.target = flight.passes;
        // Hashes the flown copy rather than the map file, so a save made during the flight shows
        // up as a change at export.
        level.provenHash = FileHash(QDir(work_.path()).filePath(QStringLiteral("level_%1.map").arg(flying_ + 1)));
    } else {
        level.proof = Proof::Failed;
        level.target = 0;
        // The reason given by the run becomes the note shown after NOT PROVED.
        level.note = reason;
    }
    startFlight();
}

void ExportPackDialog::cancelProof() {
    // Does nothing when idle, so closing or rejecting the dialog can always call it.
    if (!proving()) return;
    run_->cancel();
    // Levels already proved or failed keep their results; endProof clears only the rest.
    endProof(QStringLiteral("Cancelled: the levels not proved keep no target."));
}

void ExportPackDialog::endProof(const QString& state) {
    // Levels still waiting and the one in flight go back to not proved with no target.
    for (Level& level : levels_)
        if (level.proof == Proof::Waiting || level.proof == Proof::Flying) {
            level.proof = Proof::None;
            level.target = 0;
        }
    // -1 marks that no level is in flight.
    flying_ = -1;
    state_ = state;
    showLevels();
    // Emitted whether the proof completed, was cancelled or could not start.
    emit proofFinished();
}

QString ExportPackDialog::stateText() const { return stateLabel_->text(); }

void ExportPackDialog::showLevels() {
    // The selection is read before the row count changes, so it can be restored afterwards.
    const int selected = selectedRow();
    // Existing items are reused and missing ones created in the loop, so rows already present are
    // not rebuilt.
    table_->setRowCount(int(levels_.size()));
    int done = 0;
    double fraction = 0;
    for (int r = 0; r < int(levels_.size()); ++r) {
        const Level& level = levels_[size_t(r)];
        QString proof;
        switch (level.proof) {
        case Proof::None: proof = QStringLiteral("not proved"); break;
        case Proof::Waiting: proof = QStringLiteral("waiting"); break;
        case Proof::Flying: {
            const ProofFlight& flight = run_->flight();
            // Live numbers come from the run's current flight; only the flying row reads them.
            proof = QStringLiteral("flying: pass %1").arg(flight.passes);
            // A negative keysTotal means the key count is not known yet, so no keys are shown.
            if (flight.keysTotal >= 0)
                proof +=
                    QStringLiteral(", keys %1 of %2").arg(flight.keysTotal - flight.keysLeft).arg(flight.keysTotal);
            // Keys collected over keys plus one stays below a whole level until the flight ends;
            // for example 3 of 4 keys collected gives 0.6.
            if (flight.keysTotal > 0) fraction = double(flight.keysTotal - flight.keysLeft) / (flight.keysTotal + 1);
            break;
        }
        case Proof::Proved: proof = QStringLiteral("proved"); break;
        case Proof::Failed: proof = QStringLiteral("NOT PROVED: ") + level.note; break;
        }
        // Only proved and failed levels count as done for the progress bar.
        if (level.proof == Proof::Proved || level.proof == Proof::Failed) ++done;
        const QString cells[kColumns] = {QFileInfo(level.mapPath).fileName(), TargetText(level.target), proof,
                                         level.bonusPath.isEmpty() ? QString() : QFileInfo(level.bonusPath).fileName()};
        const QString tips[kColumns] = {level.mapPath, TargetText(level.target), proof, level.bonusPath};
        for (int c = 0; c < kColumns; ++c) {
            QTableWidgetItem* item = table_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                table_->setItem(r, c, item);
            }
            item->setText(cells[c]);
            item->setToolTip(tips[c]);
            // Only the proof cell of a failed level turns red; the empty brush resets the colour
            // when the row's state changes.
            item->setForeground(level.proof == Proof::Failed && c == kProofColumn ? QBrush(Qt::red) : QBrush());
        }
    }
    // For example 2 of 4 levels done and 3 of 4 keys collected in the third give 1000 × 2.6 / 4 =
    // 650.
    if (proving() && !levels_.empty())
        progress_->setValue(int(1000 * (done + fraction) / double(levels_.size())));
    else
        progress_->setValue(done > 0 && done == int(levels_.size()) ? 1000 : 0);
    QString state = state_;
    // Without a state_ the line shows a hint based on how many levels there are.
    if (state.isEmpty())
        state = levels_.empty()
                    ? QStringLiteral("Add the pack's maps in the order they are played.")
                    : QStringLiteral("%1 levels. Prove them to give each a target time.").arg(levels_.size());
    stateLabel_->setText(state);
    // Reselects the remembered row if it still exists.
    if (selected >= 0 && selected < table_->rowCount()) table_->selectRow(selected);
    updateButtons();
}

void ExportPackDialog::updateButtons() {
    const int row = selectedRow();
    const bool busy = proving();
    const bool any = !levels_.empty();
    // The list stays as it is while the levels are flown.
    add_->setEnabled(!busy);
    // Add Open Map needs a saved open map.
    addOpen_->setEnabled(!busy && !openMap_.isEmpty());
    remove_->setEnabled(!busy && row >= 0);
    // Move Up needs a row above, and Move Down a row below.
    up_->setEnabled(!busy && row > 0);
    down_->setEnabled(!busy && row >= 0 && row + 1 < int(levels_.size()));
    bonus_->setEnabled(!busy && row >= 0);
    // No Bonus Picture is enabled only when the selected level has one.
    clearBonus_->setEnabled(!busy && row >= 0 && !levels_[size_t(row)].bonusPath.isEmpty());
    prove_->setText(busy ? QStringLiteral("Cancel Proof") : QStringLiteral("Prove Levels"));
    // During a proof the button stays usable as Cancel Proof.
    prove_->setEnabled(busy || any);
    exportFolder_->setEnabled(!busy && any);
    exportZip_->setEnabled(!busy && any);
}

// Called on every export attempt and on closing, so the next dialog starts with the same metadata.
void ExportPackDialog::rememberMetadata() const {
    QSettings settings;
    settings.setValue(QString::fromLatin1(kIdKey), id_->text().trimmed());
    settings.setValue(QString::fromLatin1(kVersionKey), version_->value());
    settings.setValue(QString::fromLatin1(kTitleKey), title_->text());
    settings.setValue(QString::fromLatin1(kAuthorKey), author_->text());
    settings.setValue(QString::fromLatin1(kLicenceKey), licence_->text());
}

bool ExportPackDialog::readyToWrite(PackRequest& r) {
    // Saved first, so the metadata is kept even when the export is refused.
    rememberMetadata();
    if (proving()) return false;
    // A map saved again since its proof may fly differently: its old time
    // is no target for it.
    QStringList changed;
    for (size_t i = 0; i < levels_.size(); ++i) {
        Level& level = levels_[i];
        // Only proved levels are rechecked, by hashing the map file again and comparing it with
        // the hash of the copy that was flown.
        if (level.proof != Proof::Proved || FileHash(level.mapPath) == level.provenHash) continue;
        level.proof = Proof::None;
        level.target = 0;
        changed << QStringLiteral("Level %1 (%2) changed since it was proved: it goes without a target time.")
                       .arg(i + 1)
                       .arg(QFileInfo(level.mapPath).fileName());
    }
    // The table is redrawn only when a level lost its target.
    if (!changed.isEmpty()) showLevels();
    r = request();
    // Problems found by ValidatePack stop the export with a list and no question.
    const std::vector<std::string> problems = ValidatePack(r);
    if (!problems.empty()) {
        QString text = QStringLiteral("The pack cannot be written yet:");
        for (const std::string& p : problems) text += QStringLiteral("\r\n- ") + QString::fromUtf8(p.c_str());
        Prompts().notify(this, kTitle, text, QMessageBox::Warning);
        return false;
    }
    QStringList failed;
    for (size_t i = 0; i < levels_.size(); ++i)
        if (levels_[i].proof == Proof::Failed)
            failed << QStringLiteral("Level %1 (%2): %3")
                          .arg(i + 1)
                          .arg(QFileInfo(levels_[i].mapPath).fileName(), levels_[i].note);
    // Failed or changed levels do not stop the export but need a Yes; for example one failed level
    // opens with "The autopilot could not finish 1 of the levels:".
    if (!failed.isEmpty() || !changed.isEmpty()) {
        QString text;
        if (!failed.isEmpty())
            text = QStringLiteral("The autopilot could not finish %1 of the levels:\r\n").arg(failed.size()) +
                   failed.join(QStringLiteral("\r\n")) +
                   QStringLiteral("\r\n\r\nPlayers may not be able to finish the pack.");
        if (!changed.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + changed.join(QStringLiteral("\r\n"));
        text += QStringLiteral("\r\n\r\nExport it anyway?");
        // Any answer other than Yes cancels.
        if (Prompts().askYesNo(this, kTitle, text) != Answer::Yes) return false;
    }
    return true;
}

void ExportPackDialog::reportWritten(const PackWriteResult& result) {
    if (result.ok()) {
        // The success message also becomes the state line.
        state_ = QStringLiteral("The pack was written to ") + FromLocal(result.path);
        showLevels();
        Prompts().notify(this, kTitle, QStringLiteral("The pack was written to\r\n") + FromLocal(result.path),
                         QMessageBox::Information);
    } else {
        Prompts().notify(this, kTitle,
                         QStringLiteral("The pack was not written.\r\n") + QString::fromUtf8(result.message.c_str()),
                         QMessageBox::Warning);
    }
}

// Runs the same checks as the Export Folder button but takes the parent folder directly, without
// asking for it.
bool ExportPackDialog::exportFolder(const QString& parent) {
    PackRequest r;
    return readyToWrite(r) && writeFolder(r, parent);
}

bool ExportPackDialog::writeFolder(const PackRequest& r, const QString& parent) {
    // The first attempt does not replace an existing pack folder.
    PackWriteResult result = WritePackFolder(r, Local(parent), false);
    if (result.status == PackWriteResult::Exists) {
        if (Prompts().askYesNo(this, kTitle,
                               QStringLiteral("The pack folder\r\n") + FromLocal(result.path) +
                                   QStringLiteral("\r\nalready exists. Replace it and everything in it?")) !=
            Answer::Yes)
            return false;
        // Only after a Yes is the write repeated with replacing allowed.
        result = WritePackFolder(r, Local(parent), true);
    }
    reportWritten(result);
    return result.ok();
}

// Runs the same checks as the Export Zip button but takes the zip path directly.
bool ExportPackDialog::exportZip(const QString& zipPath) {
    PackRequest r;
    return readyToWrite(r) && writeZip(r, zipPath);
}

bool ExportPackDialog::writeZip(const PackRequest& r, const QString& zipPath) {
    // The zip is written in one attempt, with no replace question here.
    const PackWriteResult result = WritePackZip(r, Local(zipPath));
    reportWritten(result);
    return result.ok();
}

void ExportPackDialog::closeEvent(QCloseEvent* event) {
    // The proof is cancelled before the close is accepted, so no flight goes on after the dialog
    // closes.
    cancelProof();
    rememberMetadata();
    event->accept();
}

void ExportPackDialog::reject() {
    // Does the same as closeEvent for Escape and the Close button.
    cancelProof();
    rememberMetadata();
    QDialog::reject();
}
