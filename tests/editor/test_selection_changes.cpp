// The selection commands' changes worked out on the document alone: overlap,
// the map's edge and the cells a flip leaves alone.
#include <gtest/gtest.h>

#include "grid_tools.h"
#include "map_document.h"

namespace {

// A 10 x 10 map whose row 0 reads 1 2 3 4 5 from column 0.
MapDocument Row() {
    MapDocument d;
    d.mapWidth = 10;
    d.mapHeight = 10;
    for (int x = 0; x < 5; ++x) d.mapTiles[x][0] = static_cast<int16_t>(x + 1);
    return d;
}

std::vector<int> RowCodes(const MapDocument& d, int y = 0) {
    std::vector<int> out;
    for (int x = 0; x < 10; ++x) out.push_back(d.mapTiles[x][y]);
    return out;
}

TEST(SelectionChanges, MoveOverlappingItsOwnPlace) {
    MapDocument d = Row();
    const std::vector<CellChange> changes = MoveChanges(d, {0, 0, 5, 1}, 2, 0);
    ApplyChanges(changes, d);
    EXPECT_EQ(RowCodes(d), (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 0, 0, 0}));
    // Undone back to front, as the undo step does, it gives the row back.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) SetTile(it->x, it->y, it->before, d);
    EXPECT_EQ(RowCodes(d), RowCodes(Row()));
}

TEST(SelectionChanges, NothingLandsOutsideTheMap) {
    MapDocument d = Row();
    ApplyChanges(MoveChanges(d, {0, 0, 5, 1}, 7, 0), d);
    EXPECT_EQ(RowCodes(d), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(d.mapTiles[10][0], 0);                    // the cells past the edge are dropped, not hidden
    CellBlock block = CopyBlock(Row(), {3, 0, 10, 1});  // clipped to the map: 4 5 0 ...
    EXPECT_EQ(block.width, 7);
    MapDocument e = Row();
    ApplyChanges(PlaceChanges(e, block, {8, 9}), e);
    EXPECT_EQ(e.mapTiles[8][9], 4);
    EXPECT_EQ(e.mapTiles[9][9], 5);
    EXPECT_EQ(e.mapTiles[10][9], 0);
}

TEST(SelectionChanges, FlipsMirrorAndTheMiddleStays) {
    MapDocument d = Row();
    const std::vector<CellChange> h = FlipChanges(d, {0, 0, 5, 1}, true);
    EXPECT_EQ(h.size(), 4u);  // column 2 stays where it is
    ApplyChanges(h, d);
    EXPECT_EQ(RowCodes(d), (std::vector<int>{5, 4, 3, 2, 1, 0, 0, 0, 0, 0}));
    ApplyChanges(FlipChanges(d, {0, 0, 5, 3}, false), d);
    EXPECT_EQ(RowCodes(d, 2), (std::vector<int>{5, 4, 3, 2, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(RowCodes(d, 0), (std::vector<int>(10, 0)));
    EXPECT_TRUE(FillChanges(d, {0, 0, 5, 1}, 0).empty());  // unchanged cells are left out
}

}  // namespace

namespace {

TEST(ResizeMapEdges, GrowsAndShrinksOnAnyEdge) {
    struct Case {
        const char* name;
        int startWidth;
        int left, top, right, bottom;
        bool ok;
        int width, height;
        Cell wallAt;  // where the wall from (2, 3) ends up
    };
    const Case cases[] = {
        {"grow left and up", 10, 3, 2, 0, 0, true, 13, 12, {5, 5}},
        {"grow right and down", 10, 0, 0, 4, 1, true, 14, 11, {2, 3}},
        {"shrink left", 12, -2, 0, 0, 0, true, 10, 10, {0, 3}},
        {"below ten", 10, 0, -1, 0, 0, false, 10, 10, {2, 3}},
        {"above a hundred", 10, 91, 0, 0, 0, false, 10, 10, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapDocument d;
        d.mapWidth = static_cast<int16_t>(c.startWidth);
        d.mapHeight = 10;
        d.mapTiles[2][3] = 1;
        d.mapTiles[50][50] = 7;  // hidden: cleared by any resize
        EXPECT_EQ(ResizeMapEdges(d, c.left, c.top, c.right, c.bottom), c.ok);
        EXPECT_EQ(d.mapWidth, c.width);
        EXPECT_EQ(d.mapHeight, c.height);
        EXPECT_EQ(d.mapTiles[c.wallAt.x][c.wallAt.y], 1);
        if (c.ok) {
            EXPECT_EQ(d.mapTiles[50][50], 0);
            int walls = 0;
            for (auto& column : d.mapTiles)
                for (int16_t code : column) walls += code == 1;
            EXPECT_EQ(walls, 1);
        }
    }
}

}  // namespace
