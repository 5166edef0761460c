// Saved games: the file's bytes, a mid-flight round trip, and the reader's
// handling of odd files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "play/saved_games.h"
#include "shell/save_browser.h"
#include "spine_fixture.h"

namespace {

using spine::SpineFixture;
using support::eventsOf;
using support::jsonField;

// The value a float has after a trip through "%f" and back.
float viaText(float v) {
    // Any float fits: the largest, about 3.4e38, prints 39 integer digits, and with a sign, a
    // point, six decimals and the terminator that stays under 64 bytes.
    char buf[64];
    // "%f" keeps six decimals, so 0.0237194f comes back as 0.023719. The round-trip test therefore
    // expects the loaded fields to equal viaText of the saved value rather than the value itself.
    std::snprintf(buf, sizeof buf, "%f", double(v));
    return std::strtof(buf, nullptr);
}

// Every test starts in a level-2 map-pack game with three uncollected keys, difficulty 1 and three
// lives. Slot 1 already holds the text "old", so a save that was refused or failed can be detected
// by the file still reading "old".
class SavedGamesTest : public SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        // The debug-mode test shows the map loader reading data/tiles/t_x.png,
        // data/backgrounds/b_x.png and data/sprites/enemies/e_x.png, which this call provides.
        writeLevelImages("t_x", "b_x", "e_x");
        // Level 2 of the pack: entry (1, 1), keys at (2, 1), (7, 4) and (9, 9).
        writeFile("data/maps/tuk_story/level_2.map",
                  mapText(header(10, 10, "Two"),
                          grid(10, 10, {{1, 1, 4}, {2, 1, 9}, {7, 4, 9}, {9, 9, 9}})));
        // A second level with an entry at (5, 5) and no keys. The round-trip test puts it in play
        // just before loading, so every restored field must come from the file.
        writeFile("data/maps/tuk_story/level_1.map",
                  mapText(header(10, 10, "One"), grid(10, 10, {{5, 5, 4}})));
        // Tests that refuse or fail a save expect this content to survive unchanged.
        writeFile("data/saves/slot_1.sav", "old");
        progression.level = 2;
        shellSession.gameMode = GM_MAP_PACK;
        shellSession.difficulty = 1;
        loadMap("data/maps/tuk_story/level_2.map");
        resetPlayer(shellSession.difficulty);
        // The fixture's saved line seven reads "3 …" because lives are set here, after the player
        // reset.
        progression.lives = 3;
    }

    // Marks two of the three keys as taken, and sets keysLeft to match by hand. The saved file
    // lists the pairs as "2 1 7 4" whatever order they are assigned in here.
    void takeKeys() {
        world.cell(7, 4) = TAKEN_KEY;
        world.cell(2, 1) = TAKEN_KEY;
        world.keysLeft = 1;
    }
};

