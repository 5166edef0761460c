// Painting on the canvas with simulated mouse events, the hover caption and
// the palette pop-up.
#include <QMdiSubWindow>
#include <QtTest>

#include <memory>

#include "canvas.h"
#include "main_window.h"
#include "map_document.h"
#include "ui_test_support.h"

namespace {

// Masks off the alpha byte so that each comparison is against a plain 0xRRGGBB value, whatever
// alpha the canvas picture stores. The canvas keeps its own drawn picture, so these reads show
// what was last drawn, not the document.
QRgb PixelAt(const Form1* canvas, int x, int y) { return canvas->picture().pixel(x, y) & 0xFFFFFF; }
// Colour at the middle of cell (x, y)'s marker.
QRgb MarkerAt(const Form1* canvas, int x, int y) { return PixelAt(canvas, x * 16 + 8, y * 16 + 8); }

// These are the colours the tests below expect. Grey marks grid lines and black marks the
// background. Red is the marker of tile 5, green is tile 4 and white is tile 9.
constexpr QRgb kBlack = 0x000000, kGrey = 0x404040, kRed = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

}  // namespace

// Qt runs init before every private slot and cleanup after it. Each test therefore gets a fresh
// global document, fresh fake prompts and a new main window.
class CanvasTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedFakePrompts> prompts;
    std::unique_ptr<MDIForm1> window;
    // This pointer does not own the canvas; the window does. It stays valid only until cleanup
    // destroys the window.
    Form1* canvas = nullptr;

