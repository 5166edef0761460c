// The steps of the undo stack. Each is pushed after its change has already
// been made to the document, so its first redo() only redraws.
#pragma once

#include <QUndoCommand>

#include <functional>
#include <vector>

#include "grid_tools.h"
#include "map_document.h"

// Cells one stroke or shape changed.
class CellsCommand : public QUndoCommand {
public:
    CellsCommand(const QString& text, std::vector<CellChange> changes, std::function<void()> changed);
    void undo() override;
    void redo() override;

private:
    std::vector<CellChange> changes_;
    std::function<void()> changed_;
};

// The whole document before and after a change (Properties, Clear, New).
// The palette choice and the painting flag are not part of it.
class DocumentCommand : public QUndoCommand {
public:
    DocumentCommand(const QString& text, const MapDocument& before, const MapDocument& after,
                    std::function<void()> changed);
    void undo() override;
    void redo() override;

private:
    void restore(const MapDocument& doc);
    MapDocument before_, after_;
    std::function<void()> changed_;
};

// New: the whole document and the file it belongs to, so undoing New gives
// back the map together with the name Save writes it to.
class NewMapCommand : public DocumentCommand {
public:
    NewMapCommand(const MapDocument& before, const QString& fileBefore, const MapDocument& after,
                  std::function<void(const QString&)> setFile, std::function<void()> changed);
    void undo() override;
    void redo() override;

private:
    QString fileBefore_;
    std::function<void(const QString&)> setFile_;
};
