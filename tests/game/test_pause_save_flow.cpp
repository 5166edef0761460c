// The whole saved-game round trip through the real program and its screens:
// start a pack game, fly, pause, save over a slot, leave to the main menu,
// load that slot from the main menu, and play resumes where it was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "menu_scripts.h"
#include "run_program.h"
#include "temp_dir.h"
#include "trace_reader.h"

namespace fs = std::filesystem;
using support::numberField;

namespace {

const std::string kScript = std::string(support::kNewEasyGameAndLiftOff) +
                            "CROSS x12\n"
                            "- x3\n"
                            "START\n"  // pause
                            "- x3\n"
                            "CROSS\n"  // Save: the browser on data/saves/
                            "- x2\n"
                            "DOWN\n"  // past ".." to slot_1.sav
                            "- \n"
                            "CROSS\n"
                            "- x3\n"
                            "UP\n"  // from item 1 up to Leave
                            "- \n"
                            "CROSS\n"  // Leave: back to the main menu
                            "- x80\n"
                            "DOWN\n"  // Load Game
                            "- \n"
                            "CROSS\n"
                            "- x40\n"  // the fade-out, then the browser on ./data/saves
                            "DOWN\n"
                            "- \n"
                            "CROSS\n"
                            "- x40\n";
}  // namespace

TEST(PauseSaveFlow, SavedMidFlightGameLoadsFromTheMainMenuAndResumes) {
    const support::TempDir dir("tuk_saveflow");
    fs::create_directories(dir / "ms0");
    fs::copy(TUK_GAMEDIR, dir / "game", fs::copy_options::recursive);
    support::writeFile(dir / "input.txt", kScript);
    const support::ProgramResult ran = support::runGame(
        {"--headless", "--skip-intro", "--seed", "3", "--game-dir", dir.file("game"), "--ms-root",
         dir.file("ms0"), "--input", dir.file("input.txt"), "--trace", dir.file("trace.jsonl")});
    ASSERT_FALSE(ran.timedOut);
    ASSERT_EQ(ran.status, 0) << ran.err;

    const std::vector<std::string> lines = support::readTraceFile(dir / "trace.jsonl");
    // The pass line of the pass in which the game was saved, and the first
    // steady play pass after the load.
    std::string atSave, afterLoad;
    bool saved = false, loaded = false;
    for (const auto& l : lines) {
        const bool isPass = support::isPassRecord(l);
        if (l.find("\"event\":\"save\"") != std::string::npos) {
            EXPECT_NE(l.find("slot_1.sav"), std::string::npos) << l;
            EXPECT_NE(l.find("\"ok\":true"), std::string::npos) << l;
            saved = true;
        } else if (l.find("\"event\":\"load\"") != std::string::npos) {
            EXPECT_NE(l.find("\"ok\":true"), std::string::npos) << l;
            loaded = true;
        } else if (isPass && saved && atSave.empty()) {
            atSave = l;
        } else if (isPass && loaded && afterLoad.empty()) {
            afterLoad = l;
        }
    }
    ASSERT_TRUE(saved);
    ASSERT_TRUE(loaded);
    ASSERT_FALSE(atSave.empty());
    ASSERT_FALSE(afterLoad.empty());
    EXPECT_EQ(numberField(atSave, "gameMode"), 1);
    EXPECT_EQ(numberField(afterLoad, "inPlay"), 1);
    EXPECT_EQ(numberField(afterLoad, "paused"), 0);
    // The lander was in the air, leaning and moving when it was saved.
    EXPECT_NE(numberField(atSave, "angle"), 0);
    EXPECT_NE(numberField(atSave, "velY"), 0);
    // Saved with six decimals: the restored values match to that precision.
    for (const char* key : {"shipX", "shipY", "scrollX", "scrollY", "velX", "velY", "fuel"})
        EXPECT_NEAR(numberField(afterLoad, key), numberField(atSave, key), 1e-5) << key;
    for (const char* key : {"angle", "lives", "keysLeft", "level", "timeLeft"})
        EXPECT_EQ(numberField(afterLoad, key), numberField(atSave, key)) << key;
}
