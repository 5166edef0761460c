// Level progression: fade timing and colours, and what each action does while
// the screen is covered.
#include <climits>
#include <cstdio>

#include "play/saved_games.h"
#include "screens_fixture.h"
#include "shell/autosave.h"

using namespace screens;

namespace {

// Opaque mid-grey used as the clear colour. The overlay's tint then shows in the returned pixel:
// above 0x80 in red means it lightened the screen, below means it darkened it, and exactly GREY
// means the overlay was fully transparent.
constexpr uint32_t GREY = 0xFF808080u;

// Drives progressionStep one pass at a time. Each test writes the progression fields directly,
// then reads back the menu, shell, play and lander state that the pending action changed.
class ProgressionTest : public ScreenFixture {
protected:
    // One main-loop pass as far as progression is concerned: the screen is
    // cleared to grey so the overlay's colour shows in the centre pixel.
    uint32_t pass() {
        // Clearing first means the returned pixel holds only this pass's overlay over grey, not
        // overlays piled up from earlier passes.
        gfxClearScreen(GREY);
        progressionStep();
        return pixelAt(240, 136);
    }

    // Leaves fadeLevel alone. Tests that set fadeLevel to 255 beforehand get the action performed
    // on the very next pass, with no 25 passes of fading first.
    void startChange(GameAction action) {
        progression.gameState = GS_FADE_OUT;
        progression.pendingAction = action;
    }

    // Writes level_1 to level_N titled "L1" to "LN", plus a fallback map titled "Fallback". Level
    // numbers past N therefore load a level whose title shows the fallback was used.
    void writePack(int levels) {
        for (int n = 1; n <= levels; ++n) {
            char rel[64];
            std::snprintf(rel, sizeof rel, "data/maps/tuk_story/level_%d.map", n);
            writeMap(rel, "L" + std::to_string(n));
        }
        writeMap("data/maps/level_1.map", "Fallback");
    }

