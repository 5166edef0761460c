// Start-up in its order, the main loop pass, and the pilot name file, on a
// small complete game folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include "shell/first_word.h"
#include "spine_fixture.h"
#include "spine_game_folder.h"

namespace {

using spine::SpineFixture;
using support::eventsOf;
using support::jsonField;

// Fixture for a full start-up: the base SetUp runs first, then a minimal but complete game folder
// is written into the fixture's gameDir, so each test starts from the same files.
class StartupTest : public SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        spine::writeMinimalGameFolder(gameDir);
        res.lander = nullptr;  // start-up loads its own
    }

    // Keeps only "file" events whose op is "read", in trace order, and returns their paths. Writes
    // and other ops are dropped, while repeated reads stay, so a comparison checks both the order
    // and the number of reads.
    std::vector<std::string> fileReads(const std::vector<std::string>& lines) {
        std::vector<std::string> paths;
        for (const auto& e : eventsOf(lines, "file"))
            if (jsonField(e, "op") == "read") paths.push_back(jsonField(e, "path"));
        return paths;
    }
};

// Leading blanks and a second word in name.cfg test the pilot name reader inside the real
// start-up. CROSS is the button the prompt labels Ok.
TEST_F(StartupTest, RunsItsStepsInOrder) {
    writeFile("name.cfg", "  \t\nAce Pilot\n");
    script({PAD_CROSS, PAD_START});
    startup();
    const auto lines = traceLines();

    // The tile set, background and enemy image are read twice: first among the resources, then
    // again after level_1.map, when the level is loaded. gam.cfg and name.cfg come only after
    // every image and sound, and the music file is read just before the logo.
    const std::vector<std::string> expected = {
        "data/tiles/t_cave.png",
        "data/backgrounds/b_cave.png",
        "data/sprites/enemies/e_rock.png",
        "data/menu/singlep.png",
        "data/menu/multip.png",
        "data/menu/loadmap.png",
        "data/menu/options.png",
        "data/menu/exit.png",
        "data/sprites/cave_img.png",
        "data/menu/star.png",
        "data/menu/menu_background.png",
        "data/menu/pause_sg.png",
        "data/menu/pause_lg.png",
        "data/menu/pause_mp.png",
        "data/menu/pause_lm.png",
        "data/menu/pause_back.png",
        "data/menu/namer1.png",
        "data/menu/namer2.png",
        "data/menu/menu_options.png",
        "data/sprites/healthBar.png",
        "data/sprites/enemies/spike.png",
        "data/sprites/lander.png",
        "data/sprites/lander1.png",
        "data/sprites/lander2.png",
        "data/sprites/lander3.png",
        "data/sprites/vaziziv.png",
        "data/sprites/explosion.png",
        "data/sounds/thrusting.wav",
        "data/sounds/ckeys.wav",
        "data/sounds/boom.wav",
        "data/sounds/menu1.wav",
        "data/sounds/menu2.wav",
        "data/sounds/genesis/snd_empty.wav",
        "data/sounds/genesis/snd_dcount.wav",
        "gam.cfg",
        "name.cfg",
        "data/maps/tuk_story/level_1.map",
        "data/tiles/t_cave.png",
        "data/backgrounds/b_cave.png",
        "data/sprites/enemies/e_rock.png",
        "data/sounds/hatred.bgm",
        "logo/zenthra.png",
    };
    // An exact vector comparison, so a reordered, missing or extra read fails the test.
    EXPECT_EQ(fileReads(lines), expected);

    // The prompt comes first, the music starts before the logo.
    ASSERT_FALSE(lines.empty());
    // The prompt must be the very first traced record, before any file event.
    EXPECT_EQ(jsonField(lines[0], "event"), "messageBox");
    EXPECT_EQ(jsonField(lines[0], "title"), "Debug (main:647,main)");
    EXPECT_EQ(jsonField(lines[0], "text"), "Initiate Tuk Lander v.1?");
    // The buttons array is matched as raw text, so both the order of the buttons and their labels
    // count.
    EXPECT_NE(lines[0].find("\"buttons\":[\"CROSS Ok\",\"TRIANGLE Quit\"]"), std::string::npos);
    // lines.size() means "not seen". std::min keeps the first occurrence, so a missing music play
    // or a missing logo leaves its index at size and fails one of the comparisons below.
    size_t music = lines.size(), logo = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        // Only a play of the sound named "music" on voice 0 counts; other sounds and other ops are
        // ignored.
        if (jsonField(lines[i], "event") == "sound" && jsonField(lines[i], "name") == "music" &&
            jsonField(lines[i], "op") == "play" && jsonField(lines[i], "voice") == "0")
            music = std::min(music, i);
        if (jsonField(lines[i], "event") == "screen" && jsonField(lines[i], "kind") == "logo")
            logo = std::min(logo, i);
    }
    EXPECT_LT(music, logo);
    EXPECT_LT(logo, lines.size());
    // Start-up must reach the logo without recording any fatal event.
    EXPECT_TRUE(eventsOf(lines, "fatal").empty());

    // What start-up leaves behind.
    EXPECT_EQ(shellSession.maxLevel, 3);
    EXPECT_EQ(shellSession.debugMode, 0);
    // Only the first word of "  \t\nAce Pilot" is kept.
    EXPECT_EQ(shellSession.pilotName, "Ace");
    EXPECT_EQ(shellSession.packName, "tuk_story");
    // A memory-stick path, left unresolved in the shell state; sysResolvePath maps the ms0: form
    // onto the stick root.
    EXPECT_EQ(shell.musicFolder, "ms0:/MUSIC");
    EXPECT_EQ(world.levelTitle, "Start");
    EXPECT_EQ(world.checkpointShipX, 80);
    ASSERT_NE(shellSession.bgm, nullptr);
    // The end handler is stored atomically, so it is read with load(). It must be the same handler
    // TheMusicLoopsByRestartingOnItsVoice calls directly.
    EXPECT_EQ(shellSession.bgm->endHandler.load(), &musicLoopHandler);
    // Every one of the four lander frames gets the same geometry. The source span 0.5 to 27.5 is
    // 27 wide, matching drawWidth 27.
    for (Image* l : {res.lander, res.lander1, res.lander2, res.lander3}) {
        ASSERT_NE(l, nullptr);
        EXPECT_FLOAT_EQ(l->srcX0, 0.5f);
        EXPECT_FLOAT_EQ(l->srcY1, 27.5f);
        EXPECT_EQ(l->drawWidth, 27);
        EXPECT_EQ(l->pivotX, 14);
        EXPECT_EQ(l->pivotY, 14);
    }
    ASSERT_NE(res.life_bar, nullptr);
    EXPECT_EQ(res.life_bar->posX, 350);
    EXPECT_EQ(res.life_bar->posY, 15);
    ASSERT_NE(res.explosion, nullptr);
    EXPECT_EQ(res.explosion->frameWidth, 64);
    EXPECT_EQ(padKeys.repeatDelay, 40);
    EXPECT_EQ(padKeys.repeatInterval, 10);
    // Equal horizontal and vertical thrust, with the vertical one negative.
    EXPECT_FLOAT_EQ(lander.thrustX, 0.02f);
    EXPECT_FLOAT_EQ(lander.thrustY, -0.02f);
    EXPECT_FLOAT_EQ(enemies.enemyStep, 0.5f);
    EXPECT_EQ(shell.inPlay, 0);
    // With the intro shown, start-up ends fading in and not yet in play; compare GS_STEADY with
    // inPlay 1 when a map is given.
    EXPECT_EQ(progression.gameState, GS_FADE_IN);
}

