// Getting around a large map and working on parts of it: panning, arrow and
// sideways scrolling, fitting the map, Escape, the eyedropper's way back,
// the Check Level dock, the selection commands, the play-test loop and what
// the window remembers.
#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <fstream>
#include <memory>

#include "canvas.h"
#include "editor_settings.h"
#include "main_window.h"
#include "map_document.h"
#include "ui_test_support.h"

namespace {

// Sends a left-button press at the cell's centre with the given modifiers, then a release with
// none. sendEvent delivers both at once, so the canvas has handled the click before the next line
// runs.
void Click(QWidget* canvas, int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPoint at = CellCentre(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, mods);
    QApplication::sendEvent(canvas, &press);
    Release(canvas, at, Qt::LeftButton, Qt::NoButton);
}

// Presses at the centre of the from cell, makes one move straight to the centre of the to cell and
// releases there. The canvas therefore sees a single move event, with nothing for the cells in
// between.
void Drag(QWidget* canvas, Cell from, Cell to) {
    Press(canvas, CellCentre(from.x, from.y), Qt::LeftButton, Qt::LeftButton);
    Move(canvas, CellCentre(to.x, to.y), Qt::LeftButton);
    Release(canvas, CellCentre(to.x, to.y), Qt::LeftButton, Qt::NoButton);
}

// The grid's codes, hidden cells too, so a test can tell any change.
std::vector<int16_t> Grid() {
    // The outer loop runs over mapTiles' first index, the x of mapTiles[x][y], so the codes come
    // out column by column. Two snapshots compare equal only when the sizes and every code match.
    std::vector<int16_t> g;
    for (auto& column : mapDoc.mapTiles)
        for (int16_t c : column) g.push_back(c);
    return g;
}

// The inner block closes the ofstream, so the text is on disk before the permissions are set.
// Owner read, write and execute let the file be started as a program.
void WriteScript(const QString& path, const std::string& text) {
    {
        // Binary mode keeps the script's "\n" line ends as they are.
        std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
        out << text;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

// QtTest calls init before each slot and cleanup after it, so every test gets a new MainWindow
// over a reset global mapDoc. Only tmp lives as long as the object and is shared by all slots.
class NavigationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakePrompts> prompts;
    // Owned here so that cleanup can destroy it before the fake prompts go.
    std::unique_ptr<MainWindow> window;
    MapCanvas* canvas = nullptr;
    // The canvas scroll area's bars, fetched again in init for each new window.
    QScrollBar* h = nullptr;
    QScrollBar* v = nullptr;
    // One temporary directory for the object's whole life, where the play-test script and its log
    // are written.
    QTemporaryDir tmp;

    // At 100 by 100 cells the map is larger than the 900 by 700 window, so both scroll bars get a
    // range. Redraw followed by processEvents lets those ranges settle before a test sets bar
    // values.
    void bigMap() {
        mapDoc.mapWidth = 100;
        mapDoc.mapHeight = 100;
        canvas->Redraw();
        QApplication::processEvents();
    }

private slots:
    // mapDoc is reset before the window is made, so the window starts from an empty document.
    // Waiting for activation lets the later key events reach the canvas.
    void init() {
        mapDoc = MapDocument{};
        prompts = std::make_unique<ScopedFakePrompts>();
        window = std::make_unique<MainWindow>();
        window->resize(900, 700);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        canvas = window->canvas();
        h = window->canvasScroll()->horizontalScrollBar();
        v = window->canvasScroll()->verticalScrollBar();
    }
    // The window goes first, while the fake prompts it may use are still in place.
    void cleanup() {
        window.reset();
        prompts.reset();
    }

    void panningAndScrollingMoveTheViewNotTheMap() {
        bigMap();
        const std::vector<int16_t> before = Grid();
        // Starting both bars at 200 leaves room to pan in either direction without hitting an end.
        h->setValue(200);
        v->setValue(200);
        // The middle button drags the map along with the mouse.
        const QPoint at(400, 400);
        Press(canvas, at, Qt::MiddleButton, Qt::MiddleButton);
        // The mouse moves by (-100, -40) and the bars move the other way, so the map follows the
        // mouse: h goes from 200 to 300 and v from 200 to 240.
        Move(canvas, at - QPoint(100, 40), Qt::MiddleButton);
        Release(canvas, at - QPoint(100, 40), Qt::MiddleButton, Qt::NoButton);
        QCOMPARE(h->value(), 300);
        QCOMPARE(v->value(), 240);
        // So does the left button while Space is held.
        QTest::keyPress(canvas, Qt::Key_Space);
        Press(canvas, at, Qt::LeftButton, Qt::LeftButton);
        Move(canvas, at + QPoint(50, 60), Qt::LeftButton);
        Release(canvas, at + QPoint(50, 60), Qt::LeftButton, Qt::NoButton);
        QTest::keyRelease(canvas, Qt::Key_Space);
        QCOMPARE(h->value(), 250);
        QCOMPARE(v->value(), 180);
        // Neither kind of pan touched a cell or pushed an undo step.
        QVERIFY(Grid() == before);
        QCOMPARE(window->undoStack()->count(), 0);
        // Arrow keys step the bars.
        QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(canvas, Qt::Key_Down);
        // Each arrow key moves its bar by that bar's own singleStep. The opposite arrows then
        // bring both bars back to 250 and 180.
        QCOMPARE(h->value(), 250 + h->singleStep());
        QCOMPARE(v->value(), 180 + v->singleStep());
        QTest::keyClick(canvas, Qt::Key_Left);
        QTest::keyClick(canvas, Qt::Key_Up);
        QCOMPARE(h->value(), 250);
        QCOMPARE(v->value(), 180);
        // Shift+wheel scrolls sideways only.
        QWheelEvent wheel(QPointF(20, 20), canvas->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        QVERIFY(h->value() > 250);
        QCOMPARE(v->value(), 180);
    }

    void fitMapShowsTheWholeMap() {
        bigMap();
        window->findChild<QAction*>(QStringLiteral("mnuZoomFit"))->trigger();
        QApplication::processEvents();
        const QSize view = window->canvasScroll()->viewport()->size();
        // The canvas's sizeHint, its whole drawn size, must fit in the viewport. For a 100 by 100
        // map that takes a zoom below 100%.
        QVERIFY(canvas->sizeHint().width() <= view.width());
        QVERIFY(canvas->sizeHint().height() <= view.height());
        QVERIFY(canvas->zoomPercent() < 100);
        // One step in from there is the next larger zoom step.
        const int fitted = canvas->zoomPercent();
        window->findChild<QAction*>(QStringLiteral("mnuZoomIn"))->trigger();
        QVERIFY(canvas->zoomPercent() > fitted);
        QVERIFY(MapCanvas::ZoomSteps().end() !=
                std::find(MapCanvas::ZoomSteps().begin(), MapCanvas::ZoomSteps().end(), canvas->zoomPercent()));
    }

    void escapeCancelsALineOrRectangleBeingDragged() {
        // The same drag is cancelled with each of the three shape tools: press on (2, 2), move to
        // (8, 6), then Escape before the release.
        for (Tool tool : {Tool::Line, Tool::Rectangle, Tool::FilledRectangle}) {
            window->toolAction(tool)->trigger();
            Press(canvas, CellCentre(2, 2), Qt::LeftButton, Qt::LeftButton);
            Move(canvas, CellCentre(8, 6), Qt::LeftButton);
            QTest::keyClick(canvas, Qt::Key_Escape);
            Release(canvas, CellCentre(8, 6), Qt::LeftButton, Qt::NoButton);
            // mapTiles is indexed [x][y]. Neither end of the dragged shape may have been drawn.
            QCOMPARE(mapDoc.mapTiles[2][2], int16_t(0));
            QCOMPARE(mapDoc.mapTiles[8][6], int16_t(0));
        }
        // None of the three cancelled drags left an undo step.
        QCOMPARE(window->undoStack()->count(), 0);
        // Without Escape the same drag draws.
        Drag(canvas, {2, 2}, {8, 6});
        QCOMPARE(mapDoc.mapTiles[8][6], int16_t(1));
    }

    void eyedropperGoesBackToTheToolItWasPickedFrom() {
        mapDoc.mapTiles[4][4] = 7;
        window->toolAction(Tool::FilledRectangle)->trigger();
        // The Eyedropper is chosen after FilledRectangle, so FilledRectangle is the tool it must
        // hand back to after one pick.
        window->toolAction(Tool::Eyedropper)->trigger();
        Click(canvas, 4, 4);
        QCOMPARE(mapDoc.currentTile, int16_t(7));
        QCOMPARE(canvas->tool(), Tool::FilledRectangle);
        QVERIFY(window->toolAction(Tool::FilledRectangle)->isChecked());
        // Ctrl+click picks with any tool, and the tool stays.
        mapDoc.mapTiles[5][5] = 8;
        // A Ctrl+click while FilledRectangle is chosen takes the cell's code, 8, as the current
        // tile and does not switch away from that tool.
        Click(canvas, 5, 5, Qt::ControlModifier);
        QCOMPARE(mapDoc.currentTile, int16_t(8));
        QCOMPARE(mapDoc.mapTiles[5][5], int16_t(8));
        QCOMPARE(canvas->tool(), Tool::FilledRectangle);
    }

    void checkDockJumpsToTheCellAndFollowsEdits() {
        bigMap();
        mapDoc.mapTiles[1][1] = 4;
        mapDoc.mapTiles[3][1] = 5;
        // A key boxed in by walls far down the map.
        for (int x = 88; x <= 92; ++x)
            for (int y = 88; y <= 92; ++y) mapDoc.mapTiles[x][y] = 1;
        mapDoc.mapTiles[90][90] = 9;
        canvas->Redraw();
        // Both bars go back to the map's origin, so choosing the list entry has to scroll a long
        // way to bring (90, 90) into view.
        h->setValue(0);
        v->setValue(0);
        window->mnuCheck_Click();
        QListWidget* list = window->checkList();
        // The walled-in key is the only problem this map has.
        QCOMPARE(list->count(), 1);
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("The key at")));
        // Choosing the row highlights just that cell and scrolls the canvas so that the cell can
        // be seen.
        list->setCurrentRow(0);
        QApplication::processEvents();
        QCOMPARE(canvas->highlight(), (std::vector<Cell>{{90, 90}}));
        // A 16 by 16 square centred on the cell is mapped into viewport coordinates, and the whole
        // square must fit inside the viewport.
        const QRect cell(CellCentre(90, 90) - QPoint(8, 8), QSize(16, 16));
        const QRect shown(canvas->mapTo(window->canvasScroll()->viewport(), cell.topLeft()), cell.size());
        QVERIFY2(window->canvasScroll()->viewport()->rect().contains(shown), "cell (90, 90) is not in view");
        // Opening the box with the pencil clears the entry.
        window->tileItem(0)->trigger();
        Press(canvas, CellCentre(90, 88), Qt::LeftButton, Qt::LeftButton);
        Move(canvas, CellCentre(90, 89), Qt::LeftButton);
        Release(canvas, CellCentre(90, 89), Qt::LeftButton, Qt::NoButton);
        Press(canvas, CellCentre(90, 87), Qt::LeftButton, Qt::LeftButton);
        Release(canvas, CellCentre(90, 87), Qt::LeftButton, Qt::NoButton);
        // The dock is refreshed after the edits without being asked, ends with one line saying no
        // problems, and drops the highlight.
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("No problems found."));
        QVERIFY(canvas->highlight().empty());
    }

