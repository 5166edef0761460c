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
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include "canvas.h"
#include "editor_prompts.h"
#include "editor_settings.h"
#include "level_check.h"
#include "map_document.h"
#include "map_file.h"
#include "properties_dialog.h"
#include "source_view.h"
#include "ui_style.h"
#include "undo_commands.h"

#ifndef TUK_EDITOR_VERSION
#define TUK_EDITOR_VERSION "unknown"
#endif

namespace {

const QList<FileFilter> kAllFiles = {{QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
const QList<FileFilter> kMapFiles = {{QStringLiteral("Map Data File (*.map)"), QStringLiteral("*.map")},
                                     {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
const QString kAppTitle = QStringLiteral("Durur Tilvano");

QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void AddSeparator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

struct ToolInfo {
    Tool tool;
    const char* name;
    const char* caption;
    QKeySequence key;
};
const ToolInfo kTools[] = {
    {Tool::Pencil, "toolPencil", "Pencil", QKeySequence(Qt::Key_P)},
    {Tool::Line, "toolLine", "Line", QKeySequence(Qt::Key_L)},
    {Tool::Rectangle, "toolRectangle", "Rectangle", QKeySequence(Qt::Key_R)},
    {Tool::FilledRectangle, "toolFilledRectangle", "Filled Rectangle", QKeySequence(Qt::SHIFT | Qt::Key_R)},
    {Tool::Fill, "toolFill", "Flood Fill", QKeySequence(Qt::Key_F)},
    {Tool::Eyedropper, "toolEyedropper", "Eyedropper", QKeySequence(Qt::Key_I)},
};

QString ToolCaption(Tool tool) {
    for (const ToolInfo& t : kTools)
        if (t.tool == tool) return QString::fromLatin1(t.caption);
    return QString();
}

QString PaletteCaption(int code) {
    return QString::number(code) + QStringLiteral(" - ") + QString::fromStdString(TileName(code));
}

}  // namespace

QString AboutText() {
    return QStringLiteral("Durur Tilvano\n"
                          "Copyright (C) 2026 the Tuk Lander developers\n"
                          "Map editor for Tuk Lander cave levels.\n"
                          "Version ") +
           QStringLiteral(TUK_EDITOR_VERSION);
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(kAppTitle);

    undo_ = new QUndoStack(this);
    connect(undo_, &QUndoStack::cleanChanged, this, [this] { updateTitle(); });

    mdi_ = new QMdiArea(this);
    mdi_->setBackground(QBrush(QColor(kFrameGrey)));
    setCentralWidget(mdi_);
    buildMenus();

    // Start-up: the defaults, then the first drawing brings up the canvas.
    ApplyStartupDefaults();
    form1_ = new MapCanvas;
    form1_->setPaletteMenu(mnuEdit_);
    // The canvas scrolls (bars and wheel) so every cell of a 100 x 100 map
    // can be reached in a window of any size.
    scroll_ = new QScrollArea;
    scroll_->setWidget(form1_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setBackgroundRole(QPalette::Shadow);
    canvasWindow_ = mdi_->addSubWindow(scroll_, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowMinMaxButtonsHint);
    canvasWindow_->resize(Tw(8940), Tw(7305));
    canvasWindow_->move(0, 0);
    // The window's caption is the canvas's caption (" QORB", the hover text).
    canvasWindow_->setWindowTitle(form1_->windowTitle());
    connect(form1_, &QWidget::windowTitleChanged, canvasWindow_, &QWidget::setWindowTitle);
    form1_->DrawGrid(mapDoc.mapWidth, mapDoc.mapHeight);
    canvasWindow_->show();

    connect(form1_, &MapCanvas::cellsChanged, this, [this](const QString& what, const std::vector<CellChange>& c) {
        undo_->push(new CellsCommand(what, c, [this] { documentChanged(); }));
    });
    connect(form1_, &MapCanvas::codePicked, this, [this](int code) {
        if (code >= 0 && code <= 9) mnuTile_Click(code);
    });
    connect(form1_, &MapCanvas::cellHovered, this, [this](int x, int y) {
        hoverX_ = x;
        hoverY_ = y;
        updateStatus();
    });
    connect(form1_, &MapCanvas::zoomRequested, this, [this](int steps, QPointF at) { zoomStep(steps, at); });

    buildPalette();
    buildStatusBar();
    refreshPictures();
    updateTitle();
    updateStatus();

    // Client area of 8940 x 7305 twips for the canvas's frame, centred on
    // screen; the dock and the bars come on top of it.
    const QSize area(Tw(8940), Tw(7305));
    resize(area + QSize(0, menuBar()->sizeHint().height()));
    if (QLayout* l = layout()) {
        l->activate();
        l->setGeometry(QRect(QPoint(0, 0), size()));
        resize(size() + (area - mdi_->size()));
        l->setGeometry(QRect(QPoint(0, 0), size()));
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

MainWindow::~MainWindow() { delete playDir_; }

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
    AddSeparator(file, "mnuSep2");
    item = AddItem(file, "mnuExit", QStringLiteral("Exit"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(item, &QAction::triggered, this, &MainWindow::mnuExit_Click);
    updateRecentMenu();

    mnuEdit_ = bar->addMenu(QStringLiteral("Edit"));
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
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
    QAction* undo = undo_->createUndoAction(this, QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("mnuUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = undo_->createRedoAction(this, QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("mnuRedo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    mnuEdit_->addAction(undo);
    mnuEdit_->addAction(redo);

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("mnuView"));
    item = AddItem(view, "mnuZoomIn", QStringLiteral("Zoom In"));
    item->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(item, &QAction::triggered, this, [this] { zoomStep(1); });
    item = AddItem(view, "mnuZoomOut", QStringLiteral("Zoom Out"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(item, &QAction::triggered, this, [this] { zoomStep(-1); });
    item = AddItem(view, "mnuZoomReset", QStringLiteral("Zoom 100%"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(item, &QAction::triggered, this, [this] { zoomTo(100); });
    view->addSeparator();
    pictureToggle_ = AddItem(view, "mnuPictures", QStringLiteral("Game Pictures"));
    pictureToggle_->setCheckable(true);
    pictureToggle_->setShortcut(QKeySequence(Qt::Key_G));
    connect(pictureToggle_, &QAction::toggled, this, [this] { refreshPictures(); });

    QMenu* map = bar->addMenu(QStringLiteral("Map"));
    map->setObjectName(QStringLiteral("mnuMap"));
    connect(AddItem(map, "mnuSize", QStringLiteral("Properties...")), &QAction::triggered, this,
            &MainWindow::mnuSize_Click);
    connect(AddItem(map, "mnuInfo", QStringLiteral("View Source...")), &QAction::triggered, this,
            &MainWindow::mnuInfo_Click);
    AddSeparator(map, "mnuSep3");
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
    item = AddItem(map, "mnuPlayTest", QStringLiteral("Play-test"));
    item->setShortcut(QKeySequence(Qt::Key_F5));
    connect(item, &QAction::triggered, this, &MainWindow::mnuPlayTest_Click);

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(AddItem(help, "mnuAbout", QStringLiteral("About...")), &QAction::triggered, this,
            &MainWindow::mnuAbout_Click);

    tools_ = new QActionGroup(this);
    tools_->setExclusive(true);
    for (const ToolInfo& t : kTools) {
        QAction* a = new QAction(QString::fromLatin1(t.caption), this);
        a->setObjectName(QString::fromLatin1(t.name));
        a->setCheckable(true);
        a->setChecked(t.tool == Tool::Pencil);
        a->setShortcut(t.key);
        a->setToolTip(QStringLiteral("%1 (%2)").arg(a->text(), t.key.toString(QKeySequence::NativeText)));
        const Tool tool = t.tool;
        connect(a, &QAction::triggered, this, [this, tool] { setTool(tool); });
        tools_->addAction(a);
        addAction(a);  // the keys work wherever the focus is in the window
    }
}

QAction* MainWindow::toolAction(Tool tool) const {
    for (QAction* a : tools_->actions())
        for (const ToolInfo& t : kTools)
            if (t.tool == tool && a->objectName() == QLatin1String(t.name)) return a;
    return nullptr;
}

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
        toolRows->addWidget(b, n / 2, n % 2);
        ++n;
    }
    column->addWidget(toolGrid);
    palette_ = new QListWidget(inside);
    palette_->setObjectName(QStringLiteral("paletteList"));
    palette_->setIconSize(QSize(24, 24));
    for (int i = 0; i < 10; ++i) palette_->addItem(PaletteCaption(i));
    palette_->setCurrentRow(mapDoc.currentTile);
    palette_->setFocusPolicy(Qt::NoFocus);  // keys 0-9 choose; arrows belong to nobody here
    connect(palette_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != mapDoc.currentTile) mnuTile_Click(row);
    });
    column->addWidget(palette_, 1);
    dock->setWidget(inside);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
}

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

void MainWindow::updateStatus() {
    if (!statusCell_) return;
    if (hoverX_ >= 0) {
        statusCell_->setText(QStringLiteral("(%1, %2)").arg(hoverX_).arg(hoverY_));
        statusCode_->setText(QString::fromStdString(TileName(GetTile(hoverX_, hoverY_))));
    } else {
        statusCell_->clear();
        statusCode_->clear();
    }
    statusTool_->setText(QStringLiteral("Tool: ") + ToolCaption(form1_->tool()));
    statusCurrent_->setText(QStringLiteral("Code: ") + PaletteCaption(mapDoc.currentTile));
    statusZoom_->setText(QStringLiteral("%1%").arg(form1_->zoomPercent()));
}

void MainWindow::refreshPictures() {
    const bool want = pictureToggle_ && pictureToggle_->isChecked();
    const QString dir = GameFolder();
    GamePictures probe;
    const QString key = dir + QLatin1Char('\n') + QString::fromLatin1(mapDoc.mapTileset.c_str()) +
                        QLatin1Char('\n') + QString::fromLatin1(mapDoc.mapEnemyImage.c_str());
    if (key != pictures_.key()) pictures_.load(dir, mapDoc);
    if (pictureToggle_) pictureToggle_->setEnabled(!dir.isEmpty());
    form1_->setPictures(&pictures_, want);
    if (!palette_) return;
    for (int i = 0; i < 10; ++i) {
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::black);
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

void MainWindow::setTool(Tool tool) {
    form1_->setTool(tool);
    if (QAction* a = toolAction(tool)) a->setChecked(true);
    updateStatus();
}

void MainWindow::zoomStep(int steps, QPointF canvasPos) {
    const std::vector<int>& z = MapCanvas::ZoomSteps();
    auto it = std::find(z.begin(), z.end(), form1_->zoomPercent());
    int index = it == z.end() ? 3 : static_cast<int>(it - z.begin());
    index = std::clamp(index + steps, 0, static_cast<int>(z.size()) - 1);
    zoomTo(z[static_cast<std::size_t>(index)], canvasPos);
}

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
    form1_->setZoomPercent(percent);
    const double scale = form1_->zoomPercent() / 100.0;
    form1_->resize(form1_->sizeHint().expandedTo(scroll_->viewport()->size()));
    h->setValue(qRound(canvasPos.x() * scale - inView.x()));
    v->setValue(qRound(canvasPos.y() * scale - inView.y()));
    updateStatus();
}

void MainWindow::documentChanged() {
    form1_->Redraw();
    refreshPictures();
    updateStatus();
    updateTitle();
}

bool MainWindow::hasUnsavedChanges() const { return !undo_->isClean(); }

void MainWindow::updateTitle() {
    if (currentFile_.isEmpty() && undo_->isClean()) {
        setWindowTitle(kAppTitle);
        return;
    }
    const QString name = currentFile_.isEmpty() ? QStringLiteral("New map") : QFileInfo(currentFile_).fileName();
    setWindowTitle(name + (undo_->isClean() ? QString() : QStringLiteral("*")) + QStringLiteral(" - ") + kAppTitle);
}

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
            if (!maybeSave(QStringLiteral("Load"))) return;
            OpenMapFile(path);
        });
    }
    mnuRecent_->setEnabled(!files.isEmpty());
}

void MainWindow::pushDocumentStep(const QString& text, const MapDocument& before) {
    undo_->push(new DocumentCommand(text, before, mapDoc, [this] { documentChanged(); }));
}

bool MainWindow::editProperties() {
    PropertiesDialog properties(nullptr, this);
    if (properties.exec() != QDialog::Accepted) return false;
    const MapDocument before = mapDoc;
    ApplyProperties(properties.values(), mapDoc);
    if (PropertiesOf(before) == PropertiesOf(mapDoc)) {
        form1_->Redraw();  // OK without a change still redraws; nothing to undo
    } else {
        pushDocumentStep(QStringLiteral("Properties"), before);
    }
    return true;
}

void MainWindow::FillMap(int code) {
    FillMapGrid(code);
    form1_->Redraw();
}

void MainWindow::OpenMapFile(const QString& path) {
    const ReadResult read = ReadMapFile(QFile::encodeName(path).toStdString());
    if (read.refused) {  // nothing was read: the document and its history stay
        Prompts().notify(this, QStringLiteral("Load"), FromBytes(read.message), QMessageBox::Warning);
        return;
    }
    // A loaded file starts a new history.
    undo_->clear();
    undo_->setClean();
    if (QFileInfo(path).isFile()) {
        currentFile_ = path;
        RememberFolderOf(path);
        AddRecentFile(path);
        updateRecentMenu();
    }
    documentChanged();
    if (read.stoppedAtLongLine)
        Prompts().notify(this, QStringLiteral("Load"), FromBytes(read.message), QMessageBox::Warning);
    const QString names = NameProblemText(PropertiesOf(mapDoc));
    if (!names.isEmpty()) {
        Prompts().notify(this, QStringLiteral("Load"),
                         names + QStringLiteral("Correct them in Map > Properties... before saving."),
                         QMessageBox::Warning);
    }
}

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
    if (hasUnsavedChanges()) {
        // The unsaved-changes question takes the place of the plain warning.
        if (!maybeSave(QStringLiteral("New"))) return;
    } else {
        const Answer answer = Prompts().askYesNo(this, QStringLiteral("New"),
                                                 QStringLiteral("Creating a new map will discard any unsaved\r\n"
                                                                "changes made to the current map. Continue?"));
        if (answer != Answer::Yes) return;
    }
    const MapDocument before = mapDoc;
    PropertiesDialog properties(nullptr, this);
    if (properties.exec() == QDialog::Accepted) ApplyProperties(properties.values(), mapDoc);
    // Whichever button closed the dialog, New always empties the grid.
    FillMapGrid(0);
    currentFile_.clear();
    pushDocumentStep(QStringLiteral("New"), before);
    updateTitle();
}

void MainWindow::mnuLoad_Click() {
    if (!maybeSave(QStringLiteral("Load"))) return;
    const QString path = ShowFileDialog(this, 1, QStringLiteral("Load"), QString(), kAllFiles, StartFolder(),
                                        QString());
    if (path.isEmpty()) return;
    OpenMapFile(path);
}

void MainWindow::mnuSave_Click() { save(); }

void MainWindow::mnuSaveAs_Click() { saveAs(); }

bool MainWindow::save() {
    if (currentFile_.isEmpty()) {
        const QString path = ShowFileDialog(this, 2, QStringLiteral("Save"), QString(), kMapFiles, StartFolder(),
                                            QStringLiteral("map"));
        // Cancel means the user does not want the map written anywhere.
        if (path.isEmpty()) return false;
        return saveTo(path);
    }
    return saveTo(currentFile_);
}

bool MainWindow::saveAs() {
    const QString path = ShowFileDialog(this, 2, QStringLiteral("Save As"), QString(), kMapFiles, StartFolder(),
                                        QStringLiteral("map"));
    if (path.isEmpty()) return false;
    return saveTo(path);
}

bool MainWindow::saveTo(const QString& path) {
    QStringList problems;
    for (const LevelProblem& p : CheckLevel(mapDoc, QFile::encodeName(GameFolder()).toStdString()))
        problems << FromBytes(p.message);
    if (!problems.isEmpty() && !Prompts().reviewProblems(this, QStringLiteral("Save"), problems, true)) return false;
    const SaveResult result = SaveMapFile(QFile::encodeName(path).toStdString());
    if (!result.ok) {
        Prompts().notify(this, QStringLiteral("Save"),
                         QStringLiteral("The map could not be saved to\r\n") + path + QStringLiteral("\r\n\r\n") +
                             QString::fromLocal8Bit(result.reason.c_str()),
                         QMessageBox::Warning);
        return false;
    }
    currentFile_ = path;
    RememberFolderOf(path);
    AddRecentFile(path);
    updateRecentMenu();
    undo_->setClean();
    updateTitle();
    return true;
}

void MainWindow::mnuExit_Click() {
    if (hasUnsavedChanges()) {
        if (!maybeSave(QStringLiteral("Exit"))) return;
    } else if (Prompts().askYesNo(this, QStringLiteral("Exit"), QStringLiteral("Are you sure you want to exit?")) !=
               Answer::Yes) {
        return;
    }
    exitConfirmed_ = true;
    close();
    QCoreApplication::quit();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The bars' heights are only final once the window is laid out for
    // showing: give the canvas's frame its client area then.
    if (sized_) return;
    sized_ = true;
    const QSize area(Tw(8940), Tw(7305));
    if (mdi_->size() != area) resize(size() + (area - mdi_->size()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!exitConfirmed_ && !maybeSave(QStringLiteral("Exit"))) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::mnuTile_Click(int index) {
    for (QAction* item : mnuTile_) item->setChecked(false);
    mnuTile_[index]->setChecked(true);
    mapDoc.currentTile = static_cast<int16_t>(index);
    if (palette_ && palette_->currentRow() != index) palette_->setCurrentRow(index);
    updateStatus();
}

void MainWindow::mnuClear_Click(int index) {
    if (Prompts().askYesNo(this, QStringLiteral("Clear"),
                           QStringLiteral("Are you sure you want to clear the entire map?")) != Answer::Yes)
        return;
    const MapDocument before = mapDoc;
    FillMapGrid(index);
    pushDocumentStep(QStringLiteral("Clear"), before);
}

void MainWindow::mnuSize_Click() { editProperties(); }

void MainWindow::mnuInfo_Click() {
    SourceView source(this);
    source.exec();
}

void MainWindow::mnuAbout_Click() {
    Prompts().notify(this, QStringLiteral("About"), AboutText(), QMessageBox::Information);
}

void MainWindow::mnuCheck_Click() {
    QStringList problems;
    for (const LevelProblem& p : CheckLevel(mapDoc, QFile::encodeName(GameFolder()).toStdString()))
        problems << FromBytes(p.message);
    if (problems.isEmpty()) {
        Prompts().notify(this, QStringLiteral("Check Level"), QStringLiteral("No problems found."),
                         QMessageBox::Information);
        return;
    }
    Prompts().reviewProblems(this, QStringLiteral("Check Level"), problems, false);
}

void MainWindow::mnuPlayTest_Click() {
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
    if (!playDir_) playDir_ = new QTemporaryDir;
    const QString mapPath = QDir(playDir_->path()).filePath(QStringLiteral("play-test.map"));
    const SaveResult written = SaveMapFile(QFile::encodeName(mapPath).toStdString());
    if (!written.ok) {
        Prompts().notify(this, QStringLiteral("Play-test"),
                         QStringLiteral("The map could not be written to\r\n") + mapPath +
                             QStringLiteral("\r\n\r\n") + QString::fromLocal8Bit(written.reason.c_str()),
                         QMessageBox::Warning);
        return;
    }
    QStringList args = {QStringLiteral("--map"), mapPath, QStringLiteral("--skip-intro")};
    const QString gameDir = GameFolder();
    if (!gameDir.isEmpty()) args << QStringLiteral("--game-dir") << gameDir;
    auto* game = new QProcess(this);
    game->setObjectName(QStringLiteral("playTestProcess"));
    game->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(game, &QProcess::errorOccurred, this, [this, game, program](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        Prompts().notify(this, QStringLiteral("Play-test"),
                         QStringLiteral("The game could not be started:\r\n") + program + QStringLiteral("\r\n\r\n") +
                             game->errorString(),
                         QMessageBox::Warning);
        game->deleteLater();
    });
    connect(game, &QProcess::finished, this, [this, game](int code, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit || code != 0) {
            Prompts().notify(this, QStringLiteral("Play-test"),
                             status == QProcess::CrashExit
                                 ? QStringLiteral("The game stopped unexpectedly.")
                                 : QStringLiteral("The game ended with exit status %1.").arg(code),
                             QMessageBox::Warning);
        }
        game->deleteLater();
    });
    game->start(program, args);
}
