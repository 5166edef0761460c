// The real program, headless with scripted input: the start-up order, a
// catalogue file missing, --map, and runs that repeat byte for byte.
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
using support::jsonField;
using support::readFile;

// status stays -1 until a run fills it in; trace is traceText split into one string per record,
// kept alongside the whole text so that two runs can be compared byte for byte.
struct RunResult {
    int status = -1;
    std::vector<std::string> trace;
    std::string traceText, err;
};

class SpineRunTest : public ::testing::Test {
protected:
    // temp is declared first so it is built before root, which is initialised from temp.path();
    // reordering these members would read a TempDir that has not been built yet.
    support::TempDir temp{"tuk_spinerun"};
    fs::path root = temp.path(), gameDir = root / "game", msRoot = root / "ms0";

    void SetUp() override { freshFolders(); }

    // The generated game folder when the build made one, else a small
    // complete folder written here.
    void freshFolders() {
        // Both folders are removed before refilling, so a second call, as the determinism test
        // makes, starts from the same files as the first. The build's game folder is copied only
        // when it has a gam.cfg.
        fs::remove_all(gameDir);
        fs::remove_all(msRoot);
        if (fs::exists(fs::path(TUK_GAMEDIR) / "gam.cfg"))
            fs::copy(TUK_GAMEDIR, gameDir, fs::copy_options::recursive);
        else
            spine::writeMinimalGameFolder(gameDir);
    }

    // The script is written to input.txt and any old trace is deleted first, so a stale trace
    // cannot be read as this run's. The fixed arguments, including seed 7, come first, and the
    // caller's arguments are appended after them.
    RunResult run(const std::string& script, const std::vector<std::string>& args) {
        const fs::path scriptPath = root / "input.txt", tracePath = root / "trace.jsonl";
        support::writeFile(scriptPath, script);
        fs::remove(tracePath);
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
                                         "7"};
        argv.insert(argv.end(), args.begin(), args.end());
        const support::ProgramResult ran = support::runGame(argv);
        RunResult r;
        r.status = ran.status;
        r.err = ran.err;
        r.traceText = readFile(tracePath);
        r.trace = support::splitTrace(r.traceText);
        return r;
    }

    static std::vector<std::string> passLines(const RunResult& r) {
        return support::passRecords(r.trace);
    }
};

