// Everything the editor asks the user through a separate modal window:
// message boxes, the file dialogs and the palette pop-up. The windows go
// through one replaceable object so tests can answer without a real dialog.
#pragma once

#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QString>

class QMenu;
class QPoint;
class QWidget;

enum class Answer { Yes, No };
// The answers to the unsaved-changes question.
enum class SaveChoice { Save, Discard, Cancel };

struct FileFilter {
    QString caption;  // "All Files (*.*)"
    QString pattern;  // "*.*"
};

// One of the game's pictures offered by the Properties browse buttons.
struct PictureChoice {
    QString name;    // as a map names it: the file name before its first dot
    QImage preview;  // small; null when the file is not a picture
};

struct FileDialogRequest {
    QWidget* owner = nullptr;
    int kind = 1;  // 1: open; anything else: save
    QString title;
    QString defaultName;
    QList<FileFilter> filters;
    QString initialFolder;
    QString defaultExtension;  // empty: none
};

class EditorPrompts {
public:
    virtual ~EditorPrompts() = default;
    // Question icon, Yes and No buttons.
    virtual Answer askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
    // One OK button with the given icon.
    virtual void notify(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) = 0;
    // The chosen full path, or empty when cancelled or failed.
    virtual QString chooseFile(const FileDialogRequest& request) = 0;
    // Shows `menu` as a pop-up at a global screen position and runs the chosen item.
    virtual void popupMenu(QMenu* menu, const QPoint& globalPos) = 0;
    // Warning icon, Save, Discard and Cancel buttons.
    virtual SaveChoice askSaveChanges(QWidget* parent, const QString& title, const QString& text) = 0;
    // The problems a level check found, one per line. With a `goOn` caption
    // ("Save Anyway" before a save, "Play Anyway" before a play-test) the
    // buttons are that one and Cancel and the result says whether to go on;
    // with an empty caption there is one OK button.
    virtual bool reviewProblems(QWidget* parent, const QString& title, const QStringList& problems,
                                const QString& goOn) = 0;
    // A list of the game's pictures with their previews, `current` chosen
    // at first. The chosen name, or empty when cancelled.
    virtual QString choosePicture(QWidget* parent, const QString& title, const QList<PictureChoice>& choices,
                                  const QString& current) = 0;
    // An existing folder, starting in `initialFolder`; empty when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& initialFolder) = 0;
};

// The real windows: QMessageBox, QFileDialog, QMenu::exec.
class QtPrompts : public EditorPrompts {
public:
    Answer askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    void notify(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) override;
    QString chooseFile(const FileDialogRequest& request) override;
    void popupMenu(QMenu* menu, const QPoint& globalPos) override;
    SaveChoice askSaveChanges(QWidget* parent, const QString& title, const QString& text) override;
    bool reviewProblems(QWidget* parent, const QString& title, const QStringList& problems,
                        const QString& goOn) override;
    QString choosePicture(QWidget* parent, const QString& title, const QList<PictureChoice>& choices,
                          const QString& current) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& initialFolder) override;
};

EditorPrompts& Prompts();
// Installs a replacement; nullptr goes back to the real windows. Not owned.
void SetPrompts(EditorPrompts* prompts);

// The editor's common file dialog procedure.
QString ShowFileDialog(QWidget* owner, int kind, const QString& title, const QString& defaultName,
                       const QList<FileFilter>& filter, const QString& initialFolder, const QString& defaultExtension);

// The folder of the editor's executable: where every file dialog starts.
QString ProgramFolder();

// Qt's name filter for one pair. Qt reads the patterns from the last
// parentheses, so the real pattern is appended there and the caption is shown
// alone; "*.*" becomes "*" so that files without a dot are listed too.
QString QtNameFilter(const FileFilter& filter);