    void selectionCommandsAreEachOneUndoStep() {
        // A 3 x 2 block at (2, 2): 1 2 3 / 4 5 6.
        const int16_t codes[2][3] = {{1, 2, 3}, {4, 5, 6}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) mapDoc.mapTiles[2 + x][2 + y] = codes[y][x];
        canvas->Redraw();
        const std::vector<int16_t> start = Grid();
        QUndoStack* undo = window->undoStack();
        QAction* cut = window->findChild<QAction*>(QStringLiteral("mnuCut"));
        QVERIFY(!cut->isEnabled());  // nothing selected yet

        window->toolAction(Tool::Select)->trigger();
        // The drag runs from the bottom-right corner to the top-left one and still gives the
        // rectangle x 2, y 2, width 3, height 2.
        Drag(canvas, {4, 3}, {2, 2});  // any corner order
        QCOMPARE(canvas->selection(), (CellRect{2, 2, 3, 2}));
        QVERIFY(cut->isEnabled());
        QCOMPARE(undo->count(), 0);  // selecting changes nothing

        // Copy, then paste with a preview that follows the mouse.
        window->findChild<QAction*>(QStringLiteral("mnuCopy"))->trigger();
        window->findChild<QAction*>(QStringLiteral("mnuPaste"))->trigger();
        QVERIFY(canvas->pasting());
        // A move with no button pressed carries the preview. Its top-left corner follows the cell
        // under the mouse.
        Move(canvas, CellCentre(9, 6), Qt::NoButton);
        QCOMPARE(canvas->pastePosition(), (Cell{9, 6}));
        QVERIFY(Grid() == start);  // only a preview so far
        Click(canvas, 9, 6);
        QVERIFY(!canvas->pasting());
        // Placed at (9, 6), the block's first code, 1, lands at (9, 6) and its last, 6, at (9 + 2,
        // 6 + 1) = (11, 7).
        QCOMPARE(mapDoc.mapTiles[9][6], int16_t(1));
        QCOMPARE(mapDoc.mapTiles[11][7], int16_t(6));
        QCOMPARE(undo->count(), 1);
        QCOMPARE(undo->undoText(), QStringLiteral("Paste"));
        undo->undo();
        QVERIFY(Grid() == start);

        // Escape drops a paste.
        window->findChild<QAction*>(QStringLiteral("mnuPaste"))->trigger();
        QTest::keyClick(canvas, Qt::Key_Escape);
        QVERIFY(!canvas->pasting());
        Click(canvas, 12, 8);
        QVERIFY(Grid() == start);

        // Pairs the object name of a menu action with the checks to run after that action is
        // triggered.
        struct Step {
            const char* action;
            std::function<void()> check;
        };
        // The block is selected again explicitly, so each step below acts on the same 3 by 2
        // cells.
        canvas->setSelection({2, 2, 3, 2});
        const Step steps[] = {
            {"mnuFlipH",
             [] {
                 // A sideways flip reverses each row: 1 2 3 becomes 3 2 1 and 4 5 6 becomes 6 5 4,
                 // so (2,2)=3 and (4,3)=4.
                 QCOMPARE(mapDoc.mapTiles[2][2], int16_t(3));
                 QCOMPARE(mapDoc.mapTiles[4][3], int16_t(4));
             }},
            {"mnuFlipV",
             [] {
                 // An up-down flip swaps the two rows, so (2,2)=4 and (4,3)=3.
                 QCOMPARE(mapDoc.mapTiles[2][2], int16_t(4));
                 QCOMPARE(mapDoc.mapTiles[4][3], int16_t(3));
             }},
            {"mnuDelete",
             [] {
                 QCOMPARE(mapDoc.mapTiles[2][2], int16_t(0));
                 QCOMPARE(mapDoc.mapTiles[4][3], int16_t(0));
             }},
            {"mnuCut",
             [this] {
                 // The cut empties the cells. The clipboard holds the 3-wide block, and its cell
                 // (1, 1) is the 5 from map cell (3, 3).
                 QCOMPARE(mapDoc.mapTiles[3][2], int16_t(0));
                 QCOMPARE(window->clipboard().width, 3);
                 QCOMPARE(window->clipboard().at(1, 1), int16_t(5));
             }},
        };
        // Each action must push exactly one undo step, and undoing it must restore the start grid.
        // Clearing the stack afterwards lets the next step's count start at zero again, and
        // because every step starts from the same grid their effects never add up.
        for (const Step& s : steps) {
            window->findChild<QAction*>(QString::fromLatin1(s.action))->trigger();
            s.check();
            QCOMPARE(undo->count(), 1);
            undo->undo();
            QVERIFY2(Grid() == start, s.action);
            QCOMPARE(undo->index(), 0);
            undo->clear();
        }

        // Dragging the selection moves its cells; the old place empties.
        Drag(canvas, {3, 2}, {8, 5});
        QCOMPARE(mapDoc.mapTiles[7][5], int16_t(1));
        QCOMPARE(mapDoc.mapTiles[9][6], int16_t(6));
        QCOMPARE(mapDoc.mapTiles[2][2], int16_t(0));
        QCOMPARE(canvas->selection(), (CellRect{7, 5, 3, 2}));
        QCOMPARE(undo->count(), 1);
        QCOMPARE(undo->undoText(), QStringLiteral("Move"));
        undo->undo();
        QVERIFY(Grid() == start);
    }

