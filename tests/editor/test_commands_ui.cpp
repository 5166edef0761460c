// The main window: menus, and every menu command with injected answers.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "canvas.h"
#include "main_window.h"
#include "map_document.h"
#include "map_file.h"
#include "properties_dialog.h"
#include "source_view.h"
#include "ui_test_support.h"

namespace {

// Finds the first action with that object name anywhere under the window, or nullptr if there is
// none. Because the two Clear items share mnuClear, this would only ever return one of them.
QAction* Item(MDIForm1& w, const char* name) { return w.findChild<QAction*>(QString::fromLatin1(name)); }

// Reads the whole file as raw bytes; a missing file gives an empty string. encodeName turns the Qt
// path into the local 8-bit form that std::ifstream accepts.
std::string FileBytes(const QString& path) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Colour at the middle of cell (x, y)'s marker, without the alpha byte.
QRgb MarkerAt(const Form1* canvas, int x, int y) { return canvas->picture().pixel(x * 16 + 8, y * 16 + 8) & 0xFFFFFF; }

// (caption, object name) of every item of a menu, separators as "-".
QList<QPair<QString, QString>> Items(QMenu* menu) {
    // Separators have no caption, so a "-" lets a list literal show where they sit.
    QList<QPair<QString, QString>> out;
    for (QAction* a : menu->actions())
        out.append({a->isSeparator() ? QStringLiteral("-") : a->text(), a->objectName()});
    return out;
}

}  // namespace

// Each slot gets a fresh global document, fake prompts and main window. The one temporary folder
// lives as long as the test object, so files written by earlier slots are still there. Each slot
// uses its own file names.
class CommandTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakePrompts> prompts;
    std::unique_ptr<MDIForm1> window;
    // Created once for the whole object and deleted with everything in it when the object is
    // destroyed.
    QTemporaryDir tmp;

