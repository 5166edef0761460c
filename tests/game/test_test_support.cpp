// The helpers every test leans on: the trace reader, temporary folders,
// running programs with a time limit, and the reset of the game's state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_state.h"
#include "level/level_world.h"
#include "music/mp3_player.h"
#include "platform/kit.h"
#include "play/enemies.h"
#include "play/hud.h"
#include "play/lander.h"
#include "play/particles.h"
#include "play/play_frame.h"
#include "play/resources.h"
#include "run_program.h"
#include "shell/file_browser.h"
#include "shell/menu.h"
#include "shell/pause_menu.h"
#include "shell/progression.h"
#include "shell/screenshot.h"
#include "shell/shell_state.h"
#include "temp_dir.h"
#include "trace_reader.h"

namespace {

namespace fs = std::filesystem;

// Records as the game writes them, with the traps a text search falls into:
// a key's name inside a string value, escapes, arrays holding strings with
// brackets and commas, and a key that is a prefix of another.
const std::string kBox =
    R"({"event":"messageBox","pass":7,"title":"Fatal \"error\"","text":"File : x\n\"pass\":99\\",)"
    R"("buttons":["CROSS Quit","a],b"],"answer":null,"byte":"\u00e9\u0001"})";
// The shipX and shipXs keys set the prefix trap; velY uses an exponent and angle is null.
const std::string kPass =
    R"({"pass":12,"gameState":102,"shipX":80.5,"shipXs":-3,"velY":-1.25e-05,"angle":null,)"
    R"("levelTitle":"Cave","enemies":[[400.5,272,3]],"enemyCount":1})";

// Only a record's own top-level keys are found. String values come back unescaped, arrays and null
// come back as their raw text, and an absent key gives false with "".
TEST(TraceReader, FieldsAreReadFromTheRecordsOwnKeysOnly) {
    struct Case {
        const std::string* record;
        const char* key;
        bool present;
        std::string text;
    } cases[] = {
        {&kBox, "event", true, "messageBox"},
        {&kBox, "pass", true, "7"},  // not the "pass" written inside the text
        {&kBox, "title", true, "Fatal \"error\""},
        {&kBox, "text", true, "File : x\n\"pass\":99\\"},
        {&kBox, "buttons", true, R"(["CROSS Quit","a],b"])"},
        {&kBox, "answer", true, "null"},
        {&kBox, "byte", true, "\xe9\x01"},  // each \u00XX is the byte the game escaped
        {&kBox, "Quit", false, ""},
        {&kPass, "shipX", true, "80.5"},
        {&kPass, "shipXs", true, "-3"},
        {&kPass, "enemies", true, "[[400.5,272,3]]"},
        {&kPass, "enemyCount", true, "1"},
        {&kPass, "ship", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(support::hasField(*c.record, c.key), c.present);
        EXPECT_EQ(support::jsonField(*c.record, c.key), c.text);
    }
}

// intField throws for a missing key, a non-integer such as 80.5 and a string. findInt returns
// nullopt for the same cases, and numberField turns null into NaN.
TEST(TraceReader, NumbersAreCheckedAndMissingFieldsAreErrors) {
    EXPECT_EQ(support::intField(kPass, "gameState"), 102);
    EXPECT_EQ(support::intField(kPass, "shipXs"), -3);
    EXPECT_DOUBLE_EQ(support::numberField(kPass, "shipX"), 80.5);
    EXPECT_DOUBLE_EQ(support::numberField(kPass, "velY"), -1.25e-05);
    EXPECT_TRUE(std::isnan(support::numberField(kPass, "angle")));
    EXPECT_EQ(support::findInt(kPass, "pass"), 12);
    EXPECT_EQ(support::findInt(kPass, "shipX"), std::nullopt);  // no integer
    EXPECT_EQ(support::findInt(kPass, "lives"), std::nullopt);
    EXPECT_THROW(support::intField(kPass, "lives"), std::runtime_error);
    EXPECT_THROW(support::intField(kPass, "shipX"), std::runtime_error);
    EXPECT_THROW(support::intField(kPass, "levelTitle"), std::runtime_error);
    EXPECT_THROW(support::numberField(kPass, "levelTitle"), std::runtime_error);
    EXPECT_THROW(support::numberField(kBox, "buttons"), std::runtime_error);
    // A record cut short, as a killed run leaves its last line.
    for (const char* broken :
         {R"({"pass":3,"lives")", R"({"pass":3,"text":"ab)", "pass:3", R"({"a":[1,2})"}) {
        SCOPED_TRACE(broken);
        // The whole record is parsed, so a record cut short throws even for a key it never had and
        // is never mistaken for one without that key.
        EXPECT_THROW(support::hasField(broken, "zzz"), std::runtime_error);
    }
}

TEST(TraceReader, SplitsRecordsAndSortsPassesFromEvents) {
    const std::string text =
        kBox + "\n" + kPass + "\n" + R"({"event":"file","pass":12,"path":"a.png"})" + "\n";
    // The trailing newline yields no empty fourth record.
    const std::vector<std::string> records = support::splitTrace(text);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1], kPass);
    // kBox carries a "pass" key too, yet it is not a pass record.
    EXPECT_EQ(support::passRecords(records), std::vector<std::string>{kPass});
    ASSERT_EQ(support::eventsOf(records, "file").size(), 1u);
    EXPECT_EQ(support::jsonField(support::eventsOf(records, "file")[0], "path"), "a.png");
    // The event name must match whole; a prefix finds nothing.
    EXPECT_TRUE(support::eventsOf(records, "messageBo").empty());

    const support::TempDir dir("tuk_support");
    support::writeFile(dir / "sub/trace.jsonl", text);
    EXPECT_EQ(support::readTraceFile(dir / "sub/trace.jsonl"), records);
    // A missing trace file reads as an empty list, not an error.
    EXPECT_TRUE(support::readTraceFile(dir / "missing.jsonl").empty());
}

