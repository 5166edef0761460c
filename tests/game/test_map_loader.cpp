// Building the level world from map files.
#include <gtest/gtest.h>

#include "spine_fixture.h"

namespace {

using spine::SpineFixture;

class MapLoaderTest : public SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        writeLevelImages("t_x", "b_x", "e_x");
    }
    void writeMap(const std::string& rel, int w, int h,
                  std::vector<std::tuple<int, int, int>> cells, const std::string& title = "Cave") {
        writeFile(rel, mapText(header(w, h, title), grid(w, h, std::move(cells))));
    }
};

struct EntryCase {
    int column, row;
    int scrollX, shipX, scrollY, shipY;
};

// Each case puts a single entry cell (code 4) at a column and row and checks where the checkpoint
// puts the scroll and the ship. X works as cell centre plus scroll: column 20 centres at 20*32+16
// = 656, and 656 - 430 = 226. Column 9 and row 5 keep the scroll at 0 and the ship at the centre.
// From column 10 and row 6 on, the ship stops at 226 and 147 and the scroll takes the rest.
TEST_F(MapLoaderTest, EntryPlacementAroundTheScrollThresholds) {
    const EntryCase cases[] = {
        {9, 5, 0, 304, 0, 176},
        {10, 6, -110, 226, -57, 147},
        {0, 0, 0, 16, 0, 16},
        {20, 12, -430, 226, -249, 147},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "entry at " << c.column << "," << c.row);
        writeMap("m.map", 24, 16, {{c.column, c.row, 4}});
        loadMap("m.map");
        EXPECT_EQ(world.checkpointScrollX, c.scrollX);
        EXPECT_EQ(world.checkpointShipX, c.shipX);
        EXPECT_EQ(world.checkpointScrollY, c.scrollY);
        EXPECT_EQ(world.checkpointShipY, c.shipY);
    }
}

// Darkness is set to 99 first, so the 40 checked below must come from the map's header. The time
// limit of 30 is copied into timeLeft and checkpointTime as well.
TEST_F(MapLoaderTest, HeaderFieldsAndDerivedValues) {
    writeMap("m.map", 16, 12, {{3, 4, 4}});
    world.darkness = 99;
    loadMap("m.map");
    EXPECT_EQ(world.gridWidth, 16);
    EXPECT_EQ(world.gridHeight, 12);
    EXPECT_FLOAT_EQ(world.gravity, 0.01f);
    EXPECT_EQ(world.levelTitle, "Cave");
    EXPECT_EQ(world.tileSetName, "t_x");
    EXPECT_EQ(world.backgroundName, "b_x");
    EXPECT_EQ(world.enemyImageName, "e_x");
    EXPECT_EQ(world.enemiesMoveOffScreen, 1);
    EXPECT_EQ(world.enemySpin, 6);
    EXPECT_EQ(world.timeLimit, 30);
    EXPECT_EQ(world.timeLeft, 30);
    EXPECT_EQ(world.checkpointTime, 30);
    EXPECT_EQ(world.darkness, 40);
    EXPECT_EQ(world.mapDarkness, 40);
}

// Cells are read row by row, so (3,8) comes after (1,8) and after (12,2). Its centre is 3*32+16 =
// 112 across. Row 8 lies past the vertical threshold, so the ship sits at 147.
TEST_F(MapLoaderTest, TheLastEntryCellWins) {
    writeMap("m.map", 16, 12, {{12, 2, 4}, {1, 8, 4}, {3, 8, 4}});
    loadMap("m.map");
    EXPECT_EQ(world.checkpointShipX, 3 * 32 + 16);
    EXPECT_EQ(world.checkpointShipY, 147);
}

// The first map's entry at (2,3) centres at 80 and 112. The second map has no entry cell, so it
// leaves both values as they were.
TEST_F(MapLoaderTest, AMapWithoutEntryKeepsThePreviousEntry) {
    writeMap("a.map", 16, 12, {{2, 3, 4}});
    loadMap("a.map");
    writeMap("b.map", 16, 12, {});
    loadMap("b.map");
    EXPECT_EQ(world.checkpointShipX, 80);
    EXPECT_EQ(world.checkpointShipY, 112);
}