    void resizeEdgesGrowsUpAndLeftInOneStep() {
        mapDoc.mapTiles[0][0] = 4;
        canvas->Redraw();
        // The handler is registered before the trigger because the dialog runs modally inside
        // trigger(). It sets the three edges and accepts.
        OnNextModal([](QDialog* d) {
            d->findChild<QSpinBox*>(QStringLiteral("resizeLeft"))->setValue(2);
            d->findChild<QSpinBox*>(QStringLiteral("resizeTop"))->setValue(3);
            d->findChild<QSpinBox*>(QStringLiteral("resizeRight"))->setValue(-1);
            d->accept();
        });
        window->findChild<QAction*>(QStringLiteral("mnuResize"))->trigger();
        // The starting width 16 becomes 16 + 2 - 1 = 17 and the height 12 becomes 12 + 3 = 15. The
        // cell at (0, 0) moves by (2, 3).
        QCOMPARE(mapDoc.mapWidth, int16_t(17));
        QCOMPARE(mapDoc.mapHeight, int16_t(15));
        QCOMPARE(mapDoc.mapTiles[2][3], int16_t(4));
        QCOMPARE(mapDoc.mapTiles[0][0], int16_t(0));
        // The whole resize is one undo step, and undoing it brings back the width of 16 and the 4
        // at (0, 0).
        QCOMPARE(window->undoStack()->count(), 1);
        window->undoStack()->undo();
        QCOMPARE(mapDoc.mapWidth, int16_t(16));
        QCOMPARE(mapDoc.mapTiles[0][0], int16_t(4));
    }

