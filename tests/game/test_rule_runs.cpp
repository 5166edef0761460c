// The real program, headless with scripted input, read through its trace:
// a timer running out under a landed lander, backing out of Load Game on
// the main menu, the exit status after a fatal box, and how a play-test run
// (--play-test) ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_program.h"
#include "spine_game_folder.h"
#include "temp_dir.h"
#include "trace_reader.h"

namespace {

namespace fs = std::filesystem;
using support::eventsOf;
using support::intField;
using support::jsonField;

struct RunResult {
    int status = -1;
    std::vector<std::string> events, passes;
    std::string err;
};

class RuleRunTest : public ::testing::Test {
protected:
    support::TempDir temp{"tuk_rulerun"};
    fs::path root = temp.path(), gameDir = root / "game", msRoot = root / "ms0";

    void SetUp() override {
        if (fs::exists(fs::path(TUK_GAMEDIR) / "gam.cfg"))
            fs::copy(TUK_GAMEDIR, gameDir, fs::copy_options::recursive);
        else
            spine::writeMinimalGameFolder(gameDir);
        fs::create_directories(msRoot / "PICTURE");
    }

    // A closed 16 x 12 cave: entry at (2, 2) right above a fuel platform.
    fs::path writeMap(const std::string& tiles, int timeLimit) {
        std::string s = "16 12\r\n0.0100\r\nRules\r\n" + tiles + "\r\nb_cave\r\ne_rock\r\n1 6\r\n" +
                        std::to_string(timeLimit) + " 0\r\n";
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                int code = (x == 0 || y == 0 || x == 15 || y == 11) ? 1 : 0;
                if (x == 2 && y == 2) code = 4;
                if (x == 2 && y == 3) code = 2;
                s += std::to_string(code) + " ";
            }
            s += "\r\n";
        }
        const fs::path p = root / "rules.map";
        support::writeFile(p, s);
        return p;
    }

    RunResult run(const std::string& script, const std::vector<std::string>& args) {
        const fs::path scriptPath = root / "input.txt", tracePath = root / "trace.jsonl";
        support::writeFile(scriptPath, script);
        std::vector<std::string> argv = {"--headless",
                                         "--game-dir",
                                         gameDir.string(),
                                         "--ms-root",
                                         msRoot.string(),
                                         "--input",
                                         scriptPath.string(),
                                         "--trace",
                                         tracePath.string(),
                                         "--seed",
                                         "3"};
        argv.insert(argv.end(), args.begin(), args.end());
        const support::ProgramResult ran = support::runGame(argv);
        RunResult r;
        r.status = ran.status;
        r.err = ran.err;
        for (const std::string& l : support::readTraceFile(tracePath))
            (support::isPassRecord(l) ? r.passes : r.events).push_back(l);
        return r;
    }
};

