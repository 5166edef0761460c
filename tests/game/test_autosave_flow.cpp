// The campaign's autosave through the real program: a new game writes
// continue.sav in the user's folder as level 1 starts, Load Game lists it
// first, and loading it puts the lander back where the level started. A run
// without a user's folder writes none.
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

const std::string kNewGameAndFly = std::string(support::kNewEasyGameAndLiftOff) +
                                   "- x3\n"
                                   "START\n"  // pause
                                   "- x3\n"
                                   "UP\n"  // from item 1 up to Leave
                                   "- \n"
                                   "CROSS\n"  // Leave: back to the main menu
                                   "- x80\n";

const char* kLoadFirst =
    "DOWN\n"  // Load Game
    "- \n"
    "CROSS\n"
    "- x40\n"  // the fade-out, then the browser on ./data/saves
    "DOWN\n"   // past ".." to the first entry
    "- \n"
    "CROSS\n"
    "- x40\n";

struct GameRun {
    std::vector<std::string> trace;
    int status = -1;
};

GameRun runGame(const support::TempDir& dir, const std::string& script,
                const std::vector<std::string>& extra) {
    support::writeFile(dir / "input.txt", script);
    std::vector<std::string> args = {
        "--headless", "--skip-intro",        "--seed",    "3",
        "--game-dir", dir.file("game"),      "--ms-root", dir.file("ms0"),
        "--input",    dir.file("input.txt"), "--trace",   dir.file("trace.jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun r;
    r.status = support::runGame(args).status;
    r.trace = support::readTraceFile(dir / "trace.jsonl");
    return r;
}

bool has(const std::string& line, const std::string& what) {
    return line.find(what) != std::string::npos;
}

// The first pass line after the first line holding `event`; "" when none.
std::string passAfter(const std::vector<std::string>& trace, const std::string& event) {
    bool seen = false;
    for (const std::string& l : trace) {
        if (!seen)
            seen = has(l, event);
        else if (support::isPassRecord(l))
            return l;
    }
    return "";
}

}  // namespace

TEST(AutosaveFlow, LevelStartIsSavedInTheUsersFolderAndLoadsFirst) {
    const support::TempDir dir("tuk_autosave");
    fs::create_directories(dir / "ms0");
    fs::copy(TUK_GAMEDIR, dir / "game", fs::copy_options::recursive);
    const std::vector<std::string> user = {"--user-dir", dir.file("user")};

    const GameRun first = runGame(dir, kNewGameAndFly + kLoadFirst, user);
    ASSERT_EQ(first.status, 0);
    const fs::path saved = dir / "user" / "data" / "saves" / "continue.sav";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(support::readFile(saved).rfind("level_1 \n", 0), 0u);
    EXPECT_FALSE(fs::exists(dir / "game" / "data" / "saves" / "continue.sav"));

    const std::string wrote = "\"event\":\"file\",\"pass\":";  // then the pass, the op and the path
    std::string atStart, afterLoad;
    for (const std::string& l : first.trace)
        if (has(l, wrote) && has(l, "\"path\":\"data/saves/continue.sav\"")) {
            EXPECT_TRUE(has(l, "\"op\":\"write\"") && has(l, "\"ok\":true")) << l;
            atStart = passAfter(first.trace, l);
            break;
        }
    afterLoad = passAfter(first.trace, "\"event\":\"load\"");
    ASSERT_FALSE(atStart.empty());
    ASSERT_FALSE(afterLoad.empty());
    for (const std::string& l : first.trace)
        if (has(l, "\"event\":\"load\"")) {
            EXPECT_TRUE(has(l, "continue.sav") && has(l, "\"ok\":true")) << l;
        }
    // Loaded, play stands where level 1 started, not where it was left.
    EXPECT_EQ(numberField(afterLoad, "inPlay"), 1);
    for (const char* key : {"shipX", "shipY", "scrollX", "scrollY", "velX", "velY", "fuel"})
        EXPECT_NEAR(numberField(afterLoad, key), numberField(atStart, key), 1e-5) << key;
    for (const char* key : {"angle", "lives", "keysLeft", "level", "timeLeft"})
        EXPECT_EQ(numberField(afterLoad, key), numberField(atStart, key)) << key;

    // Without a user's folder the same game writes no autosave, and Load
    // Game's first entry is the first slot again.
    fs::remove_all(dir / "user");
    const GameRun scripted = runGame(dir, kNewGameAndFly + kLoadFirst, {});
    ASSERT_EQ(scripted.status, 0);
    for (const std::string& l : scripted.trace) EXPECT_FALSE(has(l, "continue.sav")) << l;
    EXPECT_FALSE(fs::exists(dir / "user"));
    EXPECT_FALSE(fs::exists(dir / "game" / "data" / "saves" / "continue.sav"));
    for (const std::string& l : scripted.trace)
        if (has(l, "\"event\":\"load\"")) { EXPECT_TRUE(has(l, "slot_1.sav")) << l; }
}