// Enemies are numbered in row-major reading order, not in the order they are listed. Code 6 moves
// left, code 7 moves down, and each one starts at its cell centre.
TEST_F(MapLoaderTest, EnemiesInReadingOrder) {
    writeMap("m.map", 16, 12, {{9, 1, 7}, {2, 1, 6}, {0, 3, 7}, {15, 0, 6}});
    loadMap("m.map");
    ASSERT_EQ(world.enemyCount, 4);
    const struct {
        float startX, startY;
        EnemyMotion motion;
    } expected[4] = {{15 * 32 + 16, 16, EM_LEFT},
                     {2 * 32 + 16, 48, EM_LEFT},
                     {9 * 32 + 16, 48, EM_DOWN},
                     {16, 3 * 32 + 16, EM_DOWN}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(world.enemyTable[i].startX, expected[i].startX);
        EXPECT_EQ(world.enemyTable[i].startY, expected[i].startY);
        EXPECT_EQ(world.enemyTable[i].motion, expected[i].motion);
    }
}

TEST_F(MapLoaderTest, KeysAreCountedAndAllLeft) {
    writeMap("m.map", 16, 12, {{1, 1, 9}, {5, 7, 9}, {15, 11, 9}});
    // The stale value of 17 shows that keysLeft is reset to the count of keys, not kept.
    world.keysLeft = 17;
    loadMap("m.map");
    EXPECT_EQ(world.keysTotal, 3);
    EXPECT_EQ(world.keysLeft, 3);
    writeMap("m.map", 16, 12, {});
    loadMap("m.map");
    EXPECT_EQ(world.keysTotal, 0);
    EXPECT_EQ(world.keysLeft, 0);
}

// A map that cannot be read is replaced by data/maps/level_1.map. The fallback's title and entry
// at (4,4), which centres at 144, prove it was loaded. It writes no stderr and shows no message
// box.
TEST_F(MapLoaderTest, AnUnreadablePathLoadsTheFallbackSilently) {
    writeMap("data/maps/level_1.map", 16, 12, {{4, 4, 4}}, "Fallback");
    testing::internal::CaptureStderr();
    loadMap("data/maps/tuk_story/level_99.map");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(world.levelTitle, "Fallback");
    EXPECT_EQ(world.checkpointShipX, 4 * 32 + 16);
    EXPECT_TRUE(support::eventsOf(traceLines(), "messageBox").empty());
}

TEST_F(MapLoaderTest, FallbackMissingTooIsFatal) {
    script({PAD_CROSS});
    EXPECT_EXIT(loadMap("nowhere.map"), ::testing::ExitedWithCode(1), "Error: level");
}

TEST_F(MapLoaderTest, AnImageThatCannotLoadIsFatal) {
    // Without the background image the load exits with code 1. The regex wants a "File :
    // main:<number>" line directly before "Error: backDrop".
    std::filesystem::remove(gameDir / "data/backgrounds/b_x.png");
    writeMap("m.map", 16, 12, {});
    script({PAD_CROSS});
    EXPECT_EXIT(loadMap("m.map"), ::testing::ExitedWithCode(1),
                "File : main:[0-9]+\nError: backDrop");
}

TEST_F(MapLoaderTest, ImageNamesCannotLeaveTheirFolder) {
    writeImage("secret.png", 4, 4, RGBA(1, 2, 3), RGBA(1, 2, 3));
    // The header lines are size, gravity, title, tile set, background, enemy image, two flags,
    // then time and darkness. A tile-set name that climbs out with "../.." is fatal, even though
    // secret.png exists.
    writeFile("m.map", "16 12\n0.01\nT\n../../secret\nb_x\ne_x\n1 6\n0 0\n");
    script({PAD_CROSS});
    EXPECT_EXIT(loadMap("m.map"), ::testing::ExitedWithCode(1), "Error: tileSet");
}

