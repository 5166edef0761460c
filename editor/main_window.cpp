/*
 * Main window of the map editor: it builds the menus, the tool palette, the check dock and the
 * status bar around one scrolling canvas, and turns menu and canvas signals into edits of the
 * shared mapDoc. Most edits go onto the QUndoStack as commands whose callback runs
 * documentChanged; loading and saving instead reset the stack or its clean mark, and the title and
 * every unsaved-changes question read that clean mark. documentChanged is the one place that,
 * after any change, clips the selection, reruns the checks, redraws, reloads pictures and updates
 * the status and title. Play-test and Prove save the map with SaveMapFile to a temporary path and
 * hand that file to the game process or the prove dialog.
 */
#include "main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "canvas.h"
#include "editor_prompts.h"
#include "editor_settings.h"
#include "export_pack_dialog.h"
#include "level_check.h"
#include "map_document.h"
#include "map_file.h"
#include "properties_dialog.h"
#include "prove_dialog.h"
#include "resize_dialog.h"
#include "source_view.h"
#include "ui_style.h"
#include "undo_commands.h"

#ifndef TUK_EDITOR_VERSION
// Used for both the About text and --version, so a build without the macro still prints something.
#define TUK_EDITOR_VERSION "unknown"
#endif

namespace {

// Load offers every file, since a map need not end in .map; Save offers .map first and passes
// "map" as the default suffix.
const QList<FileFilter> kAllFiles = {{QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
const QList<FileFilter> kMapFiles = {{QStringLiteral("Map Data File (*.map)"), QStringLiteral("*.map")},
                                     {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
const QString kAppTitle = QStringLiteral("Durur Tilvano");

// Many items share one object name (every palette code is "mnuTile", both clears are "mnuClear");
// those items are told apart by their "index" property, not by name.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Separators get names too, so each entry of a menu, separators included, carries an object name.
void AddSeparator(QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); }

// One row per drawing tool; the same table drives the tool actions, their shortcuts and tooltips,
// the lookup in toolAction and the status-bar caption.
struct ToolInfo {
    Tool tool;
    const char* name;
    const char* caption;
    QKeySequence key;
};
// Order matters: the palette dock lays the buttons out in this order, two per row, so the seven
// tools make four rows with the last one half full.
const ToolInfo kTools[] = {
    {Tool::Pencil, "toolPencil", "Pencil", QKeySequence(Qt::Key_P)},
    {Tool::Line, "toolLine", "Line", QKeySequence(Qt::Key_L)},
    {Tool::Rectangle, "toolRectangle", "Rectangle", QKeySequence(Qt::Key_R)},
    {Tool::FilledRectangle, "toolFilledRectangle", "Filled Rectangle", QKeySequence(Qt::SHIFT | Qt::Key_R)},
    {Tool::Fill, "toolFill", "Flood Fill", QKeySequence(Qt::Key_F)},
    {Tool::Eyedropper, "toolEyedropper", "Eyedropper", QKeySequence(Qt::Key_I)},
    {Tool::Select, "toolSelect", "Select", QKeySequence(Qt::Key_S)},
};

// Settings keys of what the window remembers between runs.
const char* const kGeometryKey = "window/geometry";
// restoreState puts the docks back by their object names, so "paletteDock" and "checkDock" must
// stay as they are or saved layouts stop matching.
const char* const kStateKey = "window/state";
// Stored as a plain percent; restoreLayout reads it with 100 as the default.
const char* const kZoomKey = "window/zoom";

// Linear search of kTools; a tool missing from the table yields an empty caption, so the status
// bar shows just "Tool: ".
QString ToolCaption(Tool tool) {
    for (const ToolInfo& t : kTools)
        if (t.tool == tool) return QString::fromLatin1(t.caption);
    return QString();
}

// Caption shared by the Edit menu entries, the palette list and the status bar, e.g. code 3
// becomes "3 - " followed by TileName(3).
QString PaletteCaption(int code) {
    return QString::number(code) + QStringLiteral(" - ") + QString::fromStdString(TileName(code));
}

}  // namespace

// Built on demand for the About box; the version part comes from TUK_EDITOR_VERSION.
QString AboutText() {
    return QStringLiteral(
               "Durur Tilvano\n"
               "Copyright (C) 2026 the Tuk Lander developers\n"
               "Map editor for Tuk Lander cave levels.\n"
               "Version ") +
           QStringLiteral(TUK_EDITOR_VERSION);
}

// Construction order matters: menus come first because the canvas needs mnuEdit_ and the palette
// needs the tool actions, the palette must exist before refreshPictures fills its icons, and
// restoreLayout runs last so that every dock it restores already exists.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(kAppTitle);

    // The stack's clean state is the only record of unsaved changes, so every change of it
    // retitles the window.
    undo_ = new QUndoStack(this);
    connect(undo_, &QUndoStack::cleanChanged, this, [this] { updateTitle(); });

    mdi_ = new QMdiArea(this);
    // kFrameGrey is also used for the palette icon frames, so the frame and the icons share one
    // grey.
    mdi_->setBackground(QBrush(QColor(kFrameGrey)));
    setCentralWidget(mdi_);
    buildMenus();

    // Start-up: the defaults, then the first drawing brings up the canvas.
    ApplyStartupDefaults();
    // The canvas is created before any map is drawn, so ApplyStartupDefaults has already set
    // mapDoc by the time DrawGrid reads its size.
    form1_ = new MapCanvas;
    form1_->setPaletteMenu(mnuEdit_);
    // The canvas scrolls (bars and wheel) so every cell of a 100 x 100 map
    // can be reached in a window of any size.
    scroll_ = new QScrollArea;
    // With widgetResizable on, the scroll area stretches the canvas to at least the viewport;
    // zoomTo resizes it again for each zoom.
    scroll_->setWidget(form1_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setBackgroundRole(QPalette::Shadow);
    // No close button among the hints, so the one canvas window cannot be closed away from the
    // frame.
    canvasWindow_ = mdi_->addSubWindow(
        scroll_, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    // Initial size only; the event filter below replaces it with the viewport's rectangle on every
    // resize.
    canvasWindow_->resize(Tw(8940), Tw(7305));
    canvasWindow_->move(0, 0);
    // The window's caption is the canvas's caption (" QORB", the hover text).
    canvasWindow_->setWindowTitle(form1_->windowTitle());
    // Keeps the subwindow caption in step with the canvas, which changes its title as the mouse
    // hovers.
    connect(form1_, &QWidget::windowTitleChanged, canvasWindow_, &QWidget::setWindowTitle);
    // Draws the grid at the size the start-up defaults gave the document.
    form1_->DrawGrid(mapDoc.mapWidth, mapDoc.mapHeight);
    canvasWindow_->show();
    // The one canvas fills the frame and follows its size: nothing else ever
    // shares it. (Maximising it would put its caption into the main
    // window's, which never changes.)
    mdi_->viewport()->installEventFilter(this);

    // The canvas has already applied the cells; the command only records them, and its callback
    // runs the whole documentChanged refresh.
    connect(form1_, &MapCanvas::cellsChanged, this, [this](const QString& what, const std::vector<CellChange>& c) {
        undo_->push(new CellsCommand(what, c, [this] { documentChanged(); }));
    });
    // Guards mnuTile_Click, which indexes the ten-entry tile arrays, against a picked code outside
    // 0 to 9.
    connect(form1_, &MapCanvas::codePicked, this, [this](int code) {
        if (code >= 0 && code <= 9) mnuTile_Click(code);
    });
    // x below zero means the mouse is off the map; updateStatus clears the cell and code fields in
    // that case.
    connect(form1_, &MapCanvas::cellHovered, this, [this](int x, int y) {
        hoverX_ = x;
        hoverY_ = y;
        updateStatus();
    });
    // Wheel zoom passes the canvas point under the mouse, so that point stays put while zooming.
    connect(form1_, &MapCanvas::zoomRequested, this, [this](int steps, QPointF at) { zoomStep(steps, at); });
    // The eyedropper hands control back here when a pick is done, and setTool restores the tool
    // saved when it was chosen.
    connect(form1_, &MapCanvas::pickFinished, this, [this] { setTool(previousTool_); });
    connect(form1_, &MapCanvas::selectionChanged, this, [this] { updateSelectionActions(); });
    // Dragging an edge of the map goes through the same undoable path as Map > Resize Edges.
    connect(form1_, &MapCanvas::resizeDragged, this, &MainWindow::resizeEdges);
    // Pencil is the tool checked at start, so an eyedropper picked first returns to it.
    previousTool_ = Tool::Pencil;

    buildPalette();
    buildCheckDock();
    buildStatusBar();
    updateSelectionActions();
    // Also fills the palette icons, which buildPalette leaves blank.
    refreshPictures();
    updateTitle();
    updateStatus();

    // Client area of 8940 x 7305 twips for the canvas's frame, centred on
    // screen; the dock and the bars come on top of it.
    const QSize area(Tw(8940), Tw(7305));
    // First guess: the client area plus the menu bar; the layout pass below measures what the
    // docks and status bar take.
    resize(area + QSize(0, menuBar()->sizeHint().height()));
    // Activating the layout and applying it at the current size makes mdi_->size() real, so the
    // difference to the wanted area can be added to the window. Example: if the frame comes out
    // 600 high but 640 is wanted, the window grows by 40 and is laid out again.
    if (QLayout* l = layout()) {
        l->activate();
        l->setGeometry(QRect(QPoint(0, 0), size()));
        resize(size() + (area - mdi_->size()));
        l->setGeometry(QRect(QPoint(0, 0), size()));
    }
    // No primary screen (e.g. some offscreen platforms) simply leaves the window where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        // Centres on the available area, which leaves out panels and taskbars.
        move(frame.topLeft());
    }
    // A remembered geometry replaces the size and centring computed above, and sets sized_ so
    // showEvent does not resize again.
    restoreLayout();
    // Focus on the canvas so the tool and code shortcuts and the arrows reach it at once.
    form1_->setFocus();
}

// Only the MDI viewport is watched; a minimised canvas window is left minimised rather than blown
// back up to full size.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mdi_->viewport() && event->type() == QEvent::Resize && !canvasWindow_->isMinimized())
        canvasWindow_->setGeometry(mdi_->viewport()->rect());
    return QMainWindow::eventFilter(watched, event);
}

// Called only from closeEvent once the close goes ahead, so a cancelled exit saves nothing.
void MainWindow::saveLayout() {
    QSettings settings;
    settings.setValue(QString::fromLatin1(kGeometryKey), saveGeometry());
    settings.setValue(QString::fromLatin1(kStateKey), saveState());
    // The zoom is saved apart from the Qt state, which knows nothing of the canvas.
    settings.setValue(QString::fromLatin1(kZoomKey), form1_->zoomPercent());
}

// Each part is restored only when present, so the first run keeps the constructor's sizing, the
// hidden check dock and 100% zoom.
void MainWindow::restoreLayout() {
    QSettings settings;
    const QByteArray geometry = settings.value(QString::fromLatin1(kGeometryKey)).toByteArray();
    if (!geometry.isEmpty()) {
        restoreGeometry(geometry);
        sized_ = true;  // the remembered size wins over the first-show sizing
    }
    const QByteArray state = settings.value(QString::fromLatin1(kStateKey)).toByteArray();
    // checkDockPlaced_ then tells mnuCheck_Click not to resize the dock, because the saved state
    // already holds its height.
    if (!state.isEmpty()) checkDockPlaced_ = restoreState(state);
    const int zoom = settings.value(QString::fromLatin1(kZoomKey), 100).toInt();
    // zoomTo is skipped when nothing changes, so the scroll position is not touched for a stored
    // 100%.
    if (zoom != form1_->zoomPercent()) zoomTo(zoom);
}

// Accessors to the running play-test process and prove dialog; either may be null.
QProcess* MainWindow::playTestProcess() const { return playTest_; }
ProveDialog* MainWindow::proveDialog() const { return prove_; }

// The undo stack, dock and canvas are children that QObject deletes later, after this destructor
// has run.
MainWindow::~MainWindow() {
    // The children outlive this part of the window: their last signals
    // (the undo stack emptied, the dock hidden) must not reach it.
    QObject::disconnect(undo_, nullptr, this, nullptr);
    QObject::disconnect(checkDock_, nullptr, this, nullptr);
    QObject::disconnect(form1_, nullptr, this, nullptr);
    // Deleting the QTemporaryDir removes its folder and the play-test map in it, as QTemporaryDir
    // removes itself by default.
    delete playDir_;
}

// Builds File, Edit, View, Map and Help, and the tool actions; it fills mnuTile_, mnuClear_,
// selectionActions_, pasteAction_, pictureToggle_, mnuRecent_ and mnuEdit_, which later code uses
// without checks.
void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* item = AddItem(file, "mnuNew", QStringLiteral("New..."));
    item->setShortcut(QKeySequence::New);
    connect(item, &QAction::triggered, this, &MainWindow::mnuNew_Click);
    AddSeparator(file, "mnuSep1");
    item = AddItem(file, "mnuLoad", QStringLiteral("Load..."));
    item->setShortcut(QKeySequence::Open);
    connect(item, &QAction::triggered, this, &MainWindow::mnuLoad_Click);
    mnuRecent_ = file->addMenu(QStringLiteral("Open Recent"));
    mnuRecent_->setObjectName(QStringLiteral("mnuRecent"));
    item = AddItem(file, "mnuSave", QStringLiteral("Save..."));
    item->setShortcut(QKeySequence::Save);
    connect(item, &QAction::triggered, this, &MainWindow::mnuSave_Click);
    item = AddItem(file, "mnuSaveAs", QStringLiteral("Save As..."));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(item, &QAction::triggered, this, &MainWindow::mnuSaveAs_Click);
    AddSeparator(file, "mnuSep7");
    connect(AddItem(file, "mnuExportPack", QStringLiteral("Export Pack...")), &QAction::triggered, this,
            &MainWindow::mnuExportPack_Click);
    AddSeparator(file, "mnuSep2");
    item = AddItem(file, "mnuExit", QStringLiteral("Exit"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(item, &QAction::triggered, this, &MainWindow::mnuExit_Click);
    // The recent list comes from settings, so the submenu is filled right away and refilled after
    // each load or save.
    updateRecentMenu();

    mnuEdit_ = bar->addMenu(QStringLiteral("Edit"));
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    // Ten codes, 0 to 9; Qt::Key_0 + i gives the digit keys because Qt's digit key codes are
    // consecutive. Only code 1 starts checked, and mnuTile_Click unchecks the rest on every
    // choice.
    for (int i = 0; i < 10; ++i) {
        QAction* tile = AddItem(mnuEdit_, "mnuTile", PaletteCaption(i));
        tile->setProperty("index", i);
        tile->setCheckable(true);
        tile->setChecked(i == 1);
        tile->setShortcut(QKeySequence(Qt::Key_0 + i));
        connect(tile, &QAction::triggered, this, [this, i] { mnuTile_Click(i); });
        mnuTile_[i] = tile;
    }
    AddSeparator(mnuEdit_, "mnuSep4");
    // The stack makes these actions and keeps their enabled state and "Undo <text>" captions
    // current on its own.
    QAction* undo = undo_->createUndoAction(this, QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("mnuUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = undo_->createRedoAction(this, QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("mnuRedo"));
    // Two redo keys, so both the Ctrl+Y and Ctrl+Shift+Z habits work.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    mnuEdit_->addAction(undo);
    mnuEdit_->addAction(redo);
    AddSeparator(mnuEdit_, "mnuSep6");
    struct SelectionItem {
        const char* name;
        const char* caption;
        QKeySequence key;
        void (MainWindow::*slot)();
    };
    // Table of the selection commands, each with its member slot.
    const SelectionItem selectionItems[] = {
        {"mnuCut", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), &MainWindow::mnuCut_Click},
        {"mnuCopy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), &MainWindow::mnuCopy_Click},
        {"mnuPaste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), &MainWindow::mnuPaste_Click},
        {"mnuDelete", "Delete", QKeySequence(Qt::Key_Delete), &MainWindow::mnuDelete_Click},
    };
    // Paste is kept apart because it is enabled by a full clipboard, while the others need a
    // selection (see updateSelectionActions).
    for (const SelectionItem& s : selectionItems) {
        item = AddItem(mnuEdit_, s.name, QString::fromLatin1(s.caption));
        item->setShortcut(s.key);
        connect(item, &QAction::triggered, this, s.slot);
        if (std::strcmp(s.name, "mnuPaste") == 0)
            pasteAction_ = item;
        else
            selectionActions_ << item;
    }
    // The flips act on the selection, so they join selectionActions_ and are disabled with no
    // selection.
    item = AddItem(mnuEdit_, "mnuFlipH", QStringLiteral("Flip Horizontally"));
    item->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_H));
    connect(item, &QAction::triggered, this, [this] { mnuFlip_Click(true); });
    selectionActions_ << item;
    item = AddItem(mnuEdit_, "mnuFlipV", QStringLiteral("Flip Vertically"));
    item->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_V));
    connect(item, &QAction::triggered, this, [this] { mnuFlip_Click(false); });
    selectionActions_ << item;

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("mnuView"));
    // Two shortcuts because many keyboards type "+" only with Shift on the "=" key.
    item = AddItem(view, "mnuZoomIn", QStringLiteral("Zoom In"));
    item->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(item, &QAction::triggered, this, [this] { zoomStep(1); });
    item = AddItem(view, "mnuZoomOut", QStringLiteral("Zoom Out"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(item, &QAction::triggered, this, [this] { zoomStep(-1); });
    item = AddItem(view, "mnuZoomReset", QStringLiteral("Zoom 100%"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(item, &QAction::triggered, this, [this] { zoomTo(100); });
    item = AddItem(view, "mnuZoomFit", QStringLiteral("Fit Map"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(item, &QAction::triggered, this, &MainWindow::zoomToFit);
    view->addSeparator();
    // Off by default; refreshPictures disables it when no game folder is known.
    pictureToggle_ = AddItem(view, "mnuPictures", QStringLiteral("Game Pictures"));
    pictureToggle_->setCheckable(true);
    pictureToggle_->setShortcut(QKeySequence(Qt::Key_G));
    // Each toggle redraws the canvas and swaps the palette icons between game pictures and drawn
    // markers.
    connect(pictureToggle_, &QAction::toggled, this, [this] { refreshPictures(); });

    QMenu* map = bar->addMenu(QStringLiteral("Map"));
    map->setObjectName(QStringLiteral("mnuMap"));
    connect(AddItem(map, "mnuSize", QStringLiteral("Properties...")), &QAction::triggered, this,
            &MainWindow::mnuSize_Click);
    connect(AddItem(map, "mnuInfo", QStringLiteral("View Source...")), &QAction::triggered, this,
            &MainWindow::mnuInfo_Click);
    connect(AddItem(map, "mnuResize", QStringLiteral("Resize Edges...")), &QAction::triggered, this,
            &MainWindow::mnuResize_Click);
    AddSeparator(map, "mnuSep3");
    // The clear entries fill the whole grid with code 0 or 1, the same value as their index.
    const QString clearCaptions[2] = {QStringLiteral("Clear (Empty Space)"), QStringLiteral("Clear (Solid Wall)")};
    for (int i = 0; i < 2; ++i) {
        QAction* clear = AddItem(map, "mnuClear", clearCaptions[i]);
        clear->setProperty("index", i);
        connect(clear, &QAction::triggered, this, [this, i] { mnuClear_Click(i); });
        mnuClear_[i] = clear;
    }
    AddSeparator(map, "mnuSep5");
    connect(AddItem(map, "mnuCheck", QStringLiteral("Check Level...")), &QAction::triggered, this,
            &MainWindow::mnuCheck_Click);
    // F5 checks the level first and may ask before launching (mnuPlayTest_Click).
    item = AddItem(map, "mnuPlayTest", QStringLiteral("Play-test"));
    item->setShortcut(QKeySequence(Qt::Key_F5));
    connect(item, &QAction::triggered, this, &MainWindow::mnuPlayTest_Click);
    connect(AddItem(map, "mnuProve", QStringLiteral("Prove Level...")), &QAction::triggered, this,
            &MainWindow::mnuProve_Click);

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(AddItem(help, "mnuAbout", QStringLiteral("About...")), &QAction::triggered, this,
            &MainWindow::mnuAbout_Click);

    // Exclusive group: checking one tool unchecks the others, both from the palette buttons and
    // from setTool.
    tools_ = new QActionGroup(this);
    tools_->setExclusive(true);
    for (const ToolInfo& t : kTools) {
        QAction* a = new QAction(QString::fromLatin1(t.caption), this);
        a->setObjectName(QString::fromLatin1(t.name));
        a->setCheckable(true);
        a->setChecked(t.tool == Tool::Pencil);
        a->setShortcut(t.key);
        // Tooltip names the shortcut in the platform's own notation, e.g. "Line (L)".
        a->setToolTip(QStringLiteral("%1 (%2)").arg(a->text(), t.key.toString(QKeySequence::NativeText)));
        const Tool tool = t.tool;
        connect(a, &QAction::triggered, this, [this, tool] { setTool(tool); });
        tools_->addAction(a);
        addAction(a);  // the keys work wherever the focus is in the window
    }
}

// Finds the action by matching its object name against kTools, so a renamed action would no longer
// be found and callers get null.
QAction* MainWindow::toolAction(Tool tool) const {
    for (QAction* a : tools_->actions())
        for (const ToolInfo& t : kTools)
            if (t.tool == tool && a->objectName() == QLatin1String(t.name)) return a;
    return nullptr;
}

// The dock can be moved and floated but has no close button, so the palette cannot be lost.
void MainWindow::buildPalette() {
    auto* dock = new QDockWidget(QStringLiteral("Palette"), this);
    dock->setObjectName(QStringLiteral("paletteDock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* inside = new QWidget(dock);
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(4, 4, 4, 4);
    auto* toolGrid = new QWidget(inside);
    auto* toolRows = new QGridLayout(toolGrid);
    toolRows->setContentsMargins(0, 0, 0, 0);
    toolRows->setSpacing(2);
    int n = 0;
    for (QAction* a : tools_->actions()) {
        auto* b = new QToolButton(toolGrid);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Two buttons per row: tool n goes to row n/2, column n%2, e.g. the seventh (n = 6) lands
        // alone in row 3.
        toolRows->addWidget(b, n / 2, n % 2);
        ++n;
    }
    column->addWidget(toolGrid);
    palette_ = new QListWidget(inside);
    palette_->setObjectName(QStringLiteral("paletteList"));
    palette_->setIconSize(QSize(24, 24));
    for (int i = 0; i < 10; ++i) palette_->addItem(PaletteCaption(i));
    // The list starts on the document's current code rather than on a fixed row.
    palette_->setCurrentRow(mapDoc.currentTile);
    palette_->setFocusPolicy(Qt::NoFocus);  // keys 0-9 choose; arrows belong to nobody here
    // row is -1 when the list is emptied; the second check stops the loop with mnuTile_Click,
    // which sets the row back to the same value.
    connect(palette_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != mapDoc.currentTile) mnuTile_Click(row);
    });
    column->addWidget(palette_, 1);
    dock->setWidget(inside);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
}

// Four stretchable fields from left to right plus the zoom on the right; the minimum widths keep
// the fields from jumping as their texts change.
void MainWindow::buildStatusBar() {
    auto label = [this](const char* name, int width) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(width);
        statusBar()->addWidget(l);
        return l;
    };
    statusCell_ = label("statusCell", 70);
    statusCode_ = label("statusCode", 140);
    statusTool_ = label("statusTool", 130);
    statusCurrent_ = label("statusCurrent", 190);
    statusZoom_ = new QLabel(this);
    statusZoom_->setObjectName(QStringLiteral("statusZoom"));
    statusBar()->addPermanentWidget(statusZoom_);
}

// A null statusCell_ means the bar is not built yet, and the constructor's earlier calls and
// signals must not touch it.
void MainWindow::updateStatus() {
    if (!statusCell_) return;
    if (hoverX_ >= 0) {
        statusCell_->setText(QStringLiteral("(%1, %2)").arg(hoverX_).arg(hoverY_));
        // The code under the mouse is read from the document grid at the hovered cell.
        statusCode_->setText(QString::fromStdString(TileName(GetTile(hoverX_, hoverY_))));
    } else {
        statusCell_->clear();
        statusCode_->clear();
    }
    statusTool_->setText(QStringLiteral("Tool: ") + ToolCaption(form1_->tool()));
    statusCurrent_->setText(QStringLiteral("Code: ") + PaletteCaption(mapDoc.currentTile));
    statusZoom_->setText(QStringLiteral("%1%").arg(form1_->zoomPercent()));
}

// The loaded pictures depend on the game folder and on the map's tileset and enemy image; they are
// joined into one key so a reload happens only when one of them changes, not on every refresh.
void MainWindow::refreshPictures() {
    const bool want = pictureToggle_ && pictureToggle_->isChecked();
    const QString dir = GameFolder();
    GamePictures probe;
    const QString key = dir + QLatin1Char('\n') + QString::fromLatin1(mapDoc.mapTileset.c_str()) + QLatin1Char('\n') +
                        QString::fromLatin1(mapDoc.mapEnemyImage.c_str());
    if (key != pictures_.key()) pictures_.load(dir, mapDoc);
    if (pictureToggle_) pictureToggle_->setEnabled(!dir.isEmpty());
    // The canvas always gets the loaded set; want decides whether it draws them or its markers.
    form1_->setPictures(&pictures_, want);
    if (!palette_) return;
    for (int i = 0; i < 10; ++i) {
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::black);
        // Game pictures only when asked for and actually loaded; otherwise a marker on black in a
        // grey one-pixel frame, drawn to 31 so the frame stays inside the 32-pixel icon.
        if (want && pictures_.loaded()) {
            icon = pictures_.picture(i);
        } else {
            QPainter p(&icon);
            p.setRenderHint(QPainter::Antialiasing);
            PaintMarker(p, QRectF(0, 0, 32, 32), i);
            p.setPen(QColor(kFrameGrey));
            p.drawRect(0, 0, 31, 31);
        }
        palette_->item(i)->setIcon(QIcon(QPixmap::fromImage(icon)));
    }
}

// The canvas is set first, then the checked action follows it; a tool missing from kTools leaves
// the old action checked.
void MainWindow::setTool(Tool tool) {
    // The eyedropper hands back to the tool it was picked from.
    if (tool == Tool::Eyedropper && form1_->tool() != Tool::Eyedropper) previousTool_ = form1_->tool();
    form1_->setTool(tool);
    if (QAction* a = toolAction(tool)) a->setChecked(true);
    updateStatus();
}

// Moves along MapCanvas::ZoomSteps, which must be in ascending order for upper_bound. Example with
// steps 50, 100, 200 and a fitted 137%: upper_bound gives index 2, so one step in (+1) lands on
// 200 and one step out (-1) on 100.
void MainWindow::zoomStep(int steps, QPointF canvasPos) {
    const std::vector<int>& z = MapCanvas::ZoomSteps();
    const int now = form1_->zoomPercent();
    auto it = std::find(z.begin(), z.end(), now);
    int index;
    if (it != z.end()) {
        index = static_cast<int>(it - z.begin()) + steps;
    } else {
        // Between two steps (after Fit Map): the first step goes to the
        // neighbour in that direction.
        const int above = static_cast<int>(std::upper_bound(z.begin(), z.end(), now) - z.begin());
        index = steps > 0 ? above + steps - 1 : above + steps;
    }
    // Clamping keeps the index inside the list, so zooming past either end stays at the end step.
    index = std::clamp(index, 0, static_cast<int>(z.size()) - 1);
    zoomTo(z[static_cast<std::size_t>(index)], canvasPos);
}

// Keeps one canvas point at the same place in the view; a negative x means "the view's centre".
// Example: at 100% with the bar at 100 and the point at canvas x 300, it sits 200 pixels into the
// view; at 200% the bar becomes 600 - 200 = 400.
void MainWindow::zoomTo(int percent, QPointF canvasPos) {
    const double oldScale = form1_->zoomPercent() / 100.0;
    QScrollBar* h = scroll_->horizontalScrollBar();
    QScrollBar* v = scroll_->verticalScrollBar();
    // Where the point sits in the view, in view pixels.
    QPointF inView;
    if (canvasPos.x() < 0) {
        inView = QPointF(scroll_->viewport()->width() / 2.0, scroll_->viewport()->height() / 2.0);
        canvasPos = QPointF((h->value() + inView.x()) / oldScale, (v->value() + inView.y()) / oldScale);
    } else {
        inView = QPointF(canvasPos.x() * oldScale - h->value(), canvasPos.y() * oldScale - v->value());
    }
    // The canvas may round or limit the percent, so the new scale is read back rather than taken
    // from the argument.
    form1_->setZoomPercent(percent);
    const double scale = form1_->zoomPercent() / 100.0;
    // The canvas is resized before the bars are set, because the bars' ranges come from the canvas
    // size and a value beyond the old range would be clipped.
    form1_->resize(form1_->sizeHint().expandedTo(scroll_->viewport()->size()));
    h->setValue(qRound(canvasPos.x() * scale - inView.x()));
    v->setValue(qRound(canvasPos.y() * scale - inView.y()));
    updateStatus();
}

// Map size is clamped to 1 to kGridCells cells per side before the pixel size is worked out.
// Example: a map 801 pixels wide in a view 600 wide gives 60000 / 801 = 74 percent; the result is
// then limited to the first and last zoom step.
void MainWindow::zoomToFit() {
    const QSize view = scroll_->viewport()->size();
    const int w = std::clamp<int>(mapDoc.mapWidth, 1, kGridCells) * MapCanvas::kCell + 1;
    const int h = std::clamp<int>(mapDoc.mapHeight, 1, kGridCells) * MapCanvas::kCell + 1;
    const int percent = std::min(view.width() * 100 / w, view.height() * 100 / h);
    zoomTo(std::clamp(percent, MapCanvas::ZoomSteps().front(), MapCanvas::ZoomSteps().back()));
}

// Every undo, redo and document edit ends here; the order matters because the checks and the
// redraw must see the selection already clipped to the new map size.
void MainWindow::documentChanged() {
    // A selection of a map that shrank keeps only its part inside.
    form1_->setSelection(form1_->selection());
    refreshChecks();
    form1_->Redraw();
    refreshPictures();
    updateStatus();
    updateTitle();
}

// The undo stack's clean mark is the only measure: an edit and its undo together leave no unsaved
// change.
bool MainWindow::hasUnsavedChanges() const { return !undo_->isClean(); }

// An untitled map with no edits shows the bare title; otherwise the file name (or "New map") with
// a star while unsaved, e.g. "level_5.map* - " then the title.
void MainWindow::updateTitle() {
    if (currentFile_.isEmpty() && undo_->isClean()) {
        setWindowTitle(kAppTitle);
        return;
    }
    const QString name = currentFile_.isEmpty() ? QStringLiteral("New map") : QFileInfo(currentFile_).fileName();
    setWindowTitle(name + (undo_->isClean() ? QString() : QStringLiteral("*")) + QStringLiteral(" - ") + kAppTitle);
}

// Rebuilt from settings every time; entries are numbered from 1 and keep the full path in data and
// tooltip.
void MainWindow::updateRecentMenu() {
    mnuRecent_->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QAction* a = mnuRecent_->addAction(QStringLiteral("%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        a->setObjectName(QStringLiteral("mnuRecentFile"));
        a->setToolTip(path);
        a->setData(path);
        connect(a, &QAction::triggered, this, [this, path] {
            // Before the unsaved-changes question: a file that is gone cannot
            // be worth discarding anything for.
            if (!QFileInfo(path).isFile()) {
                ForgetRecentFile(path);
                updateRecentMenu();
                Prompts().notify(this, QStringLiteral("Load"),
                                 path + QStringLiteral("\r\n\r\nno longer exists and was taken off Open Recent. "
                                                       "The open map was left as it was."),
                                 QMessageBox::Warning);
                return;
            }
            // A file that does exist goes through the usual unsaved-changes question before it
            // replaces the map.
            if (!maybeSave(QStringLiteral("Load"))) return;
            OpenMapFile(path);
        });
    }
    mnuRecent_->setEnabled(!files.isEmpty());
}

// mapDoc already holds the edited state when this is called, and `before` must be the copy taken
// ahead of the edit; together they become one undo step.
void MainWindow::pushDocumentStep(const QString& text, const MapDocument& before) {
    undo_->push(new DocumentCommand(text, before, mapDoc, [this] { documentChanged(); }));
}

// Returns true when the dialog was accepted, whether or not anything changed; false only on
// cancel.
bool MainWindow::editProperties() {
    PropertiesDialog properties(nullptr, this);
    if (properties.exec() != QDialog::Accepted) return false;
    const MapDocument before = mapDoc;
    ApplyProperties(properties.values(), mapDoc);
    // Only the properties are compared, so an edit that left them all equal leaves the undo
    // history as it was.
    if (PropertiesOf(before) == PropertiesOf(mapDoc)) {
        form1_->Redraw();  // OK without a change still redraws; nothing to undo
    } else {
        pushDocumentStep(QStringLiteral("Properties"), before);
    }
    return true;
}

// Fills the whole grid and redraws without an undo step or documentChanged; mnuClear_Click is the
// undoable way.
void MainWindow::FillMap(int code) {
    FillMapGrid(code);
    form1_->Redraw();
}

// Returns false when the file was refused; then only the recent list may change, and only when the
// file no longer exists.
bool MainWindow::OpenMapFile(const QString& path) {
    // Read into a copy: a refused file must leave the document, its history
    // and its file name exactly as they were.
    MapDocument loaded = mapDoc;
    const ReadResult read = ReadMapFile(QFile::encodeName(path).toStdString(), loaded);
    if (read.refused) {
        // A file that exists but is refused stays in Open Recent, so it can be tried again after
        // it is repaired.
        if (!QFileInfo::exists(path)) {
            ForgetRecentFile(path);
            updateRecentMenu();
        }
        form1_->Redraw();  // as Load always did: the unchanged document drawn afresh
        Prompts().notify(this, QStringLiteral("Load"),
                         QStringLiteral("The map could not be opened from\r\n") + path + QStringLiteral("\r\n\r\n") +
                             FromBytes(read.message) + QStringLiteral("\r\n\r\nThe open map was left as it was."),
                         QMessageBox::Warning);
        return false;
    }
    // The chosen code and the painting state belong to the session, not the file, so they carry
    // over to the loaded map.
    loaded.currentTile = mapDoc.currentTile;
    loaded.painting = mapDoc.painting;
    // A selection or paste belongs to the map it was made on.
    form1_->cancelDrag();
    form1_->setSelection({});
    form1_->setHighlight({});
    // Canvas drags and outlines are dropped before the document is swapped, so none of them refer
    // to cells of the old map.
    mapDoc = loaded;
    // A loaded file starts a new history.
    undo_->clear();
    // Marking the empty stack clean makes the freshly loaded map count as saved.
    undo_->setClean();
    currentFile_ = path;
    RememberFolderOf(path);
    AddRecentFile(path);
    updateRecentMenu();
    documentChanged();
    // One message for everything the user should know about the file.
    QStringList warnings;
    // Cuts are the parts the reader had to change or drop; naming problems are added after them in
    // the same box.
    for (const std::string& cut : read.cuts) warnings << FromBytes(cut);
    const QString names = NameProblemText(PropertiesOf(mapDoc));
    if (!names.isEmpty()) warnings << names + QStringLiteral("Correct them in Map > Properties... before saving.");
    if (!warnings.isEmpty()) {
        // The heading is shown only when something was cut; name problems alone need no heading.
        const QString head =
            read.cuts.empty() ? QString() : QStringLiteral("Not all of the file was read as it stands:\r\n\r\n");
        Prompts().notify(this, QStringLiteral("Load"), head + warnings.join(QStringLiteral("\r\n")),
                         QMessageBox::Warning);
    }
    return true;
}

// Returns true when the caller may go on: nothing unsaved, the user discarded, or the save
// succeeded. A failed or cancelled save returns false and stops the caller.
bool MainWindow::maybeSave(const QString& title) {
    if (!hasUnsavedChanges()) return true;
    switch (Prompts().askSaveChanges(this, title,
                                     QStringLiteral("The map has unsaved changes.\r\nSave them before going on?"))) {
    case SaveChoice::Save: return save();
    case SaveChoice::Discard: return true;
    case SaveChoice::Cancel: break;
    }
    return false;
}

void MainWindow::mnuNew_Click() {
    // With no unsaved changes the plain confirmation is still asked, so New never goes ahead
    // without one question.
    if (hasUnsavedChanges()) {
        // The unsaved-changes question takes the place of the plain warning.
        if (!maybeSave(QStringLiteral("New"))) return;
    } else {
        const Answer answer = Prompts().askYesNo(this, QStringLiteral("New"),
                                                 QStringLiteral("Creating a new map will discard any unsaved\r\n"
                                                                "changes made to the current map. Continue?"));
        if (answer != Answer::Yes) return;
    }
    // The map and file name before New are kept for the undo step, so Undo brings back the old map
    // and its file name too.
    const MapDocument before = mapDoc;
    const QString fileBefore = currentFile_;
    PropertiesDialog properties(nullptr, this);
    if (properties.exec() == QDialog::Accepted) ApplyProperties(properties.values(), mapDoc);
    // Whichever button closed the dialog, New always empties the grid.
    FillMapGrid(0);
    // The new map is untitled; the command's file setter puts the old name back on undo.
    currentFile_.clear();
    // Pushed after the change is made; the title is refreshed explicitly because clearing
    // currentFile_ alone does not move the clean mark.
    undo_->push(new NewMapCommand(
        before, fileBefore, mapDoc, [this](const QString& file) { currentFile_ = file; },
        [this] { documentChanged(); }));
    updateTitle();
}

void MainWindow::mnuLoad_Click() {
    // The save question comes before the file dialog, so cancelling the dialog afterwards leaves
    // the saved map open.
    if (!maybeSave(QStringLiteral("Load"))) return;
    const QString path =
        ShowFileDialog(this, 1, QStringLiteral("Load"), QString(), kAllFiles, StartFolder(), QString());
    if (path.isEmpty()) return;
    OpenMapFile(path);
}

void MainWindow::mnuSave_Click() { save(); }

void MainWindow::mnuSaveAs_Click() { saveAs(); }

// An untitled map asks for a path first; a cancelled dialog returns false, so maybeSave's caller
// stops too.
bool MainWindow::save() {
    if (currentFile_.isEmpty()) {
        const QString path =
            ShowFileDialog(this, 2, QStringLiteral("Save"), QString(), kMapFiles, StartFolder(), QStringLiteral("map"));
        // Cancel means the user does not want the map written anywhere.
        if (path.isEmpty()) return false;
        return saveTo(path);
    }
    return saveTo(currentFile_);
}

bool MainWindow::saveAs() {
    const QString path =
        ShowFileDialog(this, 2, QStringLiteral("Save As"), QString(), kMapFiles, StartFolder(), QStringLiteral("map"));
    if (path.isEmpty()) return false;
    return saveTo(path);
}

// The same checks as the check dock run first; the user can stop here, and then nothing is written
// and the clean mark stays.
bool MainWindow::saveTo(const QString& path) {
    QStringList problems;
    for (const LevelProblem& p : CheckLevel(mapDoc, QFile::encodeName(GameFolder()).toStdString()))
        problems << FromBytes(p.message);
    if (!problems.isEmpty() &&
        !Prompts().reviewProblems(this, QStringLiteral("Save"), problems, QStringLiteral("Save Anyway")))
        return false;
    // SaveMapFile is handed only the path and writes the open document.
    const SaveResult result = SaveMapFile(QFile::encodeName(path).toStdString());
    if (!result.ok) {
        Prompts().notify(this, QStringLiteral("Save"),
                         QStringLiteral("The map could not be saved to\r\n") + path + QStringLiteral("\r\n\r\n") +
                             QString::fromLocal8Bit(result.reason.c_str()),
                         QMessageBox::Warning);
        return false;
    }
    // Only a successful write moves the file name, the start folder, the recent list and the clean
    // mark.
    currentFile_ = path;
    RememberFolderOf(path);
    AddRecentFile(path);
    updateRecentMenu();
    undo_->setClean();
    updateTitle();
    return true;
}

// Confirmed either way before closing; exitConfirmed_ stops closeEvent from asking a second time.
void MainWindow::mnuExit_Click() {
    if (hasUnsavedChanges()) {
        if (!maybeSave(QStringLiteral("Exit"))) return;
    } else if (Prompts().askYesNo(this, QStringLiteral("Exit"), QStringLiteral("Are you sure you want to exit?")) !=
               Answer::Yes) {
        return;
    }
    exitConfirmed_ = true;
    close();
    // Quits the event loop too, so the application ends even if another top-level window (such as
    // a prove dialog) is still open.
    QCoreApplication::quit();
}

// Runs on every show but sizes only once; restoreLayout sets sized_ ahead of time when a saved
// geometry exists.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The bars' heights are only final once the window is laid out for
    // showing: give the canvas's frame its client area then.
    if (sized_) return;
    sized_ = true;
    const QSize area(Tw(8940), Tw(7305));
    // Grows or shrinks the window by exactly the frame's shortfall, so the canvas frame gets the
    // wanted area once the bars are laid out.
    if (mdi_->size() != area) resize(size() + (area - mdi_->size()));
}

// Closing from the window's title bar asks about unsaved changes here; the Exit menu has already
// asked.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!exitConfirmed_ && !maybeSave(QStringLiteral("Exit"))) {
        event->ignore();
        return;
    }
    saveLayout();
    event->accept();
}

// index must be 0 to 9: it indexes mnuTile_ and becomes the code drawn with. All ten entries are
// unchecked and one checked by hand, since they are not in an exclusive group.
void MainWindow::mnuTile_Click(int index) {
    for (QAction* item : mnuTile_) item->setChecked(false);
    mnuTile_[index]->setChecked(true);
    mapDoc.currentTile = static_cast<int16_t>(index);
    // Setting the row fires currentRowChanged, whose handler then finds the row equal to
    // currentTile and does nothing.
    if (palette_ && palette_->currentRow() != index) palette_->setCurrentRow(index);
    updateStatus();
}

// The confirmation comes before any change, so a "No" leaves the map and the history untouched.
void MainWindow::mnuClear_Click(int index) {
    if (Prompts().askYesNo(this, QStringLiteral("Clear"),
                           QStringLiteral("Are you sure you want to clear the entire map?")) != Answer::Yes)
        return;
    const MapDocument before = mapDoc;
    // The grid is filled with code 0 for the empty-space entry or 1 for the solid-wall entry; the
    // whole fill is one undo step.
    FillMapGrid(index);
    pushDocumentStep(QStringLiteral("Clear"), before);
}

void MainWindow::mnuSize_Click() { editProperties(); }

// The dialog starts from the current size; the edges it returns go through resizeEdges like a
// canvas drag.
void MainWindow::mnuResize_Click() {
    ResizeDialog dialog(mapDoc.mapWidth, mapDoc.mapHeight, this);
    if (dialog.exec() != QDialog::Accepted) return;
    resizeEdges(dialog.left(), dialog.top(), dialog.right(), dialog.bottom());
}

// Each edge value goes to ResizeMapEdges; a false result means nothing was done and no step is
// recorded.
void MainWindow::resizeEdges(int left, int top, int right, int bottom) {
    const MapDocument before = mapDoc;
    if (!ResizeMapEdges(mapDoc, left, top, right, bottom)) return;
    // A resize that changed neither the tile bytes nor the properties (e.g. every edge zero)
    // records no step and leaves the map clean.
    if (std::memcmp(&before.mapTiles, &mapDoc.mapTiles, sizeof mapDoc.mapTiles) == 0 &&
        PropertiesOf(before) == PropertiesOf(mapDoc))
        return;
    pushDocumentStep(QStringLiteral("Resize"), before);
}

// Modal: the editor waits until the source view is closed.
void MainWindow::mnuInfo_Click() {
    SourceView source(this);
    source.exec();
}

void MainWindow::mnuAbout_Click() {
    Prompts().notify(this, QStringLiteral("About"), AboutText(), QMessageBox::Information);
}

// Closable unlike the palette; hiding it stops the checks and removes the map outline, showing it
// reruns them.
void MainWindow::buildCheckDock() {
    checkDock_ = new QDockWidget(QStringLiteral("Check Level"), this);
    checkDock_->setObjectName(QStringLiteral("checkDock"));
    checkDock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                            QDockWidget::DockWidgetClosable);
    checkList_ = new QListWidget(checkDock_);
    checkList_->setObjectName(QStringLiteral("checkList"));
    checkList_->setWordWrap(true);
    // Both signals show the entry: a click on the entry already chosen fires no change, but should
    // still scroll to it again.
    connect(checkList_, &QListWidget::itemClicked, this, &MainWindow::showCheckEntry);
    connect(checkList_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { showCheckEntry(item); });
    checkDock_->setWidget(checkList_);
    addDockWidget(Qt::BottomDockWidgetArea, checkDock_);
    // Hidden from the start, so no check runs until Map > Check Level or a restored layout shows
    // it.
    checkDock_->hide();
    connect(checkDock_, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        if (shown)
            refreshChecks();
        else
            form1_->setHighlight({});
    });
}

// Rebuilds the list from scratch on each change and keeps the entry whose text was chosen; with
// two entries of the same text, the later one is chosen.
void MainWindow::refreshChecks() {
    // Checking costs a flood over the map: only while someone looks.
    if (!checkList_ || checkDock_->isHidden()) return;
    const QString chosen = checkList_->currentItem() ? checkList_->currentItem()->text() : QString();
    // Blocking signals keeps clear() and setCurrentItem from calling showCheckEntry, which would
    // scroll the view on every edit.
    const QSignalBlocker block(checkList_);
    checkList_->clear();
    const std::vector<LevelProblem> problems = CheckLevel(mapDoc, QFile::encodeName(GameFolder()).toStdString());
    for (const LevelProblem& p : problems) {
        auto* item = new QListWidgetItem(FromBytes(p.message), checkList_);
        QVariantList cells;
        for (const Cell& c : p.cells) cells << QPoint(c.x, c.y);
        // The problem's cells travel with the item as a list of QPoint, read back by
        // showCheckEntry.
        item->setData(Qt::UserRole, cells);
        if (!cells.isEmpty()) item->setToolTip(QStringLiteral("Click to show it on the map."));
        if (item->text() == chosen) checkList_->setCurrentItem(item);
    }
    // This placeholder has no cell data, so choosing it clears the outline.
    if (problems.empty()) checkList_->addItem(QStringLiteral("No problems found."));
    // The outline follows the entry still chosen, or goes.
    QListWidgetItem* current = checkList_->currentItem();
    std::vector<Cell> cells;
    if (current)
        for (const QVariant& v : current->data(Qt::UserRole).toList())
            cells.push_back({v.toPoint().x(), v.toPoint().y()});
    form1_->setHighlight(cells);
}

// The view scrolls to the middle of the first listed cell with a margin of three cells on each
// side, at the current zoom. Example: at 200% cell 4 centres at (4 * kCell + kCell / 2) * 2
// pixels.
void MainWindow::showCheckEntry(QListWidgetItem* item) {
    std::vector<Cell> cells;
    if (item)
        for (const QVariant& v : item->data(Qt::UserRole).toList()) cells.push_back({v.toPoint().x(), v.toPoint().y()});
    form1_->setHighlight(cells);
    if (cells.empty()) return;
    const double scale = form1_->zoomPercent() / 100.0;
    const int cell = qRound(MapCanvas::kCell * scale);
    scroll_->ensureVisible(qRound((cells.front().x * MapCanvas::kCell + MapCanvas::kCell / 2) * scale),
                           qRound((cells.front().y * MapCanvas::kCell + MapCanvas::kCell / 2) * scale), 3 * cell,
                           3 * cell);
}

// Shows, raises and rechecks even when the dock is already open, so the menu also works to
// refresh.
void MainWindow::mnuCheck_Click() {
    const bool wasHidden = checkDock_->isHidden();
    checkDock_->show();
    checkDock_->raise();
    // A few lines high the first time, so the map keeps most of the frame;
    // a remembered layout keeps its own height.
    if (wasHidden && !checkDockPlaced_) resizeDocks({checkDock_}, {std::max(90, height() / 6)}, Qt::Vertical);
    checkDockPlaced_ = true;
    refreshChecks();
}

// Problems only warn: the user may play anyway, as with Save.
void MainWindow::mnuPlayTest_Click() {
    QStringList problems;
    for (const LevelProblem& p : CheckLevel(mapDoc, QFile::encodeName(GameFolder()).toStdString()))
        problems << FromBytes(p.message);
    if (!problems.isEmpty() &&
        !Prompts().reviewProblems(this, QStringLiteral("Play-test"), problems, QStringLiteral("Play Anyway")))
        return;
    startPlayTest();
}

// The game must exist as an executable file before anything is stopped or written.
void MainWindow::startPlayTest() {
    const QString program = GameProgram();
    if (!QFileInfo(program).isFile() || !QFileInfo(program).isExecutable()) {
        Prompts().notify(this, QStringLiteral("Play-test"),
                         QStringLiteral("The game was not found at\r\n") + program +
                             QStringLiteral("\r\n\r\nBuild the game beside the editor, or name it with the "
                                            "\"%1\" setting.")
                                 .arg(QString::fromLatin1(kPlayTestProgramKey)),
                         QMessageBox::Warning);
        return;
    }
    // One play-test at a time: a game still running shows the old map, so it
    // gives way to the new one rather than running beside it.
    if (playTest_) {
        QProcess* old = playTest_;
        playTest_ = nullptr;
        // The mark makes the old process's own error and finished handlers return at once, so a
        // replaced game neither reports nor clears playTest_.
        old->setProperty("replaced", true);
        if (old->state() != QProcess::NotRunning) {
            // Asked to end first, then killed if it has not stopped within two seconds; each wait
            // blocks the editor for at most two seconds.
            old->terminate();
            if (!old->waitForFinished(2000)) {
                old->kill();
                old->waitForFinished(2000);
            }
        }
        old->deleteLater();
    }
    // One temporary folder for the whole session: each play-test overwrites the same file in it.
    if (!playDir_) playDir_ = new QTemporaryDir;
    const QString mapPath = QDir(playDir_->path()).filePath(QStringLiteral("play-test.map"));
    const SaveResult written = SaveMapFile(QFile::encodeName(mapPath).toStdString());
    if (!written.ok) {
        Prompts().notify(this, QStringLiteral("Play-test"),
                         QStringLiteral("The map could not be written to\r\n") + mapPath + QStringLiteral("\r\n\r\n") +
                             QString::fromLocal8Bit(written.reason.c_str()),
                         QMessageBox::Warning);
        return;
    }
    // --play-test: leaving the game ends it, straight back to the editor.
    QStringList args = {QStringLiteral("--map"), mapPath, QStringLiteral("--skip-intro"),
                        QStringLiteral("--play-test")};
    const QString gameDir = GameFolder();
    // An empty game folder is left out of the arguments.
    if (!gameDir.isEmpty()) args << QStringLiteral("--game-dir") << gameDir;
    auto* game = new QProcess(this);
    playTest_ = game;
    game->setObjectName(QStringLiteral("playTestProcess"));
    // The game's output goes straight to the editor's own terminal.
    game->setProcessChannelMode(QProcess::ForwardedChannels);
    // Only a failed start is reported here; other errors end in the finished handler.
    connect(game, &QProcess::errorOccurred, this, [this, game, program](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || game->property("replaced").toBool()) return;
        Prompts().notify(this, QStringLiteral("Play-test"),
                         QStringLiteral("The game could not be started:\r\n") + program + QStringLiteral("\r\n\r\n") +
                             game->errorString(),
                         QMessageBox::Warning);
        if (playTest_ == game) playTest_ = nullptr;
        game->deleteLater();
    });
    // A normal end clears playTest_, brings the editor forward and reports only a crash or a
    // nonzero exit code.
    connect(game, &QProcess::finished, this, [this, game](int code, QProcess::ExitStatus status) {
        if (game->property("replaced").toBool()) return;
        if (playTest_ == game) playTest_ = nullptr;
        game->deleteLater();
        // Back to work: the editor comes to the front again.
        raise();
        activateWindow();
        if (status == QProcess::CrashExit || code != 0) {
            Prompts().notify(this, QStringLiteral("Play-test"),
                             status == QProcess::CrashExit
                                 ? QStringLiteral("The game stopped unexpectedly.")
                                 : QStringLiteral("The game ended with exit status %1.").arg(code),
                             QMessageBox::Warning);
        }
    });
    // Starts without waiting; the handlers above run later from the event loop.
    game->start(program, args);
}

