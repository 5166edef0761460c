// The editor's main frame window: the menu bar, the file commands, the one
// canvas subwindow, the palette dock and the status bar. It owns the undo
// stack and knows the document's file.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <vector>

#include "canvas.h"
#include "grid_tools.h"
#include "map_document.h"
#include "tile_art.h"

class QAction;
class QActionGroup;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QListWidgetItem;
class QDockWidget;
class QProcess;
class QScrollArea;
class QTemporaryDir;
class QUndoStack;
class ProveDialog;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    MapCanvas* canvas() const { return form1_; }
    QMdiSubWindow* canvasWindow() const { return canvasWindow_; }
    QMdiArea* mdiArea() const { return mdi_; }
    // The scroll area inside the canvas window that holds the canvas.
    QScrollArea* canvasScroll() const { return scroll_; }
    QMenu* editMenu() const { return mnuEdit_; }
    QMenu* recentMenu() const { return mnuRecent_; }
    QAction* tileItem(int index) const { return mnuTile_[index]; }
    QAction* clearItem(int index) const { return mnuClear_[index]; }
    QAction* toolAction(Tool tool) const;
    QUndoStack* undoStack() const { return undo_; }
    QListWidget* paletteList() const { return palette_; }
    QDockWidget* checkDock() const { return checkDock_; }
    QListWidget* checkList() const { return checkList_; }
    // The running play-test, or nullptr.
    QProcess* playTestProcess() const;
    // The Prove Level dialog last opened, or nullptr.
    ProveDialog* proveDialog() const;
    // The cells the selection commands copied last.
    const CellBlock& clipboard() const { return clipboard_; }
    // The file the document was loaded from or last saved to; empty when new.
    QString currentFile() const { return currentFile_; }
    bool hasUnsavedChanges() const;

    // Load's work once a path is known: read, redraw, warn. A file that
    // cannot be read or is not a map is refused with one message and leaves
    // the document, its history and its file as they were (false).
    bool OpenMapFile(const QString& path);
    // Fills cells 0..99 with `code`, then redraws the canvas.
    void FillMap(int code);

    // Zoom so that `canvasPos` (canvas units) stays under the same point of
    // the view; with no position, the middle of the view stays.
    void zoomTo(int percent, QPointF canvasPos = QPointF(-1, -1));
    // The largest zoom at which the whole map fits the view.
    void zoomToFit();

public slots:
    void mnuNew_Click();
    void mnuLoad_Click();
    void mnuSave_Click();
    void mnuSaveAs_Click();
    void mnuExportPack_Click();
    void mnuExit_Click();
    void mnuTile_Click(int index);
    void mnuClear_Click(int index);
    void mnuSize_Click();
    void mnuInfo_Click();
    void mnuAbout_Click();
    void mnuCheck_Click();
    void mnuPlayTest_Click();
    void mnuProve_Click();
    void mnuResize_Click();
    void mnuCopy_Click();
    void mnuCut_Click();
    void mnuPaste_Click();
    void mnuDelete_Click();
    void mnuFlip_Click(bool horizontal);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildPalette();
    void buildStatusBar();
    void buildCheckDock();
    // Fills the Check Level dock from the document as it stands.
    void refreshChecks();
    void showCheckEntry(QListWidgetItem* item);
    void startPlayTest();
    void saveLayout();
    void restoreLayout();
    void updateSelectionActions();
    // Columns and rows added (negative: taken away) on each edge, as one
    // undo step; the cells move with the map.
    void resizeEdges(int left, int top, int right, int bottom);
    // Shows the Properties dialog; true when it closed with OK, after the
    // values it returned have been applied to the document.
    bool editProperties();
    // Pushes a whole-document step from `before` to the current document.
    void pushDocumentStep(const QString& text, const MapDocument& before);
    void documentChanged();
    void updateTitle();
    void updateStatus();
    void updateRecentMenu();
    void refreshPictures();
    void setTool(Tool tool);
    void zoomStep(int steps, QPointF canvasPos = QPointF(-1, -1));

    // The unsaved-changes question before `title` (New, Load, Exit) goes
    // on. True when it may go on: saved, discarded, or nothing to save.
    bool maybeSave(const QString& title);
    bool save();
    bool saveAs();
    // Checks the level, lets the user stop, writes, and on success makes
    // `path` the document's file.
    bool saveTo(const QString& path);

    QMdiArea* mdi_ = nullptr;
    QMdiSubWindow* canvasWindow_ = nullptr;
    MapCanvas* form1_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QMenu* mnuEdit_ = nullptr;
    QMenu* mnuRecent_ = nullptr;
    QAction* mnuTile_[10] = {};
    QAction* mnuClear_[2] = {};
    QAction* pictureToggle_ = nullptr;
    QActionGroup* tools_ = nullptr;
    QListWidget* palette_ = nullptr;
    QLabel* statusCell_ = nullptr;
    QLabel* statusCode_ = nullptr;
    QLabel* statusTool_ = nullptr;
    QLabel* statusCurrent_ = nullptr;
    QLabel* statusZoom_ = nullptr;
    QUndoStack* undo_ = nullptr;
    QString currentFile_;
    bool exitConfirmed_ = false;
    bool sized_ = false;
    int hoverX_ = -1, hoverY_ = -1;
    GamePictures pictures_;
    QTemporaryDir* playDir_ = nullptr;
    QProcess* playTest_ = nullptr;
    QPointer<ProveDialog> prove_;
    QDockWidget* checkDock_ = nullptr;
    QListWidget* checkList_ = nullptr;
    bool checkDockPlaced_ = false;
    Tool previousTool_;
    CellBlock clipboard_;
    QList<QAction*> selectionActions_;  // enabled only with a selection
    QAction* pasteAction_ = nullptr;
};

using MDIForm1 = MainWindow;

// The About box's four lines.
QString AboutText();