// Header fields are blank-separated tokens, so "Deep Cave" fills the title and the tile set. Every
// later field shifts by one, which is why images named Cave, t_x and b_x are written. Then 1, 6
// and 30 land in enemySpin, timeLimit and darkness. CR LF line ends and "0.0100" are read too.
TEST_F(MapLoaderTest, ATitleWithABlankShiftsTheLaterFields) {
    writeLevelImages("Cave", "t_x", "b_x");
    writeFile("m.map", "16 12\r\n0.0100\r\nDeep Cave\r\nt_x\r\nb_x\r\ne_x\r\n1 6\r\n30 40\r\n" +
                           mapText("", grid(16, 12, {})));
    loadMap("m.map");
    EXPECT_EQ(world.levelTitle, "Deep");
    EXPECT_EQ(world.tileSetName, "Cave");
    EXPECT_EQ(world.backgroundName, "t_x");
    EXPECT_EQ(world.enemyImageName, "b_x");
    // "e_x" does not convert as a number: the flag keeps its previous value.
    EXPECT_EQ(world.enemySpin, 1);
    EXPECT_EQ(world.timeLimit, 6);
    EXPECT_EQ(world.darkness, 30);
}

TEST_F(MapLoaderTest, LevelImagesAreKeyedCyanAndSetUp) {
    writeMap("m.map", 16, 12, {});
    loadMap("m.map");
    ASSERT_NE(world.tileSet, nullptr);
    ASSERT_NE(world.backDrop, nullptr);
    ASSERT_NE(world.spikeimg, nullptr);
    // pixels[0] is the cyan corner and pixels[1] is not, going by the messages. PF_5551 keeps one
    // alpha bit, so the alpha is either 0 or 255.
    for (Image* img : {world.tileSet, world.backDrop, world.spikeimg}) {
        EXPECT_EQ(img->format, PF_5551);
        EXPECT_EQ(img->pixels[0] >> 24, 0u) << "cyan corner is transparent";
        EXPECT_EQ(img->pixels[1] >> 24, 255u);
    }
    EXPECT_EQ(world.tileSet->frameWidth, 32);
    EXPECT_EQ(world.tileSet->frameHeight, 32);
    EXPECT_EQ(world.spikeimg->pivotX, 10);
    EXPECT_EQ(world.spikeimg->pivotY, 7);
    // The key is switched off again: a later load keeps cyan opaque.
    Image* after = gfxLoadImage((gameDir / "data/tiles/t_x.png").string(), PF_5551);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->pixels[0] >> 24, 255u);
    gfxDeleteImage(after);
}

TEST_F(MapLoaderTest, DebugModeShowsTheThreeImagePaths) {
    shellSession.debugMode = 1;
    writeMap("m.map", 16, 12, {});
    // The three Cross presses are matched to the three message boxes that debug mode shows, one
    // for each image path.
    script({PAD_CROSS, 0, PAD_CROSS, 0, PAD_CROSS});
    loadMap("m.map");
    const auto boxes = support::eventsOf(traceLines(), "messageBox");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(support::jsonField(boxes[0], "text"), "Map Tiles: data/tiles/t_x.png");
    EXPECT_EQ(support::jsonField(boxes[1], "text"), "Map Background: data/backgrounds/b_x.png");
    EXPECT_EQ(support::jsonField(boxes[2], "text"), "Map Enemy: data/sprites/enemies/e_x.png");
    EXPECT_TRUE(support::jsonField(boxes[0], "title").starts_with("Debug (loadMap:"));
    EXPECT_TRUE(support::jsonField(boxes[0], "title").ends_with(",main)"));
}