    // Collects, in trace order, the picture path of every logo event. For example, a logo line
    // containing logo/end.png yields "logo/end.png", cut at the next double quote.
    std::vector<std::string> logosShown() {
        std::vector<std::string> shown;
        for (const std::string& l : traceLines()) {
            if (l.find("\"kind\":\"logo\"") == std::string::npos) continue;
            const size_t at = l.find("logo/");
            shown.push_back(l.substr(at, l.find('"', at) - at));
        }
        return shown;
    }
};

// fadeLevel climbs by 10 per pass, reaching 250 after 25 passes. Pass 26 covers the screen fully,
// runs the action and switches to fading in. The way back also takes 26 passes.
TEST_F(ProgressionTest, FadeOutTakes26PassesAndFadeInAnother26) {
    progression.gameState = GS_STEADY;
    progression.fadeLevel = 0;
    progression.pendingAction = GA_NONE;
    startChange(GA_OPTIONS);
    // A cursor other than 1 makes the reset to 1 by the action visible.
    menu.menuCursor = 3;

    for (int n = 1; n <= 25; ++n) {
        pass();
        ASSERT_EQ(progression.gameState, GS_FADE_OUT) << "pass " << n;
        ASSERT_EQ(progression.fadeLevel, 10 * n);
        ASSERT_EQ(menu.menuScreen, MS_MAIN) << "the action ran early, pass " << n;
    }
    const uint32_t covered = pass();
    EXPECT_EQ(menu.menuScreen, MS_OPTIONS);
    EXPECT_EQ(menu.menuCursor, 1);
    EXPECT_EQ(progression.gameState, GS_FADE_IN);
    EXPECT_EQ(covered, 0xFF000000u);

    // The action stays pending through the whole fade-in and is cleared only when the screen turns
    // steady.
    for (int n = 1; n <= 25; ++n) {
        pass();
        ASSERT_EQ(progression.gameState, GS_FADE_IN) << "pass " << n;
        ASSERT_EQ(progression.pendingAction, GA_OPTIONS)
            << "the action is kept through the fade-in";
    }
    // The 26th fade-in pass ends the fade: state steady, fadeLevel back to 0, no overlay left.
    EXPECT_EQ(pass(), GREY);
    EXPECT_EQ(progression.gameState, GS_STEADY);
    EXPECT_EQ(progression.pendingAction, GA_NONE);
    EXPECT_EQ(progression.fadeLevel, 0);
    EXPECT_EQ(pass(), GREY) << "a steady screen gets a fully transparent overlay";
}

// Relies on the fixture's starting state. The passes < 100 guard stops a fade that never ends from
// looping forever.
TEST_F(ProgressionTest, ProgramStartFadesInFromBlackOver26Passes) {
    // Initial state: fading in from 255 with no action.
    EXPECT_EQ(pass(), 0xFF000000u) << "opaque black fill, then black at alpha 245";
    int passes = 1;
    while (progression.gameState != GS_STEADY && passes < 100) {
        pass();
        ++passes;
    }
    EXPECT_EQ(passes, 26);
}

// Only level complete fades through white; every other case fades through black. The pack and
// map-pack mode give the level-loading actions a map to load.
TEST_F(ProgressionTest, BlackFadeDarkensAndWhiteFadeBrightens) {
    writePack(3);
    shellSession.maxLevel = 3;
    shellSession.gameMode = GM_MAP_PACK;

    struct Case {
        GameAction action;
        bool white;
    } cases[] = {{GA_OPTIONS, false},
                 {GA_LIFE_LOST, false},
                 {GA_LEVEL_COMPLETE, true},
                 {GA_START_UP, false}};
    for (const Case& c : cases) {
        // Fresh defaults for each case, so no field left over from the previous action changes the
        // fade.
        progression = Progression{};
        progression.gameState = GS_STEADY;
        progression.fadeLevel = 0;
        progression.level = 1;
        progression.lives = 2;
        startChange(c.action);
        // During the first ten fade-out passes, the red channel compared with grey's 0x80 tells
        // which colour the overlay is heading to.
        for (int n = 0; n < 10; ++n) {
            const uint32_t p = pass();
            if (c.white)
                ASSERT_GT(red(p), 0x80) << "action " << c.action;
            else
                ASSERT_LT(red(p), 0x80) << "action " << c.action;
        }
        while (progression.gameState == GS_FADE_OUT) pass();
        // Read after the last fade-out pass, so the corner holds the overlay at full strength:
        // pure white or pure black.
        EXPECT_EQ(pixelAt(0, 0), c.white ? 0xFFFFFFFFu : 0xFF000000u) << "action " << c.action;
        // The first fade-in pass keeps the same colour as the fade-out.
        const uint32_t in = pass();
        if (c.white)
            EXPECT_GT(red(in), 0x80) << "a level-complete fade comes back from white";
        else
            EXPECT_LT(red(in), 0x80) << "action " << c.action;
    }
}

// Every action, even none or an unknown value, resets the cursor to 1 and turns to fading in.
// GA_MAIN_MENU alone sets the key repeat to 40 and 10. GA_BACK_TO_MENU alone leaves play and
// clears the pause.
TEST_F(ProgressionTest, MenuActionsSwitchScreens) {
    struct Case {
        GameAction action;
        MenuScreen screen;
        int inPlay;
        int repeatDelay, repeatInterval;
    } cases[] = {
        {GA_MAP_CHOICE, MS_MAP_CHOICE, 1, 30, 5},
        {GA_OPTIONS, MS_OPTIONS, 1, 30, 5},
        {GA_MAIN_MENU, MS_MAIN, 1, 40, 10},
        {GA_DIFFICULTY, MS_DIFFICULTY, 1, 30, 5},
        {GA_BACK_TO_MENU, MS_MAIN, 0, 30, 5},
        // Only a fade: the screen stays.
        {GA_NONE, MenuScreen(7), 1, 30, 5},
        {GameAction(1), MenuScreen(7), 1, 30, 5},
        {GameAction(12), MenuScreen(7), 1, 30, 5},
        {GA_START_UP, MenuScreen(7), 1, 30, 5},
    };
    for (const Case& c : cases) {
        menu.menuScreen = MenuScreen(7);  // a screen no action sets
        menu.menuCursor = 3;
        shell.inPlay = 1;
        play.paused = 1;
        padKeys.repeatDelay = 30;
        padKeys.repeatInterval = 5;
        progression.fadeLevel = 255;  // already covered: the action runs now
        startChange(c.action);
        pass();
        EXPECT_EQ(menu.menuScreen, c.screen) << "action " << c.action;
        EXPECT_EQ(shell.inPlay, c.inPlay) << "action " << c.action;
        // Only the return to the menu clears the pause.
        EXPECT_EQ(play.paused, c.action == GA_BACK_TO_MENU ? 0 : 1) << "action " << c.action;
        EXPECT_EQ(padKeys.repeatDelay, c.repeatDelay) << "action " << c.action;
        EXPECT_EQ(padKeys.repeatInterval, c.repeatInterval) << "action " << c.action;
        EXPECT_EQ(menu.menuCursor, 1) << "action " << c.action;
        EXPECT_EQ(progression.gameState, GS_FADE_IN);
    }
}

// A lost life takes one life and respawns. At 0 or fewer lives the game ends, lives are set to 0
// and the main menu is shown. In every case the player is reset to the loaded map's checkpoint,
// which is why a map is loaded first.
TEST_F(ProgressionTest, LifeLostRespawnsOrEndsTheGame) {
    writePack(1);
    shellSession.gameMode = GM_MAP_PACK;
    loadMap("data/maps/tuk_story/level_1.map");

    struct Case {
        int livesBefore, livesAfter, inPlay;
        MenuScreen screen;
    } cases[] = {{3, 2, 1, MenuScreen(7)},
                 {1, 0, 1, MenuScreen(7)},
                 // No life left: the game ends and lives stay at 0, also when a
                 // loaded game brought them below 0.
                 {0, 0, 0, MS_MAIN},
                 {-1, 0, 0, MS_MAIN}};
    for (const Case& c : cases) {
        shell.inPlay = 1;
        menu.menuScreen = MenuScreen(7);  // a screen no action sets
        progression.lives = c.livesBefore;
        // A nonzero speed makes the reset visible.
        lander.velX = 3;
        lander.shipX = 0;
        progression.fadeLevel = 255;
        startChange(GA_LIFE_LOST);
        pass();
        EXPECT_EQ(progression.lives, c.livesAfter) << "lives " << c.livesBefore;
        EXPECT_EQ(shell.inPlay, c.inPlay) << "lives " << c.livesBefore;
        EXPECT_EQ(menu.menuScreen, c.screen) << "lives " << c.livesBefore;
        EXPECT_EQ(lander.velX, 0.0f) << "resetPlayer ran";
        EXPECT_EQ(lander.shipX, float(world.checkpointShipX));
    }
}

// Lives are the difficulty plus three: 2 gives 5, 1 gives 4, 0 gives 3. The level loaded comes
// from progression.level, so level 2 loads the map titled "L2".
TEST_F(ProgressionTest, StartingAGameLoadsTheLevelWithLivesForTheDifficulty) {
    writePack(2);
    shellSession.gameMode = GM_MAP_PACK;
    struct Case {
        int difficulty, lives;
    } cases[] = {{2, 5}, {1, 4}, {0, 3}};
    for (const Case& c : cases) {
        shell.inPlay = 0;
        shellSession.difficulty = c.difficulty;
        progression.level = 2;
        progression.fadeLevel = 255;
        startChange(GA_START_LEVEL);
        pass();
        EXPECT_EQ(shell.inPlay, 1);
        EXPECT_EQ(world.levelTitle, "L2");
        EXPECT_EQ(progression.lives, c.lives) << "difficulty " << c.difficulty;
    }
}

// Each level start of the pack in play writes continue.sav, a saved game of
// the level as it starts, into the user's folder only; a run without one, a
// respawn and the end of the pack write nothing.
TEST_F(ProgressionTest, LevelStartsOfThePackAreAutosavedInTheUsersFolder) {
    writePack(3);
    const fs::path user = root / "user";
    const fs::path autosave = user / kAutosavePath;
    const struct {
        const char* name;
        GameAction action;
        int levelBefore;
        bool userFolder;
        int savedLevel;  // 0: nothing written
    } cases[] = {
        {"a new game", GA_START_LEVEL, 2, true, 2},
        {"the next level", GA_LEVEL_COMPLETE, 1, true, 2},
        {"the end of the pack", GA_LEVEL_COMPLETE, 3, true, 0},
        {"a respawn", GA_LIFE_LOST, 2, true, 0},
        {"no user's folder", GA_START_LEVEL, 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the folder keeps a file from an earlier case from satisfying the exists check.
        fs::remove_all(user);
        // An empty userDir stands for a run without a user's folder; then nothing is written.
        runOptionsMutable().userDir = c.userFolder ? user.string() : "";
        shellSession.gameMode = GM_MAP_PACK;
        shellSession.maxLevel = 3;
        shellSession.difficulty = 2;
        shell.inPlay = 1;
        progression.lives = 3;
        progression.level = c.levelBefore;
        progression.fadeLevel = 255;
        startChange(c.action);
        pass();
        // In no case does the autosave go into the game's own folder.
        EXPECT_FALSE(fs::exists(gameDir / kAutosavePath));
        if (c.savedLevel == 0) {
            EXPECT_FALSE(fs::exists(autosave));
            continue;
        }
        ASSERT_TRUE(fs::exists(autosave));
        const std::string saved = support::readFile(autosave);
        EXPECT_EQ(saved, saveGameText()) << "the level as it starts";
        // The save begins with the line "level_N ". For example, completing level 1 saves "level_2
        // \n" at its start, the same as a new game at level 2.
        EXPECT_EQ(saved.rfind("level_" + std::to_string(c.savedLevel) + " \n", 0), 0u) << saved;
    }
    // Cleared so later tests do not write autosaves into this test's folder.
    runOptionsMutable().userDir.clear();
}

// levelAfter is the level expected after the pass, pictures the logo paths expected in order, and
// backToMenu whether the run returns to the main menu.
struct LevelCompleteCase {
    int level;
    int maxLevel;
    int levelAfter;
    std::vector<std::string> pictures;
    bool backToMenu;
};

// Gives each parameter a readable name, such as "level 3 of 3", in test output.
void PrintTo(const LevelCompleteCase& c, std::ostream* os) {
    *os << "level " << c.level << " of " << c.maxLevel;
}

class LevelCompleteTest : public ProgressionTest,
                          public ::testing::WithParamInterface<LevelCompleteCase> {};

TEST_P(LevelCompleteTest, AdvancesOrShowsTheEnd) {
    const LevelCompleteCase& c = GetParam();
    writePack(20);
    // Tiny valid pictures, so every logo the code asks for loads and is traced.
    for (const char* name : {"end", "credits", "pacBonus", "gravBonus"})
        writeBytes(gameDir / "logo" / (std::string(name) + ".png"), kTinyPng, sizeof kTinyPng);
    // Start skips each picture at its first frame.
    std::vector<uint32_t> skips;
    // Four press-and-release pairs, at least as many as the pictures any case shows.
    for (int i = 0; i < 4; ++i) skips.insert(skips.end(), {PAD_START, 0});
    script(skips);

    shellSession.gameMode = GM_MAP_PACK;
    shellSession.difficulty = 1;
    shellSession.maxLevel = c.maxLevel;
    shell.inPlay = 1;
    play.paused = 1;
    progression.level = c.level;
    progression.fadeLevel = 255;
    startChange(GA_LEVEL_COMPLETE);
    pass();

    EXPECT_EQ(progression.level, c.levelAfter);
    // Beyond the 20 of the pack the fallback map stands in.
    EXPECT_EQ(world.levelTitle,
              c.levelAfter <= 20 ? "L" + std::to_string(c.levelAfter) : "Fallback")
        << "the level is loaded";
    // Difficulty 1 gives 4 lives, as in the start-of-game rule.
    EXPECT_EQ(progression.lives, 4) << "lives are set anew";
    EXPECT_EQ(shell.inPlay, c.backToMenu ? 0 : 1);
    EXPECT_EQ(play.paused, c.backToMenu ? 0 : 1);
    if (c.backToMenu) { EXPECT_EQ(menu.menuScreen, MS_MAIN); }
    EXPECT_EQ(logosShown(), c.pictures);
}

// Traced: level 1 of 3 moves to 2 with no picture. Level 10 of 20 moves to 11 after the pacBonus
// picture. Level 3 of 3 stays at 3, shows the end and credits pictures, and returns to the menu.
INSTANTIATE_TEST_SUITE_P(
    Pictures, LevelCompleteTest,
    ::testing::Values(
        LevelCompleteCase{1, 3, 2, {}, false},
        LevelCompleteCase{10, 20, 11, {"logo/pacBonus.png"}, false},
        LevelCompleteCase{15, 20, 16, {"logo/gravBonus.png"}, false},
        LevelCompleteCase{3, 3, 3, {"logo/end.png", "logo/credits.png"}, true},
        // No "Maps" key: every finished level is the last.
        LevelCompleteCase{1, 0, 1, {"logo/end.png", "logo/credits.png"}, true},
        LevelCompleteCase{2, 0, 2, {"logo/end.png", "logo/credits.png"}, true},
        // The bonus picture of the last level follows the credits.
        LevelCompleteCase{
            11, 11, 11, {"logo/end.png", "logo/credits.png", "logo/pacBonus.png"}, true},
        // Compared unsigned: a negative maxLevel is larger than any level.
        LevelCompleteCase{5, -1, 6, {}, false},
        // No level comes after the largest number: never counted past the
        // int range, whatever the state says.
        LevelCompleteCase{INT_MAX, -1, INT_MAX, {"logo/end.png", "logo/credits.png"}, true},
        LevelCompleteCase{MAX_LEVEL_NUMBER,
                          MAX_LEVEL_NUMBER,
                          MAX_LEVEL_NUMBER,
                          {"logo/end.png", "logo/credits.png"},
                          true}));

// Only maps are written, no pictures, so each logo is skipped without a trace event, yet the game
// still ends and the main menu is shown.
TEST_F(ProgressionTest, MissingPicturesAreSkipped) {
    writePack(3);
    shellSession.gameMode = GM_MAP_PACK;
    shellSession.maxLevel = 0;
    shell.inPlay = 1;
    progression.level = 3;
    progression.fadeLevel = 255;
    startChange(GA_LEVEL_COMPLETE);
    pass();
    EXPECT_EQ(shell.inPlay, 0);
    EXPECT_EQ(menu.menuScreen, MS_MAIN);
    EXPECT_TRUE(logosShown().empty());
}

// The pending action can be replaced while fading out; the one set last is what runs once the
// screen is covered.
TEST_F(ProgressionTest, TheLastActionSetBeforeTheFadeCompletesIsPerformed) {
    progression.gameState = GS_STEADY;
    progression.fadeLevel = 0;
    startChange(GA_OPTIONS);
    // Ten passes bring fadeLevel to 100, partway through the fade-out.
    for (int n = 0; n < 10; ++n) pass();
    startChange(GA_DIFFICULTY);
    while (progression.gameState == GS_FADE_OUT) pass();
    EXPECT_EQ(menu.menuScreen, MS_DIFFICULTY);
}

}  // namespace