void MainWindow::mnuExportPack_Click() {
    // A pack is made of map files: the open map joins it as it is on disk,
    // so only when nothing of it is unsaved.
    const QString openMap = hasUnsavedChanges() ? QString() : currentFile_;
    // An empty openMap keeps the unsaved map out of the pack.
    ExportPackDialog dialog(openMap, AutopilotProgram(), GameFolder(), this);
    dialog.exec();
}

void MainWindow::mnuProve_Click() {
    // One proof at a time: a proof under way comes to the front.
    if (prove_ && prove_->running()) {
        prove_->show();
        prove_->raise();
        prove_->activateWindow();
        return;
    }
    const QString autopilot = AutopilotProgram();
    // When no program is named at all, the message lists every place searched instead of a path.
    if (autopilot.isEmpty() || !QFileInfo(autopilot).isFile() || !QFileInfo(autopilot).isExecutable()) {
        Prompts().notify(
            this, QStringLiteral("Prove Level"),
            QStringLiteral("The autopilot was not found at\r\n") +
                (autopilot.isEmpty() ? AutopilotCandidates(ProgramFolder()).join(QStringLiteral("\r\n")) : autopilot) +
                QStringLiteral("\r\n\r\nBuild it beside the editor, or name it with the \"%1\" setting.")
                    .arg(QString::fromLatin1(kAutopilotProgramKey)),
            QMessageBox::Warning);
        return;
    }
    // The folder must be found, since the autopilot flies the map inside the game.
    const QString gameDir = GameFolder();
    if (gameDir.isEmpty()) {
        Prompts().notify(this, QStringLiteral("Prove Level"),
                         QStringLiteral("The game folder was not found: the autopilot flies the map in the game. Name "
                                        "it with --game-dir or the \"%1\" setting.")
                             .arg(QString::fromLatin1(kGameDirKey)),
                         QMessageBox::Warning);
        return;
    }
    delete prove_;
    // The dialog is made before the map is written because its work folder is where the flown copy
    // goes.
    prove_ = new ProveDialog(autopilot, gameDir, currentFile_, this);
    const QString mapPath = QDir(prove_->workFolder()).filePath(QStringLiteral("flown.map"));
    const SaveResult written = SaveMapFile(QFile::encodeName(mapPath).toStdString());
    if (!written.ok) {
        Prompts().notify(this, QStringLiteral("Prove Level"),
                         QStringLiteral("The map could not be written to\r\n") + mapPath + QStringLiteral("\r\n\r\n") +
                             QString::fromLocal8Bit(written.reason.c_str()),
                         QMessageBox::Warning);
        delete prove_;
        return;
    }
    prove_->show();
    // Shown before starting, so the first progress appears in a visible window.
    prove_->start(mapPath);
}