    // Dragging the map's border resizes it as Resize Edges does: the right
    // and bottom edges from just outside, the left and top from just inside
    // (the cells then move with the map), each drag one undo step.
    void draggingTheBorderResizesInOneStep() {
        // At 100% one cell is kCell pixels, which the pixel positions below rely on.
        window->zoomTo(100);
        mapDoc.mapTiles[0][0] = 4;
        mapDoc.mapTiles[15][11] = 5;
        canvas->Redraw();
        QUndoStack* undo = window->undoStack();
        const int cell = MapCanvas::kCell;

        // Right edge: from just past column 15 to 4 cells further.
        Press(canvas, QPoint(16 * cell + 2, 5 * cell), Qt::LeftButton, Qt::LeftButton);
        Move(canvas, QPoint(20 * cell + 3, 5 * cell), Qt::LeftButton);
        Release(canvas, QPoint(20 * cell + 3, 5 * cell), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(mapDoc.mapWidth, int16_t(20));
        QCOMPARE(mapDoc.mapHeight, int16_t(12));
        QCOMPARE(mapDoc.mapTiles[15][11], int16_t(5));
        QCOMPARE(undo->count(), 1);

        // The bottom-right corner: both at once, never below 10 cells.
        Press(canvas, QPoint(20 * cell + 1, 12 * cell + 1), Qt::LeftButton, Qt::LeftButton);
        Move(canvas, QPoint(2 * cell, 1 * cell), Qt::LeftButton);
        Release(canvas, QPoint(2 * cell, 1 * cell), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(mapDoc.mapWidth, int16_t(10));
        QCOMPARE(mapDoc.mapHeight, int16_t(10));
        QCOMPARE(undo->count(), 2);
        // Undoing the corner drag gives back 20 by 12, with two undo steps still on the stack.
        undo->undo();
        QCOMPARE(mapDoc.mapWidth, int16_t(20));
        QCOMPARE(mapDoc.mapHeight, int16_t(12));

        // Left edge, dragged out past the canvas: three new columns before
        // the map, the cells shifted right.
        Press(canvas, QPoint(1, 5 * cell), Qt::LeftButton, Qt::LeftButton);
        Move(canvas, QPoint(-3 * cell - 2, 5 * cell), Qt::LeftButton);
        Release(canvas, QPoint(-3 * cell - 2, 5 * cell), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(mapDoc.mapWidth, int16_t(23));
        QCOMPARE(mapDoc.mapTiles[3][0], int16_t(4));
        QCOMPARE(mapDoc.mapTiles[0][0], int16_t(0));
        QCOMPARE(mapDoc.mapTiles[18][11], int16_t(5));
        // Top edge, dragged down two rows: those rows are taken away.
        Press(canvas, QPoint(5 * cell, 1), Qt::LeftButton, Qt::LeftButton);
        Move(canvas, QPoint(5 * cell, 2 * cell + 3), Qt::LeftButton);
        Release(canvas, QPoint(5 * cell, 2 * cell + 3), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(mapDoc.mapHeight, int16_t(10));
        QCOMPARE(mapDoc.mapTiles[18][9], int16_t(5));
        // Three steps remain: the right edge, the left edge and the top edge. The corner drag was
        // undone.
        QCOMPARE(undo->count(), 3);
        QCOMPARE(undo->undoText(), QStringLiteral("Resize"));

        // Escape drops a border drag; a click on the border alone changes nothing.
        Press(canvas, QPoint(23 * cell + 2, 3 * cell), Qt::LeftButton, Qt::LeftButton);
        Move(canvas, QPoint(30 * cell, 3 * cell), Qt::LeftButton);
        QTest::keyClick(canvas, Qt::Key_Escape);
        Release(canvas, QPoint(30 * cell, 3 * cell), Qt::LeftButton, Qt::NoButton);
        Press(canvas, QPoint(23 * cell + 2, 3 * cell), Qt::LeftButton, Qt::LeftButton);
        Release(canvas, QPoint(23 * cell + 2, 3 * cell), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(mapDoc.mapWidth, int16_t(23));
        QCOMPARE(undo->count(), 3);

        // The two undos take back the top edge and then the left edge, leaving 20 by 12 with the 4
        // back at (0, 0).
        undo->undo();
        undo->undo();
        QCOMPARE(mapDoc.mapWidth, int16_t(20));
        QCOMPARE(mapDoc.mapHeight, int16_t(12));
        QCOMPARE(mapDoc.mapTiles[0][0], int16_t(4));
    }

    void playTestChecksFirstAndNeverRunsTwoGames() {
        const QString log = tmp.filePath(QStringLiteral("starts.log"));
        const QString fake = tmp.filePath(QStringLiteral("slow-game.sh"));
        // Notes each start and stays running until it is ended.
        WriteScript(fake, "#!/bin/sh\necho start >> '" + QFile::encodeName(log).toStdString() + "'\nexec sleep 30\n");
        // A default QSettings holds the key named by kPlayTestProgramKey, which this test points
        // at the script.
        QSettings().setValue(QString::fromLatin1(kPlayTestProgramKey), fake);

        // A map with problems: the list comes first, Cancel starts nothing.
        prompts->reviewAnswers = {false};
        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(prompts->reviews.size(), 1);
        QCOMPARE(prompts->reviewTitles[0], QStringLiteral("Play-test"));
        QCOMPARE(prompts->reviewGoOns[0], QStringLiteral("Play Anyway"));
        QVERIFY(!window->playTestProcess());

        // Play Anyway starts it.
        prompts->reviewAnswers = {true};
        // The slot is called directly, and the true answer this time chooses Play Anyway.
        window->mnuPlayTest_Click();
        QProcess* first = window->playTestProcess();
        QVERIFY(first);
        QVERIFY(first->waitForStarted(10000));
        // The log file appears only once the script itself has run.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 10000);

        // F5 again while it runs: the old game gives way to the new one.
        mapDoc.mapTiles[1][2] = 4;
        mapDoc.mapTiles[5][2] = 9;  // clear of the flight display
        mapDoc.mapTiles[9][2] = 5;
        // The first game's pid is kept so the test can tell that a different process was started.
        const qint64 firstPid = first->processId();
        window->mnuPlayTest_Click();
        QCOMPARE(prompts->reviews.size(), 2);  // no problems: nothing asked this time
        QProcess* second = window->playTestProcess();
        QVERIFY(second);
        QVERIFY(second != first);
        QVERIFY(second->waitForStarted(10000));
        QVERIFY(second->processId() != firstPid);
        // Of all the children named playTestProcess, exactly one may still be running once the
        // second game has started.
        QCOMPARE(
            window->findChildren<QProcess*>(QStringLiteral("playTestProcess")).size() -
                [&] {
                    int ended = 0;
                    for (QProcess* p : window->findChildren<QProcess*>(QStringLiteral("playTestProcess")))
                        if (p->state() == QProcess::NotRunning) ++ended;
                    return ended;
                }(),
            1);
        // Killing the running game must leave no current play-test process.
        second->kill();
        QTRY_VERIFY_WITH_TIMEOUT(!window->playTestProcess(), 10000);
        // The killed game is reported; the replaced one never was.
        QCOMPARE(prompts->notes.size(), 1);
        QCOMPARE(prompts->notes[0].text, QStringLiteral("The game stopped unexpectedly."));
    }

    void zoomAndLayoutAreRemembered() {
        // The zoom and the dock's visibility are set before close, and the new window must start
        // with both.
        window->zoomTo(200);
        window->checkDock()->show();
        QVERIFY(window->close());
        // Assigning the new window destroys the closed one first.
        window = std::make_unique<MainWindow>();
        window->show();
        QCOMPARE(window->canvas()->zoomPercent(), 200);
        QVERIFY(window->checkDock()->isVisible());
        // The events are handled first so that the MDI layout settles before its geometry is
        // compared.
        QApplication::processEvents();
        QCOMPARE(window->canvasWindow()->geometry(), window->mdiArea()->viewport()->rect());
    }
};

// Runs every private slot of NavigationTest and passes argc and argv on as QtTest options. The
// result is nonzero when any test fails.
int RunNavigationTests(int argc, char** argv) {
    NavigationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_navigation_ui.moc"