TEST_F(MapLoaderTest, OverSizeFilesAreClippedAndKeepTheirRows) {
    // 120 x 3: row 1 holds a key at column 5 (kept) and one at column 110
    // (outside); an entry at column 105 of row 2 is outside too.
    writeMap("m.map", 120, 3, {{5, 1, 9}, {110, 1, 9}, {105, 2, 4}, {99, 2, 7}});
    // Each row of the file still holds 120 tokens. The cell at column 99 of row 2 lands in row 2,
    // so the 20 dropped columns do not shift later rows.
    testing::internal::CaptureStderr();
    loadMap("m.map");
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("width 120 clipped to 100"), std::string::npos) << warnings;
    EXPECT_EQ(world.gridWidth, 100);
    EXPECT_EQ(world.gridHeight, 3);
    EXPECT_EQ(world.keysTotal, 1);
    EXPECT_EQ(world.cell(5, 1), CELL_KEY);
    EXPECT_EQ(world.cell(99, 2), CELL_ENEMY_VERTICAL);
    EXPECT_EQ(world.enemyCount, 1);
    // This is 0 rather than an earlier map's value, so no in-grid entry was seen.
    EXPECT_EQ(world.checkpointShipX, 0) << "the entry outside the grid is ignored";
}

// The key on row 102 falls past the clipped height of 100, and only the one on row 50 counts.
TEST_F(MapLoaderTest, TallFilesAndNegativeSizesAreClipped) {
    writeMap("m.map", 3, 104, {{1, 50, 9}, {1, 102, 9}});
    testing::internal::CaptureStderr();
    loadMap("m.map");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("height 104 clipped to 100"),
              std::string::npos);
    EXPECT_EQ(world.gridHeight, 100);
    EXPECT_EQ(world.keysTotal, 1);

    // No cells at all, however many rows the file claims.
    writeFile("m.map", header(-5, 2000000000) + "9 9 9\n");
    testing::internal::CaptureStderr();
    loadMap("m.map");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("width -5 clipped to 0"),
              std::string::npos);
    EXPECT_EQ(world.gridWidth, 0);
    EXPECT_EQ(world.gridHeight, 100);
    EXPECT_EQ(world.keysTotal, 0);
}

// Sixty enemies fill rows 0 to 2 of a 20-wide grid. The fiftieth, index 49, is column 9 of row 2,
// so it starts at 304 and 80.
TEST_F(MapLoaderTest, MoreThanFiftyEnemiesAreClipped) {
    std::vector<std::tuple<int, int, int>> cells;
    for (int i = 0; i < 60; ++i) cells.emplace_back(i % 20, i / 20, 6);
    writeMap("m.map", 20, 12, cells);
    testing::internal::CaptureStderr();
    loadMap("m.map");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("more than 50 enemies"),
              std::string::npos);
    EXPECT_EQ(world.enemyCount, MAX_ENEMIES);
    EXPECT_EQ(world.enemyTable[49].startX, 9 * 32 + 16);
    EXPECT_EQ(world.enemyTable[49].startY, 2 * 32 + 16);
}

TEST_F(MapLoaderTest, LongNamesAreClipped) {
    // The title is 250 characters long. Only 199 are kept, and the rest of its line is dropped,
    // not read as the tile set.
    const std::string longTitle(250, 'T');
    writeMap("m.map", 16, 12, {}, longTitle);
    testing::internal::CaptureStderr();
    loadMap("m.map");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("title longer than 199"),
              std::string::npos);
    EXPECT_EQ(world.levelTitle, longTitle.substr(0, 199));
    EXPECT_EQ(world.tileSetName, "t_x") << "the rest of the long name is not a new field";
}