// Called on selection changes and after copying; paste also depends on the clipboard.
void MainWindow::updateSelectionActions() {
    const bool any = !form1_->selection().empty();
    for (QAction* a : selectionActions_) a->setEnabled(any);
    if (pasteAction_) pasteAction_->setEnabled(!clipboard_.empty());
}

void MainWindow::mnuCopy_Click() {
    if (form1_->selection().empty()) return;
    // The clipboard lives in the window, not the system clipboard, so copies do not outlast the
    // session.
    clipboard_ = CopyBlock(mapDoc, form1_->selection());
    updateSelectionActions();
}

void MainWindow::mnuCut_Click() {
    if (form1_->selection().empty()) return;
    // The copy is taken before the cells are emptied; with nothing to empty, the copy still stays
    // in the clipboard.
    mnuCopy_Click();
    // The cut cells become code 0, empty space; the cells are changed first, then recorded as one
    // undo step.
    const std::vector<CellChange> changes = FillChanges(mapDoc, form1_->selection(), 0);
    if (changes.empty()) return;
    ApplyChanges(changes, mapDoc);
    undo_->push(new CellsCommand(QStringLiteral("Cut"), changes, [this] { documentChanged(); }));
}

void MainWindow::mnuDelete_Click() {
    const std::vector<CellChange> changes = FillChanges(mapDoc, form1_->selection(), 0);
    if (changes.empty()) return;
    ApplyChanges(changes, mapDoc);
    undo_->push(new CellsCommand(QStringLiteral("Delete"), changes, [this] { documentChanged(); }));
}

