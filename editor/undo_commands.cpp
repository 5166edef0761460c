/*
 * Undo steps that either replay recorded cell edits or swap whole document snapshots into the
 * global mapDoc. Each calls its changed callback afterwards so the views redraw. NewMapCommand
 * also sets the file name through setFile before handing over to DocumentCommand.
 */
#include "undo_commands.h"

CellsCommand::CellsCommand(const QString& text, std::vector<CellChange> changes, std::function<void()> changed)
    : QUndoCommand(text), changes_(std::move(changes)), changed_(std::move(changed)) {}

void CellsCommand::undo() {
    // Back to front, so a cell changed twice ends at its first value.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) SetTile(it->x, it->y, it->before);
    changed_();
}

void CellsCommand::redo() {
    // Front to back, so a cell changed twice ends at its last value.
    for (const CellChange& c : changes_) SetTile(c.x, c.y, c.after);
    changed_();
}

DocumentCommand::DocumentCommand(const QString& text, const MapDocument& before, const MapDocument& after,
                                 std::function<void()> changed)
    : QUndoCommand(text), before_(before), after_(after), changed_(std::move(changed)) {}

void DocumentCommand::restore(const MapDocument& doc) {
    // Read before the assignment, which would otherwise replace them with the snapshot's values.
    const int16_t tile = mapDoc.currentTile;
    const bool painting = mapDoc.painting;
    mapDoc = doc;
    mapDoc.currentTile = tile;
    mapDoc.painting = painting;
    changed_();
}

void DocumentCommand::undo() { restore(before_); }
void DocumentCommand::redo() { restore(after_); }

NewMapCommand::NewMapCommand(const MapDocument& before, const QString& fileBefore, const MapDocument& after,
                             std::function<void(const QString&)> setFile, std::function<void()> changed)
    : DocumentCommand(QStringLiteral("New"), before, after, std::move(changed)),
      fileBefore_(fileBefore),
      setFile_(std::move(setFile)) {}

void NewMapCommand::undo() {
    // The file name first: the redraw that follows shows it in the title.
    setFile_(fileBefore_);
    DocumentCommand::undo();
}

void NewMapCommand::redo() {
    // A new map has no file yet, so the name is cleared before the redraw.
    setFile_(QString());
    DocumentCommand::redo();
}