// Each value is followed by a space and each line ends with a newline. The lines are: level name;
// scrollX scrollY; shipX shipY; timeLeft angle; fuel difficulty; velX velY; lives keysLeft; then
// one x y pair per taken key. Floats are written with six decimals.
TEST_F(SavedGamesTest, FileBytesAreExact) {
    lander.scrollX = -110;
    lander.scrollY = -57;
    lander.shipX = 226;
    lander.shipY = 147;
    world.timeLeft = 17;
    setLanderAngle(34);
    lander.fuel = 63.5f;
    lander.velX = 0.25f;
    lander.velY = -0.5f;
    takeKeys();
    ASSERT_TRUE(saveGameTo("data/saves/slot_1.sav"));
    EXPECT_EQ(readFile("data/saves/slot_1.sav"),
              "level_2 \n-110.000000 -57.000000 \n226.000000 147.000000 \n17 34 \n"
              "63.500000 1 \n0.250000 -0.500000 \n3 1 \n2 1 7 4 ");
    const auto saves = eventsOf(traceLines(), "save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(jsonField(saves[0], "path"), "data/saves/slot_1.sav");
    EXPECT_EQ(jsonField(saves[0], "ok"), "true");
}

// keysLeft is still 3, all of the map's keys, so the reader takes no pairs. The reader cases
// agree: it reads at most one pair per missing key, and here that is zero.
TEST_F(SavedGamesTest, NoKeyTakenEndsAfterLineSevenAndReadsNoPair) {
    progression.lives = 5;
    ASSERT_TRUE(saveGameTo("data/saves/slot_1.sav"));
    const std::string saved = readFile("data/saves/slot_1.sav");
    EXPECT_TRUE(saved.ends_with("\n5 3 \n")) << saved;
    // Pairs after a game with no key taken are never read.
    writeFile("data/saves/slot_1.sav", saved + "2 1 ");
    // The second argument is the difficulty in force before the load. The file's own difficulty,
    // on line five, is read separately.
    ASSERT_TRUE(loadGameFrom("data/saves/slot_1.sav", shellSession.difficulty));
    EXPECT_EQ(world.cell(2, 1), CELL_KEY);
    EXPECT_EQ(world.keysLeft, 3);
}

// The values carry more digits than "%f" keeps. For example, velX 0.0237194 saves as 0.023719,
// which is off by about 4e-7. That is why the exact checks go through viaText and the near check
// allows 1e-6.
TEST_F(SavedGamesTest, MidFlightGameResumesExactly) {
    lander.scrollX = -123.456f;
    lander.scrollY = -40.25f;
    lander.shipX = 231.37f;
    lander.shipY = 150.8123f;
    lander.velX = 0.0237194f;
    lander.velY = -0.411111f;
    lander.fuel = 63.17f;
    world.timeLeft = 17;
    setLanderAngle(34);
    progression.lives = 4;
    takeKeys();
    // A copy is taken before saving, since the load below overwrites the live lander.
    const Lander before = lander;
    ASSERT_TRUE(saveGameTo("data/saves/slot_1.sav"));

    // Something else entirely is in play when the load happens.
    progression.level = 1;
    loadMap("data/maps/tuk_story/level_1.map");
    resetPlayer(2);
    progression.lives = 1;
    shellSession.difficulty = 2;

    // Difficulty 2 is passed here, but the file's difficulty of 1 is what should end up in
    // shellSession.
    ASSERT_TRUE(loadGameFrom("data/saves/slot_1.sav", shellSession.difficulty));
    EXPECT_EQ(progression.level, 2);
    EXPECT_EQ(world.levelTitle, "Two");
    EXPECT_EQ(lander.scrollX, viaText(before.scrollX));
    EXPECT_EQ(lander.scrollY, viaText(before.scrollY));
    EXPECT_EQ(lander.shipX, viaText(before.shipX));
    EXPECT_EQ(lander.shipY, viaText(before.shipY));
    EXPECT_EQ(lander.velX, viaText(before.velX));
    EXPECT_EQ(lander.velY, viaText(before.velY));
    EXPECT_EQ(lander.fuel, viaText(before.fuel));
    EXPECT_NEAR(lander.velX, before.velX, 1e-6);
    EXPECT_EQ(landerAngle(), 34);
    EXPECT_EQ(world.timeLeft, 17);
    EXPECT_EQ(shellSession.difficulty, 1);
    EXPECT_EQ(progression.lives, 4);
    EXPECT_EQ(world.keysLeft, 1);
    EXPECT_EQ(world.cell(2, 1), TAKEN_KEY);
    EXPECT_EQ(world.cell(7, 4), TAKEN_KEY);
    EXPECT_EQ(world.cell(9, 9), CELL_KEY);
    // The checkpoint is the map's entry, with the full time limit.
    EXPECT_EQ(world.checkpointShipX, 48);
    // These come from the map, not from the saved ship position (231.37) or the saved time (17).
    EXPECT_EQ(world.checkpointTime, 30);
    const auto loads = eventsOf(traceLines(), "load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(jsonField(loads[0], "ok"), "true");
}

TEST_F(SavedGamesTest, FuelRateKeepsTheDifficultyInForceBeforeTheLoad) {
    shellSession.difficulty = 0;
    // Line five says difficulty 2 and the session takes that value. The expected fuel rate is the
    // one set under difficulty 0, which was in force before the load.
    writeFile("data/saves/slot_1.sav", "level_2 \n0 0 \n100 100 \n5 0 \n50 2 \n0 0 \n3 3 \n");
    ASSERT_TRUE(loadGameFrom("data/saves/slot_1.sav", shellSession.difficulty));
    EXPECT_EQ(shellSession.difficulty, 2);
    EXPECT_EQ(lander.fuelRate, 0.08f);
}

// tail supplies line seven onward. taken lists every cell expected to be TAKEN_KEY; all other
// cells must not be.
struct ReaderCase {
    const char* name;
    const char* tail;  // lines 7 and after
    int lives, keysLeft;
    std::vector<std::pair<int, int>> taken;
};

// Lives are bounded to 0..5, while keysLeft is kept as read. With keysLeft k, the reader takes up
// to 3 − k pairs. It stops at a pair that is not two numbers and skips pairs outside the 10 × 10
// grid, though a skipped pair still counts toward the 3 − k. For example, "200 1 -1 0 2 1" with k
// = 0 marks only (2, 1).
TEST_F(SavedGamesTest, ReaderCases) {
    const ReaderCase cases[] = {
        {"lives above 5 load as 5", "7 3 \n", 5, 3, {}},
        {"lives below 0 load as 0", "-2 3 \n", 0, 3, {}},
        {"two pairs of two missing", "2 1 \n7 4 9 9 ", 2, 1, {{7, 4}, {9, 9}}},
        {"missing pairs are ignored", "1 0 \n2 1 ", 1, 0, {{2, 1}}},
        {"a broken pair ends the list", "1 1 \n9 9 x 4 ", 1, 1, {{9, 9}}},
        {"cells outside the grid are skipped", "3 0 \n200 1 -1 0 2 1 ", 3, 0, {{2, 1}}},
        {"no line end needed after the last pair", "3 2 \n7 4", 3, 2, {{7, 4}}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines one to six are fixed: level 2, a ship at (100, 100), time 5, fuel 50 and
        // difficulty 1.
        writeFile("data/saves/slot_1.sav",
                  std::string("level_2 \n0 0 \n100 100 \n5 0 \n50 1 \n0 0 \n") + c.tail);
        ASSERT_TRUE(loadGameFrom("data/saves/slot_1.sav", shellSession.difficulty));
        EXPECT_EQ(progression.lives, c.lives);
        EXPECT_EQ(world.keysLeft, c.keysLeft);
        int takenCount = 0;
        // Every cell is counted, not only the expected ones. Earlier cases marked other keys, so
        // this passes only if each load starts from fresh map cells.
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) takenCount += world.cell(x, y) == TAKEN_KEY;
        EXPECT_EQ(takenCount, int(c.taken.size()));
        for (auto [x, y] : c.taken) EXPECT_EQ(world.cell(x, y), TAKEN_KEY) << x << "," << y;
    }
}

// The three files are a missing file, a bare relative name and a file of plain text. Each must
// fail without touching the game.
TEST_F(SavedGamesTest, UnreadableFilesChangeNothing) {
    const char* files[] = {"data/saves/none.sav", "blah", "data/saves/garbage.sav"};
    writeFile("data/saves/garbage.sav", "hello world\n");
    lander.shipX = 77;
    progression.level = 2;
    for (const char* f : files) {
        SCOPED_TRACE(f);
        // Each failed load shows a box that waits for an answer; this single Cross answers it.
        script({PAD_CROSS});
        EXPECT_FALSE(loadGameFrom(f, shellSession.difficulty));
        // Neither the position nor the level changes, so a failed load applies nothing partially.
        EXPECT_EQ(lander.shipX, 77);
        EXPECT_EQ(progression.level, 2);
    }
    const auto lines = traceLines();
    const auto boxes = eventsOf(lines, "messageBox");
    ASSERT_EQ(boxes.size(), 3u);
    for (const auto& b : boxes) {
        EXPECT_EQ(jsonField(b, "text"), "Could not load config");
        EXPECT_TRUE(jsonField(b, "title").starts_with("Debug (LoadGame:"));
    }
    for (const auto& l : eventsOf(lines, "load")) EXPECT_EQ(jsonField(l, "ok"), "false");
}

TEST_F(SavedGamesTest, AnUnwritableSaveTellsThePlayerAndKeepsTheGame) {
    takeKeys();
    script({PAD_CROSS});
    // A path under a regular file fails with "Not a directory". The old slot file must keep its
    // content, and the game must keep its taken keys.
    EXPECT_FALSE(saveGameTo("data/saves/slot_1.sav/inside.sav"));
    EXPECT_EQ(readFile("data/saves/slot_1.sav"), "old");
    EXPECT_EQ(world.keysLeft, 1);
    const auto lines = traceLines();
    // A failed save is reported in an ordinary box that the player dismisses, not in a fatal box
    // that would end the run.
    EXPECT_TRUE(eventsOf(lines, "fatal").empty());
    const auto boxes = eventsOf(lines, "messageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(jsonField(boxes[0], "title"), "Save failed");
    const std::string text = jsonField(boxes[0], "text");
    EXPECT_NE(text.find("data/saves/slot_1.sav/inside.sav"), std::string::npos) << text;
    EXPECT_NE(text.find("Not a directory"), std::string::npos) << text;
    EXPECT_EQ(jsonField(boxes[0], "answer"), "Ok");
    const auto saves = eventsOf(lines, "save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(jsonField(saves[0], "ok"), "false");
}

// The box names the file the write went to, not the browser's spelling of
// its path.
TEST_F(SavedGamesTest, SaveFailedNamesTheRealPath) {
    // Making slot_3.sav a folder forces the write to fail. The doubled slash in the requested path
    // is collapsed in the box's text, which names the file under gameDir.
    std::filesystem::create_directories(gameDir / "data" / "saves" / "slot_3.sav");
    script({PAD_CROSS});
    EXPECT_FALSE(saveGameTo("data/saves//slot_3.sav"));
    const auto boxes = eventsOf(traceLines(), "messageBox");
    ASSERT_EQ(boxes.size(), 1u);
    const std::string text = jsonField(boxes[0], "text");
    EXPECT_EQ(text, "The game could not be saved to\n" +
                        (gameDir / "data/saves/slot_3.sav").string() + "\nis a folder");
}

TEST_F(SavedGamesTest, SavingWritesOnlyOverSavFilesInTheSavesFolder) {
    struct Case {
        const char* name;
        // Each 0 between presses is a pass with nothing pressed.
        std::vector<uint32_t> keys;  // browser keys, then the answer to a box
        const char* path;
        bool written;
    };
    // As these cases trace it, from the first row one Down selects notes.txt and two select
    // slot_1.sav. A refused save adds one more Cross to answer the box.
    const Case cases[] = {
        {"a slot", {PAD_DOWN, 0, PAD_DOWN, 0, PAD_CROSS}, "data/saves/slot_1.sav", true},
        {"another file of the saves folder",
         {PAD_DOWN, 0, PAD_CROSS, 0, PAD_CROSS},
         "data/saves/notes.txt",
         false},
        // Up twice to data/, into maps/, the fallback map.
        {"a map two folders up",
         {PAD_CROSS, 0, PAD_CROSS, 0, PAD_DOWN, 0, PAD_DOWN, 0, PAD_CROSS, 0, PAD_CROSS, 0,
          PAD_CROSS},
         "data/maps/level_1.map",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three files are reset each round, so a write from an earlier case cannot pass or
        // fail a later one.
        writeFile("data/saves/slot_1.sav", "old");
        writeFile("data/saves/notes.txt", "old");
        writeFile("data/maps/level_1.map", "old");
        // Reopening the trace lets the event counts below see only this case's save and box.
        traceClose();
        traceOpen(tracePath.string());
        script(c.keys);
        SaveGame();
        if (c.written)
            EXPECT_EQ(readFile(c.path), saveGameText());
        else
            EXPECT_EQ(readFile(c.path), "old");
        EXPECT_EQ(readFile("data/saves/slot_1.sav") == "old", !c.written);
        EXPECT_EQ(readFile("data/saves/notes.txt"), "old");
        EXPECT_EQ(readFile("data/maps/level_1.map"), "old");

        const auto lines = traceLines();
        const auto saves = eventsOf(lines, "save");
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(jsonField(saves[0], "ok"), c.written ? "true" : "false");
        // Only the part from the last '/' is compared, so any spelling of the folder part in the
        // traced path is accepted.
        const std::string file = std::string(c.path).substr(std::string(c.path).rfind('/'));
        EXPECT_TRUE(jsonField(saves[0], "path").ends_with(file)) << jsonField(saves[0], "path");
        const auto boxes = eventsOf(lines, "messageBox");
        if (c.written) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(jsonField(boxes[0], "title"), "Save refused");
            EXPECT_NE(jsonField(boxes[0], "text").find("only over the .sav files in data/saves/"),
                      std::string::npos);
            EXPECT_EQ(jsonField(boxes[0], "answer"), "Ok");
        }
    }
}

TEST_F(SavedGamesTest, DebugModeShowsEachKeyCell) {
    shellSession.debugMode = 1;
    takeKeys();
    // Two boxes while saving; the load shows the map loader's three, then its own three.
    std::vector<uint32_t> answers;
    // One Cross and then a release for each of the eight boxes.
    for (int i = 0; i < 8; ++i) answers.insert(answers.end(), {PAD_CROSS, 0});
    script(answers);
    ASSERT_TRUE(saveGameTo("data/saves/slot_1.sav"));
    ASSERT_TRUE(loadGameFrom("data/saves/slot_1.sav", shellSession.difficulty));
    const auto boxes = eventsOf(traceLines(), "messageBox");
    std::vector<std::string> texts;
    for (const auto& b : boxes) texts.push_back(jsonField(b, "text"));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"map[2][1]", "map[7][4]", "Map Tiles: data/tiles/t_x.png",
                                        "Map Background: data/backgrounds/b_x.png",
                                        "Map Enemy: data/sprites/enemies/e_x.png", "map_keys = 1",
                                        "Map[2][1]", "Map[7][4]"}));
    ASSERT_EQ(boxes.size(), 8u);
    EXPECT_TRUE(jsonField(boxes[0], "title").starts_with("Debug (SaveGame:"));
    // Boxes 0–1 come from the save and 2–4 from the map loader, so box 5 ("map_keys = 1") is the
    // first of the load's own boxes.
    EXPECT_TRUE(jsonField(boxes[5], "title").starts_with("Debug (LoadGame:"));
}

// Positions and velocities beyond a million pixels are clamped as the save
// is read, with one warning naming the file and the fields; ordinary values
// keep their exact bits.
TEST_F(SavedGamesTest, ExtremePositionsAndVelocitiesAreClampedWithOneWarning) {
    writeFile(
        "data/saves/slot_1.sav",
        "level_2 \n-1e7 999999.9 \n1000000000000 112.125 \n-2147483648 0 \n50 1 \n0.3 -3e38 \n"
        "-2147483648 -2147483648 \n");
    ::testing::internal::CaptureStderr();
    // Six fields lie outside ±1000000: scrollX -1e7, shipX 1e12, velY -3e38, and time, lives and
    // keys at -2147483648. They are named in file order in a single stderr line. scrollY 999999.9
    // lies inside the bound and keeps its value.
    ASSERT_TRUE(loadGameFrom("data/saves/slot_1.sav", shellSession.difficulty));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lander.scrollX, -1e6f);
    EXPECT_EQ(lander.scrollY, 999999.9f);
    EXPECT_EQ(lander.shipX, 1e6f);
    EXPECT_EQ(lander.shipY, 112.125f);
    EXPECT_EQ(lander.velX, 0.3f);
    EXPECT_EQ(lander.velY, -1e6f);
    EXPECT_EQ(world.timeLeft, -1000000);
    EXPECT_EQ(progression.lives, 0);  // clamped, and lives never go below 0
    EXPECT_EQ(world.keysLeft, -1000000);
    EXPECT_EQ(err,
              "loadGame: data/saves/slot_1.sav: scrollX, shipX, velY, time, lives, keys beyond "
              "+-1000000, clamped\n");

    // Values exactly at ±1000000 produce no warning, so the bound is inclusive.
    writeFile("data/saves/slot_1.sav",
              "level_2 \n-1000000 1000000 \n-0.5 272 \n5 0 \n50 1 \n-1e-7 0.7 \n3 3 \n");
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(loadGameFrom("data/saves/slot_1.sav", shellSession.difficulty));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lander.scrollX, -1e6f);
    EXPECT_EQ(lander.scrollY, 1e6f);
    EXPECT_EQ(lander.shipX, -0.5f);
    EXPECT_EQ(lander.velX, -1e-7f);
    EXPECT_EQ(lander.velY, 0.7f);
}