// Flip changes are computed from the selection's current cells and applied before being pushed as
// one step.
void MainWindow::mnuFlip_Click(bool horizontal) {
    const std::vector<CellChange> changes = FlipChanges(mapDoc, form1_->selection(), horizontal);
    if (changes.empty()) return;
    ApplyChanges(changes, mapDoc);
    undo_->push(new CellsCommand(horizontal ? QStringLiteral("Flip Horizontally") : QStringLiteral("Flip Vertically"),
                                 changes, [this] { documentChanged(); }));
}

// Starts a floating paste that follows the mouse; the canvas places it later.
void MainWindow::mnuPaste_Click() {
    if (clipboard_.empty()) return;
    // The copy appears under the mouse when it is over the map, else at the
    // selection's corner or the view's top-left cell, and follows the mouse.
    Cell at{hoverX_, hoverY_};
    if (hoverX_ < 0) {
        if (!form1_->selection().empty()) {
            at = {form1_->selection().x, form1_->selection().y};
        } else {
            const double scale = form1_->zoomPercent() / 100.0;
            // CellOf turns a canvas pixel into a cell index; the bar values are divided by the
            // scale first to get unzoomed canvas pixels.
            at = {MapCanvas::CellOf(scroll_->horizontalScrollBar()->value() / scale),
                  MapCanvas::CellOf(scroll_->verticalScrollBar()->value() / scale)};
        }
    }
    // Switches to Select on the canvas directly, not through setTool, so the eyedropper's
    // remembered tool is left as it was.
    form1_->setTool(Tool::Select);
    if (QAction* a = toolAction(Tool::Select)) a->setChecked(true);
    form1_->startPaste(clipboard_, at);
    updateStatus();
}