TEST_F(SpineRunTest, PromptThenResourcesThenLogoThenPasses) {
    // One Cross answers the start-up prompt, then a long run of "-" lines follows; --frames 400
    // ends the run after exactly 400 passes.
    const RunResult r = run("CROSS\n- x1000\n", {"--frames", "400"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(jsonField(r.trace[0], "event"), "messageBox");
    EXPECT_EQ(jsonField(r.trace[0], "text"), "Initiate Tuk Lander v.1?");
    EXPECT_EQ(jsonField(r.trace[0], "answer"), "Ok");

    // Milestones of start-up, in this order.
    const std::vector<std::string> milestones = {"data/tiles/t_cave.png",
                                                 "data/menu/singlep.png",
                                                 "data/sprites/explosion.png",
                                                 "data/sounds/thrusting.wav",
                                                 "data/sounds/genesis/snd_dcount.wav",
                                                 "gam.cfg",
                                                 "data/maps/tuk_story/level_1.map",
                                                 "data/sounds/hatred.bgm",
                                                 "logo/zenthra.png"};
    // The milestones are matched as an ordered subsequence of the file events: other files in
    // between are passed over, and next moves on only when the expected path appears, which must
    // have loaded with ok true. A milestone seen out of order leaves next short of the end.
    size_t next = 0;
    for (const auto& e : eventsOf(r.trace, "file")) {
        if (next < milestones.size() && jsonField(e, "path") == milestones[next]) {
            EXPECT_EQ(jsonField(e, "ok"), "true") << milestones[next];
            ++next;
        }
    }
    EXPECT_EQ(next, milestones.size())
        << "stopped before " << (next < milestones.size() ? milestones[next] : "");
    const auto screens = eventsOf(r.trace, "screen");
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(jsonField(screens[0], "kind"), "logo");
    EXPECT_TRUE(eventsOf(r.trace, "fatal").empty());

    // Passes are numbered from 1, so the 400 records run from pass 1 to pass 400. The first pass's
    // gameState and menuScreen and the last pass's inPlay are held to fixed values.
    const auto passes = passLines(r);
    ASSERT_EQ(passes.size(), 400u);
    EXPECT_TRUE(passes.front().starts_with("{\"pass\":1,"));
    EXPECT_TRUE(passes.back().starts_with("{\"pass\":400,"));
    EXPECT_EQ(jsonField(passes.front(), "gameState"), "101");
    EXPECT_EQ(jsonField(passes.front(), "menuScreen"), "4");
    EXPECT_EQ(jsonField(passes.back(), "inPlay"), "0");
}

TEST_F(SpineRunTest, QuitInThePromptEndsBeforeAnyResource) {
    // Triangle on the prompt ends the run before any file event or pass, and the only message box
    // recorded is the prompt.
    const RunResult r = run("TRIANGLE\n", {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(eventsOf(r.trace, "messageBox").size(), 1u);
    EXPECT_TRUE(eventsOf(r.trace, "file").empty());
    EXPECT_TRUE(passLines(r).empty());
}

TEST_F(SpineRunTest, AQuitRequestDuringTheLogoEndsBeforeTheFirstPass) {
    // With only Cross and thirty samples after it, and no --frames, the run ends while the logo is
    // shown: exactly one screen event and no pass.
    const RunResult r = run("CROSS\n- x30\n", {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(eventsOf(r.trace, "screen").size(), 1u);
    EXPECT_TRUE(passLines(r).empty());
}

TEST_F(SpineRunTest, AMissingCatalogueImageIsFatal) {
    // Removing one image the catalogue lists makes start-up stop with status 1. The fatal text
    // names the catalogue entry, a second message box titled "Fatal error" offers only a Cross
    // Quit button, and no pass has been run.
    fs::remove(gameDir / "data/menu/pause_lg.png");
    const RunResult r = run("CROSS\n-\nCROSS\n", {"--frames", "50"});
    EXPECT_EQ(r.status, 1) << r.err;
    const auto fatal = eventsOf(r.trace, "fatal");
    ASSERT_EQ(fatal.size(), 1u);
    const std::string text = jsonField(fatal[0], "text");
    EXPECT_EQ(text,
              "This program encountered a fatal error and must be terminated.\n\n"
              "File : resources:46\nError: img_pauseLG");
    EXPECT_NE(r.err.find("Error: img_pauseLG"), std::string::npos);
    const auto boxes = eventsOf(r.trace, "messageBox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(jsonField(boxes[1], "title"), "Fatal error");
    EXPECT_NE(boxes[1].find("\"buttons\":[\"CROSS Quit\"]"), std::string::npos);
    EXPECT_TRUE(passLines(r).empty());
}

TEST_F(SpineRunTest, MapOptionPlaysTheMapAtOnce) {
    // --map starts the written map at once: --skip-intro leaves no message box, and the very first
    // of the three passes is already in play with the map's title "Custom". gameMode, gameState
    // and lives must match fixed values at difficulty 1.
    support::writeFile(root / "custom.map", spine::startLevelMap("Custom"));
    const RunResult r = run("- x20\n", {"--skip-intro", "--frames", "3", "--difficulty", "1",
                                        "--map", (root / "custom.map").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(eventsOf(r.trace, "messageBox").empty());
    const auto passes = passLines(r);
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(jsonField(passes[0], "levelTitle"), "Custom");
    EXPECT_EQ(jsonField(passes[0], "gameMode"), "2");
    EXPECT_EQ(jsonField(passes[0], "inPlay"), "1");
    EXPECT_EQ(jsonField(passes[0], "gameState"), "102");
    EXPECT_EQ(jsonField(passes[0], "lives"), "4");
}

TEST_F(SpineRunTest, IdenticalRunsGiveIdenticalTracesAndPictures) {
    // Through the logo, into a new game, thrust and turn: particles, sounds
    // and the seeded random numbers all take part.
    const std::string script =
        "CROSS\n- x270\nCROSS\n- x60\nCROSS\n- x70\nCROSS x60\nLEFT x20\n- x2000\n";
    std::string traces[2], shots[2][2];
    for (int i = 0; i < 2; ++i) {
        freshFolders();
        const RunResult r =
            run(script, {"--frames", "300", "--png-at", "250=" + (root / "a.png").string(),
                         "--png-at", "300=" + (root / "b.png").string()});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(passLines(r).size(), 300u);
        traces[i] = r.traceText;
        shots[i][0] = readFile(root / "a.png");
        shots[i][1] = readFile(root / "b.png");
        fs::remove(root / "a.png");
        fs::remove(root / "b.png");
    }
    // Comparing with == inside EXPECT_TRUE prints only the given message on failure, not the two
    // whole traces or pictures.
    EXPECT_TRUE(traces[0] == traces[1]) << "traces differ";
    // A non-empty first picture shows the files were really written; otherwise two runs that wrote
    // no picture would compare equal.
    EXPECT_FALSE(shots[0][0].empty());
    EXPECT_TRUE(shots[0][0] == shots[1][0]) << "pictures of pass 250 differ";
    EXPECT_TRUE(shots[0][1] == shots[1][1]) << "pictures of pass 300 differ";
}

}  // namespace