// Level numbers share the counters' bound, so counting on from a loaded
// level can never overflow.
TEST_F(SavedGamesTest, LevelNumbersAreBoundedAsTheyAreRead) {
    const struct {
        const char* line;
        int level;
        bool warned;
    } cases[] = {
        {"level_2147483647", 1000000, true},
        {"level_-2147483648", -1000000, true},
        {"level_1000000", 1000000, false},
        {"level_2", 2, false},
    };
    // A level the pack does not have loads the fallback map.
    writeFile("data/maps/level_1.map",
              mapText(header(10, 10, "Fallback"), grid(10, 10, {{5, 5, 4}})));
    for (const auto& c : cases) {
        writeFile("data/saves/slot_1.sav",
                  std::string(c.line) + " \n0 0 \n100 100 \n5 0 \n50 1 \n0 0 \n3 0 \n");
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(loadGameFrom("data/saves/slot_1.sav", shellSession.difficulty)) << c.line;
        const std::string err = ::testing::internal::GetCapturedStderr();
        // 2147483647 becomes 1000000 and warns. "level_1000000" loads as 1000000 without a
        // warning.
        EXPECT_EQ(progression.level, c.level) << c.line;
        EXPECT_EQ(err.find("level beyond +-1000000, clamped") != std::string::npos, c.warned)
            << err;
    }
}