TEST(TempDir, EachIsFreshNamedForTheProcessAndRemovedWithItsContents) {
    fs::path kept;
    {
        // Two folders made with the same prefix in one process still differ. Each name holds the
        // prefix and the process id, and the folder starts out empty.
        const support::TempDir a("tuk_support"), b("tuk_support");
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(fs::is_directory(a.path()));
        EXPECT_TRUE(fs::is_empty(a.path()));
        EXPECT_NE(
            a.path().filename().string().find("tuk_support_" + std::to_string(::getpid()) + "_"),
            std::string::npos);
        EXPECT_EQ(a.file("x.txt"), (a.path() / "x.txt").string());
        // writeFile creates any missing parent folders.
        support::writeFile(a / "deep/er/x.txt", "bytes");
        EXPECT_EQ(support::readFile(a / "deep/er/x.txt"), "bytes");
        kept = a.path();
    }
    // Leaving the scope removes each folder together with everything written into it.
    EXPECT_FALSE(fs::exists(kept));
}

TEST(RunProgram, ReportsStatusOutputSignalsAndTheTimeLimit) {
    const auto sh = [](const std::string& script, support::ProgramRun how = {}) {
        return support::runProgram({"sh", "-c", script}, how);
    };
    // The status is the exit code, and stdout and stderr are kept apart.
    support::ProgramResult r = sh("echo out; echo err >&2; exit 3");
    EXPECT_EQ(r.status, 3);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");

    // The given variable is added to the child's environment, and stdin is empty, so read meets
    // end of file.
    r = sh("printf '%s' \"$TUK_SUPPORT_PROBE\"; read line || echo eof",
           {.env = {{"TUK_SUPPORT_PROBE", "set"}}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "seteof\n") << "the variable reaches it and stdin is empty";

    // More than a pipe holds, on both outputs at once.
    r = sh("head -c 300000 /dev/zero; head -c 300000 /dev/zero >&2");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), 300000u);
    EXPECT_EQ(r.err.size(), 300000u);

    r = sh("kill -9 $$");
    // Death by a signal is reported as 128 plus the signal number.
    EXPECT_EQ(r.status, 128 + 9);

    // A stuck program and what it started are stopped at the limit.
    const auto start = std::chrono::steady_clock::now();
    // Both sleeps would last 30 seconds. A time limit reports timedOut with status -1, and
    // returning well under 20 seconds shows the run was stopped.
    r = sh("sleep 30 & sleep 30", {.timeLimit = std::chrono::seconds(1)});
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.status, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    // A program that cannot be started gives a non-zero status rather than an exception.
    r = support::runProgram({"/nonexistent/program"});
    EXPECT_NE(r.status, 0);
}

TEST(RunProgram, RunsTheGameOfThisBuild) {
    // runGame starts the game binary of the current build; --help must succeed and name the
    // --headless option.
    const support::ProgramResult r = support::runGame({"--help"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE((r.out + r.err).find("--headless"), std::string::npos) << r.out << r.err;
}

// Every module's state goes back to what the game starts with.
TEST(GameState, ResetPutsEveryModuleBack) {
    // The local Image only gives pointers something to point at; the reset must set them back to
    // null.
    Image image;
    world.gridWidth = 7;
    world.tileSet = &image;
    lander.shipX = 5;
    play.explosionTick = 3;
    play.shownVeil = 40;
    enemies.enemyStep = 2;
    particles.particlePool[0].life = 9;
    hud.timeTick = 4;
    progression.lives = 1;
    menu.menuCursor = 3;
    shellSession.difficulty = 2;
    shellSession.gameMode = GM_QUIT;
    pauseMenu.cursor = 3;
    shellSession.pilotName = "Ace";
    screenshots.counter = 6;
    res.lander = &image;
    padKeys.held = 1;
    fileChosen = 1;
    mp3Play();  // no file: plays silence, but is on

    // Most fields are compared with a default-constructed instance of their struct. shownVeil goes
    // back to -1 and packName to "tuk_story", defaults that are not zero or empty.
    support::resetGameState();
    EXPECT_EQ(world.gridWidth, LevelWorld{}.gridWidth);
    EXPECT_EQ(world.tileSet, nullptr);
    EXPECT_EQ(lander.shipX, Lander{}.shipX);
    EXPECT_EQ(play.explosionTick, PlayState{}.explosionTick);
    EXPECT_EQ(play.shownVeil, -1);
    EXPECT_EQ(enemies.enemyStep, EnemyState{}.enemyStep);
    EXPECT_EQ(particles.particlePool[0].life, 0);
    EXPECT_EQ(hud.timeTick, HudState{}.timeTick);
    EXPECT_EQ(progression.lives, Progression{}.lives);
    EXPECT_EQ(menu.menuCursor, MenuState{}.menuCursor);
    EXPECT_EQ(session.difficulty, 0);
    EXPECT_EQ(session.gameMode, GM_NONE);
    EXPECT_EQ(pauseMenu.cursor, PauseMenuState{}.cursor);
    EXPECT_EQ(shellSession.pilotName, "");
    EXPECT_EQ(shellSession.packName, "tuk_story");
    EXPECT_EQ(screenshots.counter, 0);
    EXPECT_EQ(res.lander, nullptr);
    EXPECT_EQ(padKeys.held, 0u);
    EXPECT_EQ(fileChosen, 0);
    EXPECT_FALSE(mp3IsPlaying());
}

}  // namespace