private slots:
    // The prompts are created before the window and destroyed after it, so every prompt the window
    // raises goes to the fakes.
    void init() {
        mapDoc = MapDocument{};
        prompts = std::make_unique<ScopedFakePrompts>();
        window = std::make_unique<MDIForm1>();
        window->show();
    }
    void cleanup() {
        window.reset();
        prompts.reset();
    }

    void mainWindowAndMenus() {
        QCOMPARE(window->windowTitle(), QStringLiteral("Durur Tilvano"));
        QCOMPARE(window->mdiArea()->background().color(), QColor(64, 64, 64));
        QCOMPARE(window->mdiArea()->subWindowList().size(), 1);
        // This is the size of the MDI area when the window is shown at its starting size.
        QCOMPARE(window->mdiArea()->size(), QSize(596, 487));

        const QList<QAction*> top = window->menuBar()->actions();
        QStringList captions, names;
        for (QAction* a : top) {
            captions << a->text();
            // This assumes every top-level item opens a menu; a plain action would make menu()
            // null here.
            names << a->menu()->objectName();
        }
        QCOMPARE(captions, QStringList({"File", "Edit", "View", "Map", "Help"}));
        QCOMPARE(names, QStringList({"mnuFile", "mnuEdit", "mnuView", "mnuMap", "mnuHelp"}));

        // The original items keep their captions, names and order; the new
        // ones sit between them.
        using P = QPair<QString, QString>;
        // "Open Recent" is the submenu's own action, which has no object name.
        QCOMPARE(Items(top[0]->menu()), (QList<P>{{"New...", "mnuNew"},
                                                  {"-", "mnuSep1"},
                                                  {"Load...", "mnuLoad"},
                                                  {"Open Recent", ""},
                                                  {"Save...", "mnuSave"},
                                                  {"Save As...", "mnuSaveAs"},
                                                  {"-", "mnuSep7"},
                                                  {"Export Pack...", "mnuExportPack"},
                                                  {"-", "mnuSep2"},
                                                  {"Exit", "mnuExit"}}));
        // The two Clear items share one object name and are told apart by the index passed to
        // mnuClear_Click or clearItem.
        QCOMPARE(Items(top[3]->menu()), (QList<P>{{"Properties...", "mnuSize"},
                                                  {"View Source...", "mnuInfo"},
                                                  {"Resize Edges...", "mnuResize"},
                                                  {"-", "mnuSep3"},
                                                  {"Clear (Empty Space)", "mnuClear"},
                                                  {"Clear (Solid Wall)", "mnuClear"},
                                                  {"-", "mnuSep5"},
                                                  {"Check Level...", "mnuCheck"},
                                                  {"Play-test", "mnuPlayTest"},
                                                  {"Prove Level...", "mnuProve"}}));
        QCOMPARE(Items(top[4]->menu()), (QList<P>{{"About...", "mnuAbout"}}));
        const QStringList palette = {"0 - Empty Space",           "1 - Solid Wall",       "2 - Fuel Platform (Left)",
                                     "3 - Fuel Platform (Right)", "4 - Player Entry",     "5 - Player Exit",
                                     "6 - Enemy (Horizontal)",    "7 - Enemy (Vertical)", "8 - Player Extra Life",
                                     "9 - Player Exit Key"};
        // The first ten Edit actions are the palette, and the "index" property is the tile number.
        // Qt::Key_0 to Key_9 are consecutive, so Key_0 + i is digit i. At start only tile 1 is
        // checked.
        const QList<QAction*> tiles = window->editMenu()->actions().mid(0, 10);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(tiles[i]->text(), palette[i]);
            QCOMPARE(tiles[i]->objectName(), QStringLiteral("mnuTile"));
            QCOMPARE(tiles[i]->property("index").toInt(), i);
            QCOMPARE(tiles[i]->isChecked(), i == 1);
            QCOMPARE(tiles[i]->shortcut(), QKeySequence(Qt::Key_0 + i));
        }
        // and a separator, Undo, Redo, a separator and the six selection commands
        QCOMPARE(window->editMenu()->actions().size(), 20);
        // No access keys anywhere; the keyboard shortcuts of the common commands.
        for (QAction* menu : top) {
            // The top-level action is prepended so that its own caption is also checked for '&'.
            QList<QAction*> all = menu->menu()->actions();
            all.prepend(menu);
            for (QAction* a : all) QVERIFY2(!a->text().contains('&'), qPrintable(a->text()));
        }
        const QList<QPair<const char*, QKeySequence>> keys = {
            {"mnuNew", QKeySequence(Qt::CTRL | Qt::Key_N)},
            {"mnuLoad", QKeySequence(Qt::CTRL | Qt::Key_O)},
            {"mnuSave", QKeySequence(Qt::CTRL | Qt::Key_S)},
            {"mnuSaveAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
            {"mnuExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
            {"mnuUndo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
            {"mnuRedo", QKeySequence(Qt::CTRL | Qt::Key_Y)},
            {"mnuPlayTest", QKeySequence(Qt::Key_F5)},
            {"mnuZoomIn", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
            {"mnuZoomOut", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
            {"mnuZoomReset", QKeySequence(Qt::CTRL | Qt::Key_0)}};
        // shortcuts() is used rather than shortcut() because an action may carry more than one
        // binding. Redo is checked below for its second one.
        for (const auto& [name, key] : keys) {
            QAction* a = Item(*window, name);
            QVERIFY2(a, name);
            QVERIFY2(a->shortcuts().contains(key), name);
        }
        QVERIFY(Item(*window, "mnuRedo")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    }

    void chooseTileMovesTheCheckMark() {
        window->tileItem(5)->trigger();
        QCOMPARE(mapDoc.currentTile, int16_t(5));
        for (int i = 0; i < 10; ++i) QCOMPARE(window->tileItem(i)->isChecked(), i == 5);
        // The palette items act as an exclusive group: triggering the checked item again leaves it
        // checked.
        window->tileItem(5)->trigger();  // choosing the checked item keeps it checked
        QVERIFY(window->tileItem(5)->isChecked());
        // The right-click pop-up is the same menu, so its items run the same command.
        window->editMenu()->actions().at(8)->trigger();
        QCOMPARE(mapDoc.currentTile, int16_t(8));
    }

    void newAnsweredNoDoesNothing() {
        mapDoc.mapTiles[3][3] = 7;
        // No answer is queued, so the fake question is answered No and the document stays as it
        // was.
        window->mnuNew_Click();
        QCOMPARE(prompts->asked.size(), 1);
        QCOMPARE(prompts->asked[0].title, QStringLiteral("New"));
        QCOMPARE(prompts->asked[0].text, QStringLiteral("Creating a new map will discard any unsaved\r\n"
                                                        "changes made to the current map. Continue?"));
        QCOMPARE(mapDoc.mapTiles[3][3], int16_t(7));
    }

    void newThenCancelStillEmptiesTheGrid() {
        mapDoc.mapTiles[3][3] = 7;
        // Column 100 lies beyond the cells that New empties. It survives, along with the width of
        // 20.
        mapDoc.mapTiles[100][4] = 7;
        mapDoc.mapWidth = 20;
        prompts->answers = {Answer::Yes};
        bool sawProperties = false;
        // The callback runs once the next modal dialog is open. Clicking a button inside it is
        // what lets mnuNew_Click return.
        OnNextModal([&](QDialog* d) {
            auto* form2 = qobject_cast<Form2*>(d);
            sawProperties = form2 != nullptr;
            // New opens with the current properties, not the start-up ones.
            if (form2) QCOMPARE(form2->Label2[Form2::kWidth]->text(), QStringLiteral("20"));
            // Command1 is Cancel. The grid has already been emptied by then, but the properties
            // are left as they were.
            d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        });
        window->mnuNew_Click();
        QVERIFY(sawProperties);
        QCOMPARE(mapDoc.mapTiles[3][3], int16_t(0));
        QCOMPARE(mapDoc.mapTiles[100][4], int16_t(7));
        QCOMPARE(mapDoc.mapWidth, int16_t(20));
        // A black marker at (3, 3) shows that the canvas was redrawn after the grid was emptied.
        QCOMPARE(MarkerAt(window->canvas(), 3, 3), QRgb(0));
    }

    void newThenOkAppliesTheProperties() {
        prompts->answers = {Answer::Yes};
        mapDoc.mapTiles[1][1] = 9;
        OnNextModal([](QDialog* d) {
            auto* form2 = qobject_cast<Form2*>(d);
            // Command2 is OK. A width of 30 moves the grid's right edge to 30 * 16 = 480, which is
            // the grey pixel checked below.
            form2->HScroll1[Form2::kWidth]->setValue(30);
            form2->Command2->click();
        });
        window->mnuNew_Click();
        QCOMPARE(mapDoc.mapWidth, int16_t(30));
        QCOMPARE(mapDoc.mapTiles[1][1], int16_t(0));
        QCOMPARE(window->canvas()->picture().pixel(480, 0) & 0xFFFFFF, QRgb(0x404040));
    }

    void loadReadsTheChosenFileAndRedraws() {
        const QString path = tmp.filePath(QStringLiteral("load.map"));
        {
            std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
            // The file supplies only the first row of cells, ten values with a trailing space.
            // Every other cell keeps its value from before, as (5, 5) shows.
            out << "10 10\r\n0.0050\r\nLoaded\r\nt_cave\r\nb_cave\r\ne_rock\r\n0 2\r\n30 40\r\n"
                << "4 1 1 1 1 1 1 1 1 5 \r\n";
        }
        mapDoc.mapTiles[5][5] = 9;  // not supplied by the file: kept
        prompts->files = {path};
        window->mnuLoad_Click();
        QCOMPARE(mapDoc.mapWidth, int16_t(10));
        QCOMPARE(mapDoc.mapTitle, std::string("Loaded"));
        QCOMPARE(mapDoc.mapTiles[0][0], int16_t(4));
        QCOMPARE(mapDoc.mapTiles[9][0], int16_t(5));
        QCOMPARE(mapDoc.mapTiles[5][5], int16_t(9));
        // Tile 4 draws green and tile 9 white, so both the loaded cell and the kept cell are
        // redrawn.
        QCOMPARE(MarkerAt(window->canvas(), 0, 0), QRgb(0x00FF00));
        QCOMPARE(MarkerAt(window->canvas(), 5, 5), QRgb(0xFFFFFF));
        // With width 10 the grid ends at x = 160. Pixel 165, once inside the old 16-wide grid,
        // must now be background.
        QCOMPARE(window->canvas()->picture().pixel(10 * 16 + 5, 0) & 0xFFFFFF, QRgb(0));  // old width gone
        QCOMPARE(prompts->asked.size(), 0);                                               // Load never asks

        // This records how Load called the file dialog: its owner, kind, title, filters, starting
        // folder and default extension.
        const FileDialogRequest& r = prompts->fileRequests.first();
        QCOMPARE(r.owner, window.get());
        QCOMPARE(r.kind, 1);
        QCOMPARE(r.title, QStringLiteral("Load"));
        QCOMPARE(r.filters.size(), 1);
        QCOMPARE(r.filters[0].caption, QStringLiteral("All Files (*.*)"));
        QCOMPARE(r.initialFolder, ProgramFolder());
        QCOMPARE(r.defaultExtension, QString());
    }

    void loadCancelledLeavesDocumentAndCanvas() {
        mapDoc.mapTiles[2][2] = 5;
        const QImage before = window->canvas()->picture();
        // No file is queued, so the dialog counts as cancelled. Both the cells and the exact
        // picture must stay unchanged.
        window->mnuLoad_Click();
        QCOMPARE(mapDoc.mapTiles[2][2], int16_t(5));
        QVERIFY(window->canvas()->picture() == before);
    }

    void loadOfAnUnreadableFileRedrawsTheUnchangedDocument() {
        mapDoc.mapTiles[2][2] = 5;
        prompts->files = {tmp.filePath(QStringLiteral("missing.map"))};
        // The named file does not exist. The width stays at its default of 16, and the redraw
        // still shows the red marker at (2, 2).
        window->mnuLoad_Click();
        QCOMPARE(mapDoc.mapWidth, int16_t(16));
        QCOMPARE(MarkerAt(window->canvas(), 2, 2), QRgb(0xFF0000));
    }

    void saveWritesTheChosenFile() {
        const QString path = tmp.filePath(QStringLiteral("saved.map"));
        mapDoc.mapTiles[0][0] = 4;
        prompts->files = {path};
        window->mnuSave_Click();
        // The written file must equal BuildSaveText() of the global document byte for byte.
        QCOMPARE(FileBytes(path), BuildSaveText());
        QCOMPARE(prompts->notes.size(), 0);  // no message on success
        const FileDialogRequest& r = prompts->fileRequests.first();
        QCOMPARE(r.kind, 2);
        QCOMPARE(r.title, QStringLiteral("Save"));
        QCOMPARE(r.filters.size(), 2);
        QCOMPARE(r.filters[0].caption, QStringLiteral("Map Data File (*.map)"));
        QCOMPARE(r.filters[0].pattern, QStringLiteral("*.map"));
        QCOMPARE(r.filters[1].caption, QStringLiteral("All Files (*.*)"));
        QCOMPARE(r.initialFolder, ProgramFolder());
        QCOMPARE(r.defaultExtension, QStringLiteral("map"));
    }

    void cancelledSaveWritesNothing() {
        const QString old = QDir::currentPath();
        // The current folder is moved into the temporary one and a file is placed there first. A
        // cancelled save that still wrote a default-named file would then show up as a changed or
        // added file.
        QVERIFY(QDir::setCurrent(tmp.path()));
        const QString existing = tmp.filePath(QStringLiteral("untitled.map"));
        {
            std::ofstream out(QFile::encodeName(existing).toStdString(), std::ios::binary);
            out << "keep me";
        }
        const QStringList filesBefore = QDir(tmp.path()).entryList(QDir::Files);
        window->mnuSave_Click();
        // The old folder is restored before any check. A failing QCOMPARE returns from the slot,
        // which would otherwise leave the process in the temporary folder.
        QDir::setCurrent(old);
        QCOMPARE(prompts->fileRequests.size(), 1);
        QCOMPARE(FileBytes(existing), std::string("keep me"));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), filesBefore);
        QCOMPARE(prompts->notes.size(), 0);
    }

    void aHundredByHundredMapScrollsToEveryCell() {
        window->resize(1280, 800);
        mapDoc.mapWidth = 100;
        mapDoc.mapHeight = 100;
        // 100 cells of 16 pixels make a 1600 x 1600 canvas. processEvents lets the scroll area
        // take in the new size before its bars are read.
        window->canvas()->Redraw();
        QApplication::processEvents();
        QScrollArea* scroll = window->canvasScroll();
        QVERIFY(scroll);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
        // Scroll bars: the far corner cell comes into view.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
        // Cell (99, 99) starts at pixel 1584. It must lie wholly inside the viewport once both
        // bars are at their maximum.
        const QRect corner(99 * 16, 99 * 16, 16, 16);
        const QRect shown(window->canvas()->mapTo(scroll->viewport(), corner.topLeft()), corner.size());
        QVERIFY2(scroll->viewport()->rect().contains(shown), "cell (99, 99) is not visible");
        // The mouse wheel over the canvas scrolls back up.
        const int before = scroll->verticalScrollBar()->value();
        // An angle delta of +120 on y is one wheel notch away from the user, which scrolls the
        // view up.
        QWheelEvent wheel(QPointF(20, 20), window->canvas()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->canvas(), &wheel);
        QVERIFY(scroll->verticalScrollBar()->value() < before);
    }

    // An endless device is refused before anything is read, with one message.
    void loadOfAnEndlessDeviceIsRefusedWithAMessage() {
        // /dev/zero never ends. Load must refuse it as a non-regular file rather than read it, and
        // must leave the default width of 16.
        prompts->files = {QStringLiteral("/dev/zero")};
        window->mnuLoad_Click();
        QCOMPARE(prompts->notes.size(), 1);
        QCOMPARE(prompts->notes[0].title, QStringLiteral("Load"));
        QVERIFY(prompts->notes[0].text.contains(QStringLiteral("not a regular file")));
        QCOMPARE(mapDoc.mapWidth, int16_t(16));
    }

    void loadWarnsOnceAboutNamesTheGameWouldSplit() {
        const QString path = tmp.filePath(QStringLiteral("blank.map"));
        {
            std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
            // The title "The Pit" and the background "b cave" contain spaces, but "t_cave" does
            // not. The warning quotes only the two that do.
            out << "10 10\r\n0.0050\r\nThe Pit\r\nt_cave\r\nb cave\r\ne_rock\r\n0 2\r\n30 40\r\n";
        }
        prompts->files = {path};
        window->mnuLoad_Click();
        QCOMPARE(mapDoc.mapTitle, std::string("The Pit"));  // loaded as it stands
        QCOMPARE(prompts->notes.size(), 1);
        QCOMPARE(prompts->notes[0].title, QStringLiteral("Load"));
        QCOMPARE(prompts->notes[0].icon, QMessageBox::Warning);
        QVERIFY(prompts->notes[0].text.contains(QStringLiteral("\"The Pit\"")));
        QVERIFY(prompts->notes[0].text.contains(QStringLiteral("\"b cave\"")));
        QVERIFY(!prompts->notes[0].text.contains(QStringLiteral("t_cave")));

        const QString fine = tmp.filePath(QStringLiteral("fine.map"));
        {
            std::ofstream out(QFile::encodeName(fine).toStdString(), std::ios::binary);
            out << "10 1\r\n0.0050\r\nFine\r\nt_cave\r\nb_cave\r\ne_rock\r\n0 2\r\n30 40\r\n"
                << "0 0 0 0 0 0 0 0 0 0 \r\n";
        }
        prompts->files = {fine};
        window->mnuLoad_Click();  // one-word names, every row there: no warning
        QCOMPARE(mapDoc.mapTitle, std::string("Fine"));
        // The count stays at one, so loading the second file added no new note.
        QCOMPARE(prompts->notes.size(), 1);
    }

    void failedSaveNamesPathAndReasonAndKeepsTheDocument() {
        // The folders on this path do not exist, so opening the file fails. The note must carry
        // both the path and the system's reason text.
        const QString path = tmp.filePath(QStringLiteral("no/such/folder/x.map"));
        mapDoc.mapTiles[7][7] = 3;
        const MapDocument before = mapDoc;
        prompts->files = {path};
        window->mnuSave_Click();
        QCOMPARE(prompts->notes.size(), 1);
        QCOMPARE(prompts->notes[0].title, QStringLiteral("Save"));
        QVERIFY(prompts->notes[0].text.contains(path));
        QVERIFY(prompts->notes[0].text.contains(QStringLiteral("No such file or directory")));
        QCOMPARE(prompts->notes[0].icon, QMessageBox::Warning);
        // memcmp over the whole cell array compares every cell, including those beyond the current
        // map size.
        QCOMPARE(std::memcmp(before.mapTiles, mapDoc.mapTiles, sizeof before.mapTiles), 0);
        QCOMPARE(mapDoc.mapTitle, before.mapTitle);
    }

    void exitAsksAndClosesOnYesOnly() {
        // The first call has no queued answer, so it is answered No and the window stays visible.
        // Only the Yes closes it.
        window->mnuExit_Click();
        QCOMPARE(prompts->asked.last().title, QStringLiteral("Exit"));
        QCOMPARE(prompts->asked.last().text, QStringLiteral("Are you sure you want to exit?"));
        QVERIFY(window->isVisible());
        prompts->answers = {Answer::Yes};
        window->mnuExit_Click();
        QVERIFY(!window->isVisible());
    }

    void clearAsksAndFillsCells0To99() {
        mapDoc.mapTiles[100][100] = 4;
        mapDoc.mapTiles[3][3] = 4;
        // This is called directly with index 1 and answered No; the later calls trigger the menu
        // items instead. Only indices 0 to 99 on each axis are filled, so row and column 100 stay
        // as they were.
        window->mnuClear_Click(1);  // answered No
        QCOMPARE(prompts->asked.last().title, QStringLiteral("Clear"));
        QCOMPARE(prompts->asked.last().text, QStringLiteral("Are you sure you want to clear the entire map?"));
        QCOMPARE(mapDoc.mapTiles[3][3], int16_t(4));

        prompts->answers = {Answer::Yes};
        window->clearItem(1)->trigger();
        QCOMPARE(mapDoc.mapTiles[3][3], int16_t(1));
        QCOMPARE(mapDoc.mapTiles[99][99], int16_t(1));
        QCOMPARE(mapDoc.mapTiles[100][100], int16_t(4));
        QCOMPARE(mapDoc.mapTiles[100][0], int16_t(0));
        // (15, 11) is the last cell of the 16 x 12 map. Its wall marker must differ from the grey
        // 0x404040 used for grid lines.
        QCOMPARE(MarkerAt(window->canvas(), 15, 11), QRgb(0x9A9AA6));  // walls unlike the grid lines

        prompts->answers = {Answer::Yes};
        window->clearItem(0)->trigger();
        QCOMPARE(mapDoc.mapTiles[3][3], int16_t(0));
        QCOMPARE(mapDoc.mapTiles[100][100], int16_t(4));
    }

    void propertiesAndSourceOpenModallyFromTheMenu() {
        QString estimate;
        OnNextModal([&](QDialog* d) {
            auto* form3 = qobject_cast<Form3*>(d);
            QVERIFY(form3);
            estimate = form3->Label2->text();
            form3->Command1->click();
        });
        Item(*window, "mnuInfo")->trigger();
        // This is the estimate that View Source shows for the default start-up document.
        QCOMPARE(estimate, QStringLiteral("Estimated filesize: 468 bytes"));

        bool modal = false;
        OnNextModal([&](QDialog* d) {
            // Both conditions must hold: the dialog is modal, and it is the properties dialog.
            modal = d->isModal() && qobject_cast<Form2*>(d);
            qobject_cast<Form2*>(d)->HScroll1[Form2::kHeight]->setValue(50);
            qobject_cast<Form2*>(d)->Command2->click();
        });
        Item(*window, "mnuSize")->trigger();
        QVERIFY(modal);
        QCOMPARE(mapDoc.mapHeight, int16_t(50));
    }

    void aboutShowsFourLines() {
        Item(*window, "mnuAbout")->trigger();
        QCOMPARE(prompts->notes.size(), 1);
        QCOMPARE(prompts->notes[0].title, QStringLiteral("About"));
        // The About text must split on '\n' into exactly four lines. The third line is not
        // checked.
        const QStringList lines = prompts->notes[0].text.split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("Durur Tilvano"));
        QVERIFY(lines[1].startsWith(QStringLiteral("Copyright")));
        QVERIFY(lines[3].contains(QStringLiteral("1.0.0")));
    }
};

// Runs every slot of CommandTest and returns QTest's result, which is non-zero if any test failed.
int RunCommandTests(int argc, char** argv) {
    CommandTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_commands_ui.moc"
