// The document's grid rules: bounds, FillMap, hidden cells, names.
#include <gtest/gtest.h>

#include "editor_test_util.h"
#include "map_document.h"
#include "map_file.h"

namespace {

// ApplyStartupDefaults resets each header field and the current tile to its start-up value but
// leaves the grid, so the painted cell survives.
TEST(MapDocumentGrid, StartUpValues) {
    MapDocument doc;
    doc.mapWidth = 50;
    doc.mapTitle = "x";
    doc.currentTile = 7;
    doc.mapTiles[5][5] = 3;
    ApplyStartupDefaults(doc);
    EXPECT_EQ(doc.mapWidth, 16);
    EXPECT_EQ(doc.mapHeight, 12);
    EXPECT_EQ(doc.mapGravity, 10);
    EXPECT_EQ(doc.mapTitle, "Untitled");
    EXPECT_EQ(doc.mapTileset, "t_moon");
    EXPECT_EQ(doc.mapBackground, "b_stars");
    EXPECT_EQ(doc.mapEnemyImage, "e_star");
    EXPECT_EQ(doc.mapMoveOffScreen, 1);
    EXPECT_EQ(doc.mapEnemyRotation, 6);
    EXPECT_EQ(doc.mapTimeLimit, 0);
    EXPECT_EQ(doc.mapDarkness, 0);
    EXPECT_EQ(doc.currentTile, 1);
    EXPECT_EQ(doc.mapTiles[5][5], 3) << "start-up defaults never touch the grid";
}

// The grid takes indices 0 to 100 on both axes, one more than FillMapGrid covers; SetTile returns
// false for any index outside that range.
TEST(MapDocumentGrid, SetTileChecksBothIndicesAgainst0To100) {
    MapDocument doc;
    struct {
        int x, y;
        bool inside;
    } cases[] = {{0, 0, true},    {100, 100, true}, {100, 0, true}, {101, 0, false},
                 {0, 101, false}, {-1, 5, false},   {5, -1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(SetTile(c.x, c.y, 4, doc), c.inside) << c.x << "," << c.y;
        // GetTile gives 4 only where SetTile took the write, and 0 for each rejected index.
        EXPECT_EQ(GetTile(c.x, c.y, doc), c.inside ? 4 : 0);
    }
}

// Row and column 100 are set to 6 first; FillMapGrid writes cells 0 to 99 only, so those 6s remain
// for both codes 0 and 1.
TEST(MapDocumentGrid, FillMapCoversCells0To99Only) {
    for (int code : {0, 1}) {
        MapDocument doc;
        for (int i = 0; i <= 100; ++i) {
            doc.mapTiles[100][i] = 6;
            doc.mapTiles[i][100] = 6;
        }
        doc.mapTiles[50][50] = 6;
        FillMapGrid(code, doc);
        EXPECT_EQ(doc.mapTiles[0][0], code);
        EXPECT_EQ(doc.mapTiles[99][99], code);
        EXPECT_EQ(doc.mapTiles[50][50], code);
        for (int i = 0; i <= 100; ++i) {
            EXPECT_EQ(doc.mapTiles[100][i], 6) << i;
            EXPECT_EQ(doc.mapTiles[i][100], 6) << i;
        }
    }
}

TEST(MapDocumentGrid, HiddenCellsSurviveShrinkingAndComeBackIntoTheFile) {
    MapDocument doc;
    doc.mapTiles[20][3] = 5;  // painted right of the 16-wide map
    doc.mapTiles[12][2] = 4;
    // Column 20 lies right of the default 16-wide map, so the 5 is not in the saved text.
    EXPECT_EQ(BuildSaveText(doc).find('5'), std::string::npos);

    doc.mapWidth = 10;  // shrink: column 12 hidden
    std::string text = BuildSaveText(doc);
    // Width 10 hides column 12 as well, so no 4 appears from offset 60 onward.
    EXPECT_EQ(text.find('4', 60), std::string::npos);

    doc.mapWidth = 21;  // grow over both
    text = BuildSaveText(doc);
    // At width 21 both hidden cells come back: row 2 has the 4 at column 12, row 3 the 5 at column
    // 20, each code followed by a blank and each row ending in CR LF.
    const std::string row2 = "0 0 0 0 0 0 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 \r\n";
    const std::string row3 = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 5 \r\n";
    EXPECT_NE(text.find(row2 + row3), std::string::npos);
}

// Hover text is the cell in brackets and the tile name, with a blank at each end; column 100 is
// read too, and codes outside 0 to 9 are named Unknown.
TEST(MapDocumentNames, HoverTextAndTileNames) {
    MapDocument doc;
    EXPECT_EQ(HoverText(0, 0, doc), " (0, 0) Empty Space ");
    doc.mapTiles[3][4] = 1;
    EXPECT_EQ(HoverText(3, 4, doc), " (3, 4) Solid Wall ");
    doc.mapTiles[100][7] = 9;
    EXPECT_EQ(HoverText(100, 7, doc), " (100, 7) Player Exit Key ");
    doc.mapTiles[1][1] = 666;
    EXPECT_EQ(HoverText(1, 1, doc), " (1, 1) Unknown ");
    EXPECT_EQ(TileName(-1), "Unknown");
    EXPECT_EQ(TileName(10), "Unknown");
    EXPECT_EQ(TileName(3), "Fuel Platform (Right)");
    EXPECT_EQ(TileName(6), "Enemy (Horizontal)");
}

TEST(MapDocumentNames, MarkerColours) {
    struct {
        int code;
        MarkerRgb rgb;
    } cases[] = {{0, {0, 0, 0}},   {1, {154, 154, 166}}, {2, {255, 255, 0}}, {3, {255, 255, 0}}, {4, {0, 255, 0}},
                 {5, {255, 0, 0}}, {6, {255, 0, 255}},   {7, {255, 0, 255}}, {8, {0, 255, 255}}, {9, {255, 255, 255}}};
    for (const auto& c : cases) {
        // got starts at 1, 2, 3 so a channel MarkerColour did not write would show.
        MarkerRgb got{1, 2, 3};
        ASSERT_TRUE(MarkerColour(c.code, got)) << c.code;
        EXPECT_EQ(got.r, c.rgb.r) << c.code;
        EXPECT_EQ(got.g, c.rgb.g) << c.code;
        EXPECT_EQ(got.b, c.rgb.b) << c.code;
    }
    // Code 10 has no marker colour, so MarkerColour returns false.
    MarkerRgb unused;
    EXPECT_FALSE(MarkerColour(10, unused));
}

}  // namespace