// Calls readFirstWord directly with a limit of 199 characters. Its return value says whether the
// file could be opened, not whether it held a word.
TEST_F(StartupTest, PilotNameIsReadSafely) {
    struct Case {
        const char* name;
        std::string content;
        bool present;
        std::string expected;
    };
    // A missing file leaves the word as it was. A present but empty file clears it to "". Blanks
    // including \r are skipped, and the word ends at the next blank. Taking 500 N's as an example,
    // only the first 199 are kept.
    const Case cases[] = {
        {"missing file", "", false, ""},
        {"empty file", "", true, ""},
        {"blanks then a word", " \t\r\n  Zed   other", true, "Zed"},
        {"a word longer than the buffer", std::string(500, 'N') + " x", true,
         std::string(199, 'N')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no name.cfg. Removing a file that does not exist is not an error
        // for std::filesystem::remove.
        std::filesystem::remove(gameDir / "name.cfg");
        if (c.present) writeFile("name.cfg", c.content);
        // A non-empty starting value shows whether the call touched the word at all.
        std::string word = "previous";
        EXPECT_EQ(readFirstWord("name.cfg", word, 199), c.present);
        EXPECT_EQ(word, c.present ? c.expected : "previous");
    }
}

// No name.cfg is written here, so start-up must carry on with an empty pilot name and an on-screen
// message.
TEST_F(StartupTest, MissingNameFilePrintsAtTheTopLeft) {
    script({PAD_CROSS, PAD_START});
    startup();
    EXPECT_EQ(shellSession.pilotName, "");
    // "can't open name.cfg" was printed from (0, 0): 19 characters of 8 pixels.
    EXPECT_EQ(textCursorX, 19 * 8);
    // Y still 0 shows the message left the cursor on the first text row.
    EXPECT_EQ(textCursorY, 0);
}

// A count of maps outside 0..MAX_LEVEL_NUMBER is bounded as gam.cfg is read;
// below 0 it keeps meaning "no last level".
TEST_F(StartupTest, MapsIsBoundedAsItIsRead) {
    // Worked cases: -1 and the largest int both become MAX_LEVEL_NUMBER, 20 is kept as 20, and a
    // gam.cfg with no Maps line leaves maxLevel at 0.
    const struct {
        const char* text;
        int maxLevel;
    } cases[] = {{"Maps=-1\n", MAX_LEVEL_NUMBER},
                 {"Maps=2147483647\n", MAX_LEVEL_NUMBER},
                 {"Maps=20\n", 20},
                 {"Debug=0\n", 0}};
    for (const auto& c : cases) {
        writeFile("gam.cfg", c.text);
        // An empty script with the intro skipped, so no prompt waits for a button.
        script({});
        runOptionsMutable().skipIntro = true;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Output is captured around start-up and thrown away, keeping the configuration messages
        // out of the test log.
        startup();
        ::testing::internal::GetCapturedStdout();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(shellSession.maxLevel, c.maxLevel) << c.text;
    }
}

// Writes killed part-way leave hidden temporaries in every folder the game
// writes to; start-up removes those whose writer is gone.
TEST_F(StartupTest, StaleTemporariesAreRemovedWhereverTheGameWrites) {
    // The digits after ".tmp" are taken as the writer's process id; these name no running process,
    // so both files count as stale.
    const std::vector<std::string> stale = {".name.cfg.tmp4999999",
                                            "data/saves/.slot_1.sav.tmp4999999"};
    for (const std::string& n : stale) writeFile(n, "x");
    // The stick's PICTURE folder is where screenshots are written, so it is swept too.
    support::writeFile(msRoot / "PICTURE" / ".Snapshot_0.png.tmp4999999", "x");
    // The parent process runs for the whole test, so a temporary carrying its id belongs to a live
    // writer and must survive.
    writeFile(".name.cfg.tmp" + std::to_string(::getppid()), "a live writer's");
    script({});
    runOptionsMutable().skipIntro = true;
    startup();
    for (const std::string& n : stale) EXPECT_FALSE(std::filesystem::exists(gameDir / n)) << n;
    EXPECT_FALSE(std::filesystem::exists(msRoot / "PICTURE" / ".Snapshot_0.png.tmp4999999"));
    EXPECT_TRUE(std::filesystem::exists(gameDir / (".name.cfg.tmp" + std::to_string(::getppid()))));
}

// Skipping the intro drops both the prompt and the logo, but the start level is still loaded.
TEST_F(StartupTest, SkipIntroShowsNeitherPromptNorLogo) {
    script({});
    runOptionsMutable().skipIntro = true;
    startup();
    const auto lines = traceLines();
    EXPECT_TRUE(eventsOf(lines, "messageBox").empty());
    EXPECT_TRUE(eventsOf(lines, "screen").empty());
    EXPECT_EQ(world.levelTitle, "Start");
}

// The map lies outside the game folder and is given by its full path.
TEST_F(StartupTest, MapOptionStartsASingleMapGame) {
    const auto custom = root / "custom.map";
    support::writeFile(custom, spine::startLevelMap("Custom"));
    struct Case {
        int difficulty, lives;
        float fuelRate;
    };
    // Difficulty sets the lives and the fuel rate: 0 gives 3 lives at 0.08, and 2 gives 5 lives at
    // 0.05.
    for (const Case c : {Case{0, 3, 0.08f}, Case{2, 5, 0.05f}}) {
        SCOPED_TRACE(c.difficulty);
        // The shell and progression state are reset, so the first case's start-up leaves nothing
        // that the second case could pass on.
        shell = ShellState{};
        progression = Progression{};
        script({});
        runOptionsMutable().skipIntro = true;
        runOptionsMutable().mapPath = custom.string();
        runOptionsMutable().difficulty = c.difficulty;
        startup();
        EXPECT_EQ(world.levelTitle, "Custom");
        EXPECT_EQ(shellSession.gameMode, GM_SINGLE_MAP);
        EXPECT_EQ(shellSession.difficulty, c.difficulty);
        EXPECT_EQ(progression.lives, c.lives);
        EXPECT_EQ(lander.fuelRate, c.fuelRate);
        EXPECT_EQ(lander.shipX, 80.0f);
        EXPECT_EQ(lander.fuel, 100.0f);
        EXPECT_EQ(shell.inPlay, 1);
        // With a map given, start-up goes straight into steady play with no fade, unlike the intro
        // path's GS_FADE_IN.
        EXPECT_EQ(progression.gameState, GS_STEADY);
        EXPECT_EQ(progression.fadeLevel, 0);
    }
}

TEST_F(StartupTest, PassesApplyTheVolumesAndWriteTheirTrace) {
    script({});
    runOptionsMutable().skipIntro = true;
    // Start-up runs before the trace is opened, so the trace holds only what the passes record.
    startup();
    script({0, 0, 0});
    traceOpen(tracePath.string());

    // Each pass reapplies the volumes from the current settings. With effects off, every effect is
    // set to 1 and the music, with musicSourceFlag -1, to 0xFFFF. With effects on and the flag at
    // 1, the values are the other way round.
    support::storeOption(&GameSettings::effects, false);
    shellSession.musicSourceFlag = -1;
    // A known enemy position that must reappear in the second pass record as [400.5,272,3].
    world.enemyTable[0].x = 400.5f;
    world.enemyTable[0].y = 272;
    mainLoopPass();
    EXPECT_EQ(shellSession.bgm->leftVolume.load(), 0xFFFF);
    EXPECT_EQ(shellSession.bgm->rightVolume.load(), 0xFFFF);
    for (Sound* s :
         {res.fire, res.key_noise, res.boom, res.menu1, res.menu2, res.snd_empty, res.snd_dcount}) {
        EXPECT_EQ(s->leftVolume.load(), 1);
        EXPECT_EQ(s->rightVolume.load(), 1);
    }
    support::storeOption(&GameSettings::effects, true);
    shellSession.musicSourceFlag = 1;
    mainLoopPass();
    EXPECT_EQ(shellSession.bgm->leftVolume.load(), 1);
    EXPECT_EQ(res.snd_dcount->rightVolume.load(), 0xFFFF);

    const auto lines = traceLines();
    std::vector<std::string> passes;
    // Event records carry "pass" as a later key, so only records that begin with it are pass
    // records.
    for (const auto& l : lines)
        if (l.starts_with("{\"pass\":")) passes.push_back(l);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_TRUE(passes[0].starts_with("{\"pass\":1,"));
    EXPECT_TRUE(passes[1].starts_with("{\"pass\":2,"));
    // Each key is searched with its quotes and colon, so a key such as "enemyCount" cannot be
    // satisfied by a longer one sharing its start.
    for (const char* field : {"gameState",
                              "pendingAction",
                              "fadeLevel",
                              "inPlay",
                              "menuScreen",
                              "menuCursor",
                              "gameMode",
                              "difficulty",
                              "level",
                              "maxLevel",
                              "lives",
                              "paused",
                              "debugMode",
                              "playState",
                              "shipX",
                              "shipY",
                              "scrollX",
                              "scrollY",
                              "velX",
                              "velY",
                              "fuel",
                              "fuelRate",
                              "angle",
                              "thrustX",
                              "thrustY",
                              "thrustTick",
                              "gravity",
                              "gridWidth",
                              "gridHeight",
                              "levelTitle",
                              "keysTotal",
                              "keysLeft",
                              "timeLimit",
                              "timeLeft",
                              "timeTick",
                              "darkness",
                              "mapDarkness",
                              "explosionTick",
                              "explosionFrame",
                              "explosionAlpha",
                              "checkpointShipX",
                              "checkpointShipY",
                              "checkpointScrollX",
                              "checkpointScrollY",
                              "checkpointTime",
                              "enemyCount",
                              "enemies",
                              "particles",
                              "pilotName",
                              "soundFxFlag",
                              "musicFlag",
                              "particlesOn",
                              "pauseCursor"})
        EXPECT_NE(passes[1].find(std::string("\"") + field + "\":"), std::string::npos) << field;
    // The second pass reports the musicSourceFlag set just before it.
    EXPECT_EQ(jsonField(passes[1], "musicFlag"), "1");
    EXPECT_EQ(jsonField(passes[1], "levelTitle"), "Start");
    EXPECT_NE(passes[1].find("\"enemies\":[[400.5,272,3]]"), std::string::npos) << passes[1];
}

// TRIANGLE held over three passes, released, then pressed again: two presses give two shots.
TEST_F(StartupTest, HoldingTriangleTakesOneScreenshotPerPress) {
    script({});
    runOptionsMutable().skipIntro = true;
    startup();
    script({PAD_TRIANGLE, PAD_TRIANGLE, PAD_TRIANGLE, 0, PAD_TRIANGLE});
    // Whatever the screenshot passes print is captured and discarded.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5; ++i) mainLoopPass();
    testing::internal::GetCapturedStdout();
    // Counter 2 with Snapshot_1 present and no Snapshot_2 shows the files are numbered by the
    // count before each shot.
    EXPECT_EQ(screenshots.counter, 2);
    EXPECT_TRUE(std::filesystem::exists(msRoot / "PICTURE/Snapshot_1.png"));
    EXPECT_FALSE(std::filesystem::exists(msRoot / "PICTURE/Snapshot_2.png"));
}

TEST_F(StartupTest, TheMusicLoopsByRestartingOnItsVoice) {
    script({});
    runOptionsMutable().skipIntro = true;
    startup();
    traceOpen(tracePath.string());
    // Called directly, as the player would call it when the music ends. It returns 1 and issues
    // exactly one play of "music" on voice 0, the same event start-up records.
    EXPECT_EQ(musicLoopHandler(shellSession.bgm, 0), 1);
    const auto sounds = eventsOf(traceLines(), "sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(jsonField(sounds[0], "name"), "music");
    EXPECT_EQ(jsonField(sounds[0], "op"), "play");
    EXPECT_EQ(jsonField(sounds[0], "voice"), "0");
}

}  // namespace