// The second file fills only (0..3,0) and (0,1). Cells (3,2)=5, (2,2)=9, (3,1)=7 and (1,2)=4
// survive from the first map. The new entry at (0,1) is read before the old one at (1,2), so the
// checkpoint lands at 1*32+16 = 48 and 2*32+16 = 80.
TEST_F(MapLoaderTest, AShortGridKeepsTheEarlierCellsAndActsOnThem) {
    writeMap("m.map", 4, 3, {{0, 0, 1}, {3, 2, 5}, {2, 2, 9}, {3, 1, 7}, {1, 2, 4}});
    loadMap("m.map");
    // Second map: the same size, only the first row and one cell of the next.
    writeFile("m.map", header(4, 3) + "2 3 2 3\n4");
    loadMap("m.map");
    EXPECT_EQ(world.cell(0, 0), CELL_PLATFORM_LEFT);
    EXPECT_EQ(world.cell(0, 1), CELL_ENTRY);
    EXPECT_EQ(world.cell(3, 2), CELL_EXIT) << "unread cell keeps the earlier map's code";
    EXPECT_EQ(world.cell(2, 2), CELL_KEY);
    // The kept cells count like read ones: the key, the enemy and the entry.
    EXPECT_EQ(world.keysTotal, 1);
    EXPECT_EQ(world.keysLeft, 1);
    ASSERT_EQ(world.enemyCount, 1);
    EXPECT_FLOAT_EQ(world.enemyTable[0].startX, 3 * 32 + 16);
    EXPECT_FLOAT_EQ(world.enemyTable[0].startY, 1 * 32 + 16);
    EXPECT_EQ(world.enemyTable[0].motion, EM_DOWN);
    EXPECT_EQ(world.checkpointShipX, 48) << "the kept entry is read after the new one";
    EXPECT_EQ(world.checkpointShipY, 80);
}

// Keys at (5,0) and (0,3) and the enemy at (4,1) all lie past the 4 by 3 size, so none of them is
// counted.
TEST_F(MapLoaderTest, ASmallerMapIgnoresCellsOutsideItsSize) {
    writeMap("m.map", 6, 4, {{5, 0, 9}, {0, 3, 9}, {4, 1, 6}});
    loadMap("m.map");
    writeMap("m.map", 4, 3, {{1, 1, 4}});
    loadMap("m.map");
    EXPECT_EQ(world.keysTotal, 0) << "keys of the old map lie outside the new size";
    EXPECT_EQ(world.enemyCount, 0);
}

TEST_F(MapLoaderTest, ATokenThatDoesNotConvertLeavesItsCell) {
    writeMap("m.map", 4, 2, {{1, 0, 3}});
    loadMap("m.map");
    // "oops" fails as a gravity, so the 0.5 set below survives the load. "x" fails as a cell, so
    // (1,0) keeps its code 3, and the tokens after it still fill their own columns.
    writeFile("m.map", header(4, 2, "Cave", "oops") + "1 x 1 1\n1 1 1 9\n");
    world.gravity = 0.5f;
    loadMap("m.map");
    EXPECT_FLOAT_EQ(world.gravity, 0.5f);
    EXPECT_EQ(world.cell(1, 0), CELL_PLATFORM_RIGHT);
    EXPECT_EQ(world.cell(2, 0), CELL_WALL) << "the cells after it are read in place";
    EXPECT_EQ(world.cell(3, 1), CELL_KEY);
    EXPECT_EQ(world.keysTotal, 1);
}

// A gravity the flight cannot carry is clamped to +-1 with one warning;
// every gravity the editor writes keeps its exact bits and warns nothing.
TEST_F(MapLoaderTest, ExtremeGravityIsClampedOnceWithAWarning) {
    const struct {
        const char* text;
        float want;
        bool warns;
    } cases[] = {
        {"0.0200", 0.02f, false}, {"-0.0200", -0.02f, false}, {"0.0010", 0.001f, false},
        {"1", 1.0f, false},       {"-1.0", -1.0f, false},     {"1000000000", 1.0f, true},
        {"-1e30", -1.0f, true},   {"1.0000001", 1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile("m.map", mapText(header(4, 4, "Cave", c.text), grid(4, 4, {{1, 1, 4}})));
        ::testing::internal::CaptureStderr();
        loadMap("m.map");
        const std::string err = ::testing::internal::GetCapturedStderr();
        // In-range values must equal strtof of their own text bit for bit. Out-of-range values
        // must equal exactly 1 or -1. For example, "1.0000001" parses to the float just above 1,
        // so it is clamped and warns.
        EXPECT_EQ(world.gravity,
                  std::strtof(c.warns ? (c.want > 0 ? "1" : "-1") : c.text, nullptr));
        EXPECT_EQ(world.gravity, c.want);
        if (c.warns) {
            EXPECT_NE(err.find("m.map: gravity"), std::string::npos) << err;
            // Exactly one newline in stderr means one warning line per load.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

}  // namespace