private slots:
    void init() {
        // mapDoc is the global document that the canvas paints into and reads. Resetting it stops
        // cells painted by an earlier test from showing up in a later one.
        mapDoc = MapDocument{};
        // The prompts are created before the window and destroyed after it. This keeps the fakes
        // in place for the window's whole life.
        prompts = std::make_unique<ScopedFakePrompts>();
        window = std::make_unique<MDIForm1>();
        window->show();
        canvas = window->canvas();
    }
    void cleanup() {
        // The window goes first, in reverse order of creation, so it never outlives the fakes it
        // may prompt through.
        window.reset();
        prompts.reset();
    }

    void startUpShowsTheGridOnlyAndTheQorbCaption() {
        QCOMPARE(canvas->windowTitle(), QStringLiteral(" QORB"));
        QCOMPARE(window->canvasWindow()->windowTitle(), QStringLiteral(" QORB"));
        // Outlines of the 16 x 12 map share their edges: x = 0, 16, ..., 256.
        QCOMPARE(PixelAt(canvas, 0, 0), kGrey);
        // A 16 x 12 grid of 16-pixel cells ends at 16 * 16 = 256 and 12 * 16 = 192. The far
        // outlines are drawn on exactly those pixels.
        QCOMPARE(PixelAt(canvas, 256, 192), kGrey);
        QCOMPARE(PixelAt(canvas, 16, 100), kGrey);
        QCOMPARE(PixelAt(canvas, 8, 8), kBlack);      // inside a cell
        QCOMPARE(PixelAt(canvas, 257, 100), kBlack);  // right of the map
        QCOMPARE(PixelAt(canvas, 100, 193), kBlack);  // below the map
    }

    void leftClickPaintsTheCellWithItsMarker() {
        mapDoc.currentTile = 5;
        // The press lands at (45, 50), which is off-centre but still inside cell (2, 3), spanning
        // 32..47 and 48..63. The cell is found by dividing by 16, not from the exact point.
        Press(canvas, CellCentre(2, 3) + QPoint(5, -6), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(mapDoc.painting);
        Release(canvas, CellCentre(2, 3), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!mapDoc.painting);
        // mapTiles is indexed [x][y]. The untouched [3][2] shows that the two indices are not
        // swapped.
        QCOMPARE(mapDoc.mapTiles[2][3], int16_t(5));
        QCOMPARE(mapDoc.mapTiles[3][2], int16_t(0));
        // Marker: the 4-unit margin inside the cell stays black, the grid grey.
        QCOMPARE(PixelAt(canvas, 32 + 4, 48 + 4), kRed);
        QCOMPARE(PixelAt(canvas, 32 + 12, 48 + 12), kRed);
        QCOMPARE(PixelAt(canvas, 32 + 3, 48 + 8), kBlack);
        QCOMPARE(PixelAt(canvas, 32 + 13, 48 + 8), kBlack);
        QCOMPARE(PixelAt(canvas, 32, 48 + 8), kGrey);
        QCOMPARE(PixelAt(canvas, 48, 48 + 8), kGrey);
    }

    void dragPaintsEveryCellBetweenReportedPositions() {
        mapDoc.currentTile = 9;
        Press(canvas, CellCentre(1, 1), Qt::LeftButton, Qt::LeftButton);
        Move(canvas, CellCentre(2, 1), Qt::LeftButton);
        Move(canvas, CellCentre(4, 1), Qt::LeftButton);  // cell 3 not reported: joined all the same
        Move(canvas, CellCentre(4, 5), Qt::LeftButton);
        Release(canvas, CellCentre(4, 5), Qt::LeftButton, Qt::NoButton);
        // Consecutive reported points are joined with straight runs. Row 1 is filled from x 1 to
        // 4, then column 4 from y 2 to 5.
        for (int x : {1, 2, 3, 4}) QCOMPARE(mapDoc.mapTiles[x][1], int16_t(9));
        for (int y : {2, 3, 4, 5}) QCOMPARE(mapDoc.mapTiles[4][y], int16_t(9));
        // The drag turned a corner at (4, 1) rather than cutting diagonally, so (3, 2) stays
        // empty.
        QCOMPARE(mapDoc.mapTiles[3][2], int16_t(0));
        QCOMPARE(MarkerAt(canvas, 4, 5), kWhite);
        QCOMPARE(MarkerAt(canvas, 3, 1), kWhite);
        QCOMPARE(MarkerAt(canvas, 3, 2), kBlack);
        // A drag leaves the caption alone.
        QCOMPARE(canvas->windowTitle(), QStringLiteral(" QORB"));
    }

    void rightClickOpensThePaletteExceptWhilePainting() {
        Press(canvas, CellCentre(1, 1), Qt::LeftButton, Qt::LeftButton);
        // Once the left button is down, a right press and release must not open the pop-up. The
        // count of pop-ups is checked before the left button goes up.
        Press(canvas, CellCentre(1, 1), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        Release(canvas, CellCentre(1, 1), Qt::RightButton, Qt::LeftButton);
        QCOMPARE(prompts->popups.size(), 0);
        Release(canvas, CellCentre(1, 1), Qt::LeftButton, Qt::NoButton);

        Press(canvas, CellCentre(6, 6), Qt::RightButton, Qt::RightButton);
        Release(canvas, CellCentre(6, 6), Qt::RightButton, Qt::NoButton);
        QCOMPARE(prompts->popups.size(), 1);
        // The palette pop-up is the Edit menu itself, not a copy of it.
        QCOMPARE(prompts->popups.first(), window->editMenu());
        QCOMPARE(mapDoc.mapTiles[6][6], int16_t(0));  // the right button never paints
    }

    void leftAndRightTogetherPaintNothingWhileMoving() {
        mapDoc.currentTile = 4;
        Press(canvas, CellCentre(0, 0), Qt::LeftButton, Qt::LeftButton);
        Press(canvas, CellCentre(0, 0), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        // Moves with both buttons held paint nothing. Neither do moves after the left button is
        // reported up, or with the middle button.
        Move(canvas, CellCentre(5, 5), Qt::LeftButton | Qt::RightButton);
        Move(canvas, CellCentre(6, 5), Qt::LeftButton | Qt::RightButton);
        Move(canvas, CellCentre(7, 5), Qt::RightButton);
        Move(canvas, CellCentre(8, 5), Qt::MiddleButton);
        QCOMPARE(mapDoc.mapTiles[5][5], int16_t(0));
        QCOMPARE(mapDoc.mapTiles[6][5], int16_t(0));
        QCOMPARE(mapDoc.mapTiles[7][5], int16_t(0));
        QCOMPARE(mapDoc.mapTiles[8][5], int16_t(0));
        QCOMPARE(MarkerAt(canvas, 5, 5), kBlack);
    }

    void otherButtonsDoNotStartPainting() {
        // Only the left button starts painting. Middle and right presses leave the painting flag
        // clear and the cells empty.
        Press(canvas, CellCentre(2, 2), Qt::MiddleButton, Qt::MiddleButton);
        Press(canvas, CellCentre(3, 2), Qt::RightButton, Qt::RightButton);
        QVERIFY(!mapDoc.painting);
        QCOMPARE(mapDoc.mapTiles[2][2], int16_t(0));
        QCOMPARE(mapDoc.mapTiles[3][2], int16_t(0));
    }

    void paintingOutsideTheMapChangesNothing() {
        mapDoc.currentTile = 5;
        Press(canvas, CellCentre(20, 3), Qt::LeftButton, Qt::LeftButton);  // beside the 16-wide map
        Move(canvas, CellCentre(100, 100), Qt::LeftButton);
        Move(canvas, QPoint(101 * 16 + 2, 10), Qt::LeftButton);  // cell 101: outside the grid
        Move(canvas, QPoint(-3, 40), Qt::LeftButton);            // dragged past the left edge
        Move(canvas, QPoint(40, -3), Qt::LeftButton);            // and past the top
        Release(canvas, QPoint(40, -3), Qt::LeftButton, Qt::NoButton);
        // The map is 16 wide, so cell (20, 3) lies beside it even though mapTiles has room for it.
        QCOMPARE(mapDoc.mapTiles[20][3], int16_t(0));
        QCOMPARE(mapDoc.mapTiles[100][100], int16_t(0));
        // Negative pointer positions must not wrap or be clamped into row 0 or column 0.
        QCOMPARE(mapDoc.mapTiles[0][2], int16_t(0));
        QCOMPARE(mapDoc.mapTiles[2][0], int16_t(0));

        // A press beyond the grid changes nothing but still starts painting.
        Press(canvas, QPoint(101 * 16 + 2, 8), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(mapDoc.painting);
        Release(canvas, QPoint(101 * 16 + 2, 8), Qt::LeftButton, Qt::NoButton);

        // A drag that leaves the map paints the cells inside it only.
        Press(canvas, CellCentre(14, 3), Qt::LeftButton, Qt::LeftButton);
        Move(canvas, CellCentre(18, 3), Qt::LeftButton);
        Release(canvas, CellCentre(18, 3), Qt::LeftButton, Qt::NoButton);
        // Column 15 is the last inside a 16-wide map. The drag on to column 18 stops painting at
        // 16.
        QCOMPARE(mapDoc.mapTiles[15][3], int16_t(5));
        QCOMPARE(mapDoc.mapTiles[16][3], int16_t(0));

        // Widening the map shows cells kept hidden by other means.
        mapDoc.mapTiles[20][3] = 5;
        mapDoc.mapWidth = 21;
        // This is the order the redraw uses: wipe, draw tile markers, then draw the grid over
        // them. Only the canvas calls this; the document was changed directly.
        canvas->ClearCanvas();
        canvas->DrawTiles();
        canvas->DrawGrid(mapDoc.mapWidth, mapDoc.mapHeight);
        // The marker at (20, 3) appears only once the width takes in column 20. The width, not the
        // contents of mapTiles, limits what is drawn.
        QCOMPARE(MarkerAt(canvas, 20, 3), kRed);
    }

    void hoverCaptionNamesTheCellUnderThePointer() {
        Move(canvas, CellCentre(0, 0), Qt::NoButton);
        QCOMPARE(canvas->windowTitle(), QStringLiteral(" (0, 0) Empty Space "));
        QCOMPARE(window->canvasWindow()->windowTitle(), QStringLiteral(" (0, 0) Empty Space "));
        mapDoc.mapTiles[3][4] = 1;
        // Pixel (63, 64) is the last column of cell 3 and the first row of cell 4, so the caption
        // names (3, 4).
        Move(canvas, QPoint(3 * 16 + 15, 4 * 16), Qt::NoButton);
        QCOMPARE(canvas->windowTitle(), QStringLiteral(" (3, 4) Solid Wall "));
        mapDoc.mapTiles[30][20] = 8;  // a hidden cell is named too
        Move(canvas, CellCentre(30, 20), Qt::NoButton);
        QCOMPARE(canvas->windowTitle(), QStringLiteral(" (30, 20) Player Extra Life "));
        // 42 has no palette name, so the caption falls back to Unknown.
        mapDoc.mapTiles[1][1] = 42;
        Move(canvas, CellCentre(1, 1), Qt::NoButton);
        QCOMPARE(canvas->windowTitle(), QStringLiteral(" (1, 1) Unknown "));
        // x = 1616 is cell 101, beyond the grid. The caption keeps its last text instead of being
        // cleared.
        Move(canvas, QPoint(101 * 16, 0), Qt::NoButton);  // outside the grid: unchanged
        QCOMPARE(canvas->windowTitle(), QStringLiteral(" (1, 1) Unknown "));
    }

    void pictureIsKeptAndRedrawnOnlyOnRequest() {
        mapDoc.mapTiles[1][1] = 4;  // changed behind the canvas's back
        // A repaint only shows the stored picture. A tile set behind the canvas's back stays
        // invisible until DrawTiles is called.
        canvas->repaint();
        QCOMPARE(MarkerAt(canvas, 1, 1), kBlack);
        canvas->DrawTiles();
        QCOMPARE(MarkerAt(canvas, 1, 1), kGreen);
        canvas->ClearCanvas();
        QCOMPARE(PixelAt(canvas, 0, 0), kBlack);
        QCOMPARE(MarkerAt(canvas, 1, 1), kBlack);
    }

    void cursorChangesWhilePainting() {
        Press(canvas, CellCentre(1, 1), Qt::LeftButton, Qt::LeftButton);
        // A cursor set on the widget marks it with WA_SetCursor. Releasing the button must unset
        // it again, not merely change the shape.
        QVERIFY(canvas->testAttribute(Qt::WA_SetCursor));
        Release(canvas, CellCentre(1, 1), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!canvas->testAttribute(Qt::WA_SetCursor));
    }
};

// Runs every slot of CanvasTest and returns QTest's result, which is non-zero if any test failed.
int RunCanvasTests(int argc, char** argv) {
    CanvasTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_canvas_ui.moc"
