#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>

#include "canvas.h"
#include "level_check.h"
#include "editor_prompts.h"
#include "map_document.h"
#include "map_file.h"
#include "properties_dialog.h"
#include "source_view.h"
#include "ui_style.h"

#ifndef TUK_EDITOR_VERSION
#define TUK_EDITOR_VERSION "unknown"
#endif

namespace {

const QList<FileFilter> kAllFiles = {{QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
const QList<FileFilter> kMapFiles = {{QStringLiteral("Map Data File (*.map)"), QStringLiteral("*.map")},
                                     {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};

QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void AddSeparator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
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
    setWindowTitle(QStringLiteral("Durur Tilvano"));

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
    canvasWindow_->resize(Tw(8940) * 3 / 4, Tw(7305) * 3 / 4);
    canvasWindow_->move(0, 0);
    // The window's caption is the canvas's caption (" QORB", the hover text).
    canvasWindow_->setWindowTitle(form1_->windowTitle());
    connect(form1_, &QWidget::windowTitleChanged, canvasWindow_, &QWidget::setWindowTitle);
    form1_->DrawGrid(mapDoc.mapWidth, mapDoc.mapHeight);
    canvasWindow_->show();

    // Client area of 8940 x 7305 twips below the menu bar, centred on screen.
    resize(Tw(8940), Tw(7305) + menuBar()->sizeHint().height());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    connect(AddItem(file, "mnuNew", QStringLiteral("New...")), &QAction::triggered, this, &MainWindow::mnuNew_Click);
    AddSeparator(file, "mnuSep1");
    connect(AddItem(file, "mnuLoad", QStringLiteral("Load...")), &QAction::triggered, this, &MainWindow::mnuLoad_Click);
    connect(AddItem(file, "mnuSave", QStringLiteral("Save...")), &QAction::triggered, this, &MainWindow::mnuSave_Click);
    AddSeparator(file, "mnuSep2");
    connect(AddItem(file, "mnuExit", QStringLiteral("Exit")), &QAction::triggered, this, &MainWindow::mnuExit_Click);

    mnuEdit_ = bar->addMenu(QStringLiteral("Edit"));
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    for (int i = 0; i < 10; ++i) {
        const QString caption = QString::number(i) + QStringLiteral(" - ") + QString::fromStdString(TileName(i));
        QAction* item = AddItem(mnuEdit_, "mnuTile", caption);
        item->setProperty("index", i);
        item->setCheckable(true);
        item->setChecked(i == 1);
        connect(item, &QAction::triggered, this, [this, i] { mnuTile_Click(i); });
        mnuTile_[i] = item;
    }

    QMenu* map = bar->addMenu(QStringLiteral("Map"));
    map->setObjectName(QStringLiteral("mnuMap"));
    connect(AddItem(map, "mnuSize", QStringLiteral("Properties...")), &QAction::triggered, this,
            &MainWindow::mnuSize_Click);
    connect(AddItem(map, "mnuInfo", QStringLiteral("View Source...")), &QAction::triggered, this,
            &MainWindow::mnuInfo_Click);
    AddSeparator(map, "mnuSep3");
    const QString clearCaptions[2] = {QStringLiteral("Clear (Empty Space)"), QStringLiteral("Clear (Solid Wall)")};
    for (int i = 0; i < 2; ++i) {
        QAction* item = AddItem(map, "mnuClear", clearCaptions[i]);
        item->setProperty("index", i);
        connect(item, &QAction::triggered, this, [this, i] { mnuClear_Click(i); });
        mnuClear_[i] = item;
    }

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(AddItem(help, "mnuAbout", QStringLiteral("About...")), &QAction::triggered, this,
            &MainWindow::mnuAbout_Click);
}

bool MainWindow::editProperties() {
    PropertiesDialog properties(nullptr, this);
    if (properties.exec() != QDialog::Accepted) return false;
    ApplyProperties(properties.values(), mapDoc);
    form1_->Redraw();
    return true;
}

void MainWindow::FillMap(int code) {
    FillMapGrid(code);
    form1_->Redraw();
}

void MainWindow::OpenMapFile(const QString& path) {
    const ReadResult read = ReadMapFile(QFile::encodeName(path).toStdString());
    form1_->Redraw();
    if (read.stoppedAtLongLine)
        Prompts().notify(this, QStringLiteral("Load"), FromBytes(read.message), QMessageBox::Warning);
    const QString names = NameProblemText(PropertiesOf(mapDoc));
    if (!names.isEmpty()) {
        Prompts().notify(this, QStringLiteral("Load"),
                         names + QStringLiteral("Correct them in Map > Properties... before saving."),
                         QMessageBox::Warning);
    }
}

void MainWindow::mnuNew_Click() {
    const Answer answer = Prompts().askYesNo(this, QStringLiteral("New"),
                                             QStringLiteral("Creating a new map will discard any unsaved\r\n"
                                                            "changes made to the current map. Continue?"));
    if (answer != Answer::Yes) return;
    editProperties();
    // Whichever button closed the dialog, New always empties the grid.
    FillMap(0);
}

void MainWindow::mnuLoad_Click() {
    const QString path = ShowFileDialog(this, 1, QStringLiteral("Load"), QString(), kAllFiles, ProgramFolder(),
                                        QString());
    if (path.isEmpty()) return;
    OpenMapFile(path);
}

void MainWindow::mnuSave_Click() {
    const QString path = ShowFileDialog(this, 2, QStringLiteral("Save"), QString(), kMapFiles, ProgramFolder(),
                                        QStringLiteral("map"));
    // Cancel means the user does not want the map written anywhere.
    if (path.isEmpty()) return;
    const SaveResult result = SaveMapFile(QFile::encodeName(path).toStdString());
    if (!result.ok) {
        Prompts().notify(this, QStringLiteral("Save"),
                         QStringLiteral("The map could not be saved to\r\n") + path + QStringLiteral("\r\n\r\n") +
                             QString::fromLocal8Bit(result.reason.c_str()),
                         QMessageBox::Warning);
    }
}

void MainWindow::mnuExit_Click() {
    if (Prompts().askYesNo(this, QStringLiteral("Exit"), QStringLiteral("Are you sure you want to exit?")) !=
        Answer::Yes)
        return;
    close();
    QCoreApplication::quit();
}

void MainWindow::mnuTile_Click(int index) {
    for (QAction* item : mnuTile_) item->setChecked(false);
    mnuTile_[index]->setChecked(true);
    mapDoc.currentTile = static_cast<int16_t>(index);
}

void MainWindow::mnuClear_Click(int index) {
    if (Prompts().askYesNo(this, QStringLiteral("Clear"),
                           QStringLiteral("Are you sure you want to clear the entire map?")) != Answer::Yes)
        return;
    FillMap(index);
}

void MainWindow::mnuSize_Click() { editProperties(); }

void MainWindow::mnuInfo_Click() {
    SourceView source(this);
    source.exec();
}

void MainWindow::mnuAbout_Click() {
    Prompts().notify(this, QStringLiteral("About"), AboutText(), QMessageBox::Information);
}