// With one timer unit and no input the lander lands and stays; every time the
// unit runs out it explodes, and every respawn gets a running timer again.
TEST_F(RuleRunTest, TimeRunningOutDestroysALandedLanderOncePerUnit) {
    const fs::path map = writeMap("t_cave", 1);
    const RunResult r = run("- x700\n", {"--skip-intro", "--map", map.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.passes.size(), 700u);
    ASSERT_EQ(intField(r.passes.front(), "lives"), 5);

    std::vector<int> crashes, respawns;
    for (size_t i = 1; i < r.passes.size(); ++i) {
        const std::string &a = r.passes[i - 1], &b = r.passes[i];
        if (intField(a, "playState") != 3 && intField(b, "playState") == 3)
            crashes.push_back(intField(b, "pass"));
        if (intField(b, "lives") < intField(a, "lives")) {
            respawns.push_back(intField(b, "pass"));
            EXPECT_EQ(intField(b, "timeLeft"), 1)
                << "respawned with an expired timer, pass " << intField(b, "pass");
        }
        if (intField(a, "playState") == 3 && intField(b, "playState") != 3) {
            EXPECT_LT(intField(b, "lives"), intField(a, "lives"))
                << "the explosion ended without a life lost, pass " << intField(b, "pass");
        }
    }
    ASSERT_GE(crashes.size(), 3u) << "the landed lander must explode when the time runs out";
    EXPECT_EQ(respawns.size(), crashes.size() - (crashes.size() > respawns.size() ? 1 : 0));
    // Each respawn comes after the whole explosion (75 steps, the last of
    // which starts the fade-out) and the fade-out; each later crash after a
    // whole unit of 61 frames.
    for (size_t i = 0; i < respawns.size(); ++i) EXPECT_EQ(respawns[i] - crashes[i], 75 + 25);
    for (size_t i = 1; i < crashes.size(); ++i) EXPECT_EQ(crashes[i] - respawns[i - 1], 61);
    EXPECT_EQ(intField(r.passes.back(), "lives"), 5 - int(respawns.size()));
}

// Load Game on the main menu, left with Circle in the browser: the box says
// so and the main menu stays, with nothing started.
TEST_F(RuleRunTest, BackingOutOfLoadGameKeepsTheMainMenu) {
    std::string script = "- x30\nDOWN\n-\nCROSS\n";
    for (int i = 0; i < 20; ++i) script += "CIRCLE\n-\n";  // the menu ignores Circle
    script += "CROSS\n- x80\n";                            // answers the box
    const RunResult r = run(script, {"--skip-intro"});
    ASSERT_EQ(r.status, 0) << r.err;

    const auto boxes = eventsOf(r.events, "messageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(jsonField(boxes[0], "text"), "Could not load config");
    EXPECT_EQ(jsonField(boxes[0], "answer"), "Ok");
    const auto loads = eventsOf(r.events, "load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(jsonField(loads[0], "ok"), "false");

    const int boxPass = intField(boxes[0], "pass");
    const int livesBefore = intField(r.passes.front(), "lives");
    int after = 0;
    for (const std::string& p : r.passes) {
        EXPECT_EQ(intField(p, "inPlay"), 0) << "play started, pass " << intField(p, "pass");
        if (intField(p, "pass") < boxPass) continue;
        ++after;
        EXPECT_EQ(intField(p, "menuScreen"), 4);
        EXPECT_EQ(intField(p, "lives"), livesBefore);
    }
    EXPECT_GT(after, 60);
    EXPECT_EQ(intField(r.passes.back(), "gameState"), 102) << "faded back into the main menu";
}

// A map naming an image that cannot be loaded: the fatal box ends the run with
// status 1, also when the script runs out while the box is up.
TEST_F(RuleRunTest, AFatalBoxEndsTheRunWithStatus1) {
    const fs::path map = writeMap("no_such_tiles", 0);
    for (const char* script : {"- x5\n", "- x2\nCROSS\n"}) {
        SCOPED_TRACE(script);
        const RunResult r = run(script, {"--skip-intro", "--map", map.string()});
        EXPECT_EQ(r.status, 1) << r.err;
        const auto fatal = eventsOf(r.events, "fatal");
        ASSERT_EQ(fatal.size(), 1u);
        EXPECT_NE(jsonField(fatal[0], "text").find("Error: tileSet"), std::string::npos);
        EXPECT_TRUE(r.passes.empty()) << "no pass runs after a fatal box";
    }
}

// Leave Game in the pause menu, and Start on the main menu: with --play-test
// either ends the run there with status 0; without it the game goes on to
// the end of the script (Leave Game back to the main menu, Start ignored).
TEST_F(RuleRunTest, APlayTestRunEndsOnLeaveGameAndStartOnTheMainMenu) {
    const fs::path map = writeMap("t_cave", 100);
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> args;
        int endPass;  // the pass that reads the ending press
    };
    // Pause, three steps down to Leave Game, Cross; then a long tail.
    const std::string leave = "- x40\nSTART\n-\nDOWN\n-\nDOWN\n-\nDOWN\n-\nCROSS\n- x300\n";
    const std::string start = "- x40\nSTART\n- x300\n";
    const Case cases[] = {
        {"leave game", leave, {"--skip-intro", "--map", map.string()}, 49},
        {"start on the main menu", start, {"--skip-intro"}, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.push_back("--play-test");
        const RunResult test = run(c.script, args);
        ASSERT_EQ(test.status, 0) << test.err;
        ASSERT_FALSE(test.passes.empty());
        // The run ends inside the pass that read the press, before its record.
        EXPECT_EQ(intField(test.passes.back(), "pass"), c.endPass - 1);
        EXPECT_EQ(test.passes.size(), size_t(c.endPass - 1));

        const RunResult plain = run(c.script, c.args);
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_GT(intField(plain.passes.back(), "pass"), c.endPass + 250)
            << "ran to the end of the script";
        EXPECT_EQ(intField(plain.passes.back(), "inPlay"), 0);
        EXPECT_EQ(intField(plain.passes.back(), "menuScreen"), 4) << "on the main menu";
    }
}

}  // namespace
