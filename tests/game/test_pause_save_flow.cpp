// The whole saved-game round trip through the real program and its screens:
// start a pack game, fly, pause, save over a slot, leave to the main menu,
// load that slot from the main menu, and play resumes where it was saved.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
double numField(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    const auto at = line.find(k);
    return at == std::string::npos ? NAN : std::strtod(line.c_str() + at + k.size(), nullptr);
}

const char* kScript =
    "- x40\n"      // the main menu fades in
    "CROSS\n"      // New Game
    "- x60\n"
    "CROSS\n"      // EASY: level 1 of the pack
    "- x60\n"
    "CROSS x25\n"  // lift off
    "RIGHT x6\n"   // lean right
    "CROSS x12\n"
    "- x3\n"
    "START\n"      // pause
    "- x3\n"
    "CROSS\n"      // Save: the browser on data/saves/
    "- x2\n"
    "DOWN\n"       // past ".." to slot_1.sav
    "- \n"
    "CROSS\n"
    "- x3\n"
    "UP\n"         // from item 1 up to Leave
    "- \n"
    "CROSS\n"      // Leave: back to the main menu
    "- x80\n"
    "DOWN\n"       // Load Game
    "- \n"
    "CROSS\n"
    "- x40\n"      // the fade-out, then the browser on ./data/saves
    "DOWN\n"
    "- \n"
    "CROSS\n"
    "- x40\n";
}  // namespace

TEST(PauseSaveFlow, SavedMidFlightGameLoadsFromTheMainMenuAndResumes) {
    const fs::path dir = fs::temp_directory_path() / ("tuk_saveflow_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "ms0");
    fs::copy(TUK_GAMEDIR, dir / "game", fs::copy_options::recursive);
    std::ofstream(dir / "input.txt") << kScript;
    const std::string cmd = "timeout 240 '" + std::string(TUK_GAME_EXE) + "' --headless --skip-intro --seed 3 --game-dir '" +
                            (dir / "game").string() + "' --ms-root '" + (dir / "ms0").string() +
                            "' --input '" + (dir / "input.txt").string() + "' --trace '" +
                            (dir / "trace.jsonl").string() + "' >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    ASSERT_EQ(WEXITSTATUS(raw), 0);

    std::vector<std::string> lines;
    {
        std::ifstream in(dir / "trace.jsonl");
        std::string l;
        while (std::getline(in, l)) lines.push_back(l);
    }
    // The pass line of the pass in which the game was saved, and the first
    // steady play pass after the load.
    std::string atSave, afterLoad;
    bool saved = false, loaded = false;
    for (const auto& l : lines) {
        const bool isPass = l.rfind("{\"pass\":", 0) == 0;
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
    EXPECT_EQ(numField(atSave, "gameMode"), 1);
    EXPECT_EQ(numField(afterLoad, "inPlay"), 1);
    EXPECT_EQ(numField(afterLoad, "paused"), 0);
    // The lander was in the air, leaning and moving when it was saved.
    EXPECT_NE(numField(atSave, "angle"), 0);
    EXPECT_NE(numField(atSave, "velY"), 0);
    // Saved with six decimals: the restored values match to that precision.
    for (const char* key : {"shipX", "shipY", "scrollX", "scrollY", "velX", "velY", "fuel"})
        EXPECT_NEAR(numField(afterLoad, key), numField(atSave, key), 1e-5) << key;
    for (const char* key : {"angle", "lives", "keysLeft", "level", "timeLeft"})
        EXPECT_EQ(numField(afterLoad, key), numField(atSave, key)) << key;
    fs::remove_all(dir);
}