// The crafted save of the fault report: the first thrusting frames after the
// load draw the lander, its flame and the particles far off the screen.
TEST_F(SavedGamesTest, AFarAwayShipFliesAndDrawsSafely) {
    // shipX 1e12 is clamped to 1e6 on load, so the flight below starts about a million pixels from
    // the origin.
    writeFile("data/saves/slot_1.sav",
              "level_2 \n0.000000 0.000000 \n1000000000000.000000 112.000000 \n0 0 \n"
              "100.000000 2 \n0.000000 0.000000 \n5 2 \n");
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(loadGameFrom("data/saves/slot_1.sav", shellSession.difficulty));
    ::testing::internal::GetCapturedStderr();
    // Marking the game as in play and steady lets mainLoopPass run flight frames instead of the
    // menus.
    shell.inPlay = 1;
    progression.gameState = GS_STEADY;
    support::storeOption(&GameSettings::particles, true);
    script(std::vector<uint32_t>(30, PAD_CROSS));
    for (int i = 0; i < 30; ++i) mainLoopPass();
    // The window of ±1000 around 1e6 allows for 30 frames of motion from the clamped start.
    EXPECT_GT(lander.shipX, 999000.0f);
    EXPECT_LT(lander.shipX, 1001000.0f);
    bool farParticle = false;
    // At least one active particle far out proves that the thrust spawned particles near the ship.
    for (const Particle& p : particles.particlePool)
        farParticle |= p.active == 1 && p.x > 999000.0f;
    EXPECT_TRUE(farParticle) << "the thrust's particles are drawn beside the ship";
}

}  // namespace
