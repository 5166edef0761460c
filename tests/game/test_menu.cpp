// The menus: cursor wrap (deferred one frame), item fades, the choices of
// each screen, the option toggles, the star band and the crossing sprite.
#include "screens_fixture.h"
#include "shell/options.h"

using namespace screens;

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;
// Top row of each main-menu item, indexed from 1 so the index matches the cursor; entry 0 is
// unused.
constexpr int MAIN_Y[6] = {0, 85, 114, 143, 171, 199};

// Every item image is a solid white 20x10 block drawn on black, so the red channel of its
// brightest pixel equals the alpha the menu drew it with. Named test sounds let trace lines
// identify each play.
class MenuTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Image** items[] = {&res.option1, &res.option2, &res.option3, &res.option4, &res.option5};
        for (Image** slot : items) *slot = solidImage(20, 10, WHITE);
        res.menu1 = testSound("menu1");
        res.menu2 = testSound("menu2");
        shellSession.bgm = testSound("bgm");
    }

    // Clearing to black before each frame limits brightness readings to what this frame drew; the
    // keys are pressed before menuFrame reads them.
    void frame(uint32_t keys = 0) {
        gfxClearScreen(0xFF000000u);
        press(keys);
        menuFrame();
    }

    // How brightly item n of the current screen was drawn (white on black).
    static unsigned itemBrightness(MenuScreen screen, int n) {
        switch (screen) {
        case MS_MAIN: return brightestRed(30, MAIN_Y[n], 50, MAIN_Y[n] + 10);
        case MS_DIFFICULTY: return brightestRed(30, 70 + 15 * n, 62, 78 + 15 * n);
        default: return brightestRed(25, 40 + 20 * n, 57, 48 + 20 * n);
        }
    }

    // Sets the screen, its item count (main 5, difficulty 3, every other screen 4) and the cursor
    // directly, without any menu transition.
    void enterScreen(MenuScreen screen, int cursor) {
        menu.menuScreen = screen;
        menu.menuItemCount = screen == MS_MAIN ? 5 : screen == MS_DIFFICULTY ? 3 : 4;
        menu.menuCursor = cursor;
    }
};

struct WrapCase {
    MenuScreen screen;
    int cursor;
    uint32_t key;
    // highlightedNow is the item lit in the frame of the key press; cursorNext is the cursor after
    // one more frame without keys.
    int highlightedNow, cursorNext;
};

// Trace {MS_MAIN, 1, PAD_UP}: item 1 stays lit during the press, and the cursor reaches 5 only on
// the next frame. Per the cases, a downward wrap is deferred on every screen, an upward wrap only
// on the main menu, and ordinary moves take effect at once.
TEST_F(MenuTest, CursorWrapIsDeferredToTheNextFrame) {
    const WrapCase cases[] = {
        {MS_MAIN, 1, PAD_UP, 1, 5},         {MS_MAIN, 5, PAD_DOWN, 1, 1},
        {MS_MAIN, 2, PAD_DOWN, 3, 3},       {MS_DIFFICULTY, 1, PAD_UP, 3, 3},
        {MS_DIFFICULTY, 3, PAD_DOWN, 3, 1}, {MS_DIFFICULTY, 2, PAD_UP, 1, 1},
        {MS_OPTIONS, 1, PAD_UP, 4, 4},      {MS_OPTIONS, 4, PAD_DOWN, 4, 1},
        {MS_OPTIONS, 3, PAD_DOWN, 4, 4},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " cursor " << c.cursor);
        menu.selectedAlpha = menu.unselectedAlpha = 0;  // others stay dim (5, then 10)
        enterScreen(c.screen, c.cursor);
        const int count = menu.menuItemCount;

        frame(c.key);
        for (int n = 1; n <= count; ++n) {
            if (n == c.highlightedNow)
                EXPECT_NEAR(int(itemBrightness(c.screen, n)), 100, 2) << "item " << n;
            else
                EXPECT_LT(itemBrightness(c.screen, n), 20u) << "item " << n;
        }

        frame();
        EXPECT_EQ(menu.menuCursor, c.cursorNext);
        for (int n = 1; n <= count; ++n) {
            // The press resets the selected alpha to 100 even when the wrap is deferred; one more
            // frame adds 5, giving 105 on the newly lit item.
            if (n == c.cursorNext)
                EXPECT_NEAR(int(itemBrightness(c.screen, n)), 105, 2) << "item " << n;
            else
                EXPECT_LT(itemBrightness(c.screen, n), 20u) << "item " << n;
        }
    }
}

// After 60 idle frames the fades have settled. A move resets the selected alpha to 100, and each
// later frame adds 5 until it stops at 255: 100 + 5 * 31 = 255, and frame 32 stays there.
TEST_F(MenuTest, SelectedItemFadesFrom100To255In31Frames) {
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(menu.unselectedAlpha, 100);
    EXPECT_EQ(menu.selectedAlpha, 255);
    EXPECT_EQ(itemBrightness(MS_MAIN, 1), 255u);
    EXPECT_NEAR(int(itemBrightness(MS_MAIN, 2)), 100, 1);

    frame(PAD_DOWN);
    EXPECT_EQ(menu.selectedAlpha, 100);
    for (int i = 1; i <= 31; ++i) {
        frame();
        EXPECT_EQ(menu.selectedAlpha, 100 + 5 * i);
    }
    frame();
    EXPECT_EQ(menu.selectedAlpha, 255);
    EXPECT_EQ(itemBrightness(MS_MAIN, 2), 255u);
    EXPECT_NEAR(int(itemBrightness(MS_MAIN, 1)), 100, 1);
}

// Each of the two cursor moves must play menu1 on voice 1, and the choice must play menu2 on voice
// 2 once; the counts come from matching fields in the JSON trace lines.
TEST_F(MenuTest, CursorMovesPlayMenu1OnVoice1AndChoicesMenu2OnVoice2) {
    frame(PAD_DOWN);
    frame(PAD_UP);
    frame(PAD_CROSS);
    const auto lines = traceLines();
    int menu1 = 0, menu2 = 0;
    for (const std::string& l : lines) {
        if (l.find("\"name\":\"menu1\",\"voice\":1,\"op\":\"play\"") != std::string::npos) ++menu1;
        if (l.find("\"name\":\"menu2\",\"voice\":2,\"op\":\"play\"") != std::string::npos) ++menu2;
    }
    EXPECT_EQ(menu1, 2);
    EXPECT_EQ(menu2, 1);
}

// Game mode is reset to GM_NONE for each case, so item 4 shows that Options leaves it unset. Every
// choice starts a fade-out carrying its pending action.
TEST_F(MenuTest, MainMenuItemsStartTheirChange) {
    struct Case {
        int cursor;
        GameMode gameMode;
        GameAction action;
    } cases[] = {{1, GM_MAP_PACK, GA_DIFFICULTY},
                 {2, GM_MAP_PACK, GA_LOAD_GAME},
                 {3, GM_SINGLE_MAP, GA_MAP_CHOICE},
                 {4, GM_NONE, GA_OPTIONS}};
    for (const Case& c : cases) {
        progression.gameState = GS_STEADY;
        progression.pendingAction = GA_NONE;
        shellSession.gameMode = GM_NONE;
        enterScreen(MS_MAIN, c.cursor);
        frame(PAD_CROSS);
        EXPECT_EQ(progression.gameState, GS_FADE_OUT) << "item " << c.cursor;
        EXPECT_EQ(progression.pendingAction, c.action) << "item " << c.cursor;
        EXPECT_EQ(shellSession.gameMode, c.gameMode) << "item " << c.cursor;
    }
}

TEST_F(MenuTest, ExitItemEndsTheGameAtOnce) {
    enterScreen(MS_MAIN, 5);
    // EXPECT_EXIT runs the frame in a child process and requires exit code 0; the empty pattern
    // accepts any stderr output.
    EXPECT_EXIT(frame(PAD_CROSS), ::testing::ExitedWithCode(0), "");
}

// Cursor 1 picks difficulty 2 and cursor 3 picks 0, so the difficulty is 3 minus the cursor. Level
// 9 and difficulty 7 are set beforehand so the resets show.
TEST_F(MenuTest, DifficultyChoiceSetsDifficultyAndStartsLevel1) {
    struct Case {
        int cursor, difficulty;
    } cases[] = {{1, 2}, {2, 1}, {3, 0}};
    for (const Case& c : cases) {
        shellSession.difficulty = 7;
        progression.level = 9;
        progression.gameState = GS_STEADY;
        enterScreen(MS_DIFFICULTY, c.cursor);
        frame(PAD_CROSS);
        EXPECT_EQ(shellSession.difficulty, c.difficulty);
        EXPECT_EQ(progression.level, 1);
        EXPECT_EQ(progression.pendingAction, GA_START_LEVEL);
        EXPECT_EQ(progression.gameState, GS_FADE_OUT);
    }
}

TEST_F(MenuTest, CrossInTheFrameOfAWrapActsAsTheWrapQuirksSay) {
    struct Case {
        MenuScreen screen;
        int cursor;
        uint32_t move;
        GameAction action;   // pending action afterwards (GA_NONE: none started)
        int particlesAfter;  // options act as their last item
    } cases[] = {
        {MS_MAIN, 5, PAD_DOWN, GA_NONE, 1},
        {MS_MAIN, 1, PAD_UP, GA_NONE, 1},  // main menu: no action, no exit
        {MS_DIFFICULTY, 3, PAD_DOWN, GA_START_LEVEL, 1},
        {MS_DIFFICULTY, 1, PAD_UP, GA_START_LEVEL, 1},  // difficulty: starts, keeps difficulty
        {MS_OPTIONS, 4, PAD_DOWN, GA_NONE, 0},
        {MS_OPTIONS, 1, PAD_UP, GA_NONE, 0},  // options: particle toggle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " cursor " << c.cursor);
        progression.gameState = GS_STEADY;
        progression.pendingAction = GA_NONE;
        shellSession.difficulty = 1;
        // Particles start on, so the options cases can show the toggle by turning them off.
        support::storeOption(&GameSettings::particles, true);
        enterScreen(c.screen, c.cursor);
        frame(c.move | PAD_CROSS);
        EXPECT_EQ(progression.pendingAction, c.action);
        // The cases expect a fade-out exactly when an action was started and a steady state when
        // none was.
        EXPECT_EQ(progression.gameState, c.action ? GS_FADE_OUT : GS_STEADY);
        // Difficulty stays 1 in every case, even when the difficulty screen starts the level.
        EXPECT_EQ(shellSession.difficulty, 1);
        EXPECT_EQ(particlesOn(), c.particlesAfter);
    }
}

// Item 2 toggles effects (soundFxFlag 1 when off, -1 when on) and item 4 toggles particles. Each
// is saved to the game settings and flipped back by a second press. Item 1 starts name entry
// through a fade-out.
TEST_F(MenuTest, OptionTogglesFlipAndFlipBack) {
    enterScreen(MS_OPTIONS, 2);
    frame(PAD_CROSS);
    EXPECT_EQ(soundFxFlag(), 1);
    EXPECT_FALSE(sysGameSettings().effects);
    frame(PAD_CROSS);
    EXPECT_EQ(soundFxFlag(), -1);
    EXPECT_TRUE(sysGameSettings().effects);

    menu.menuCursor = 4;
    frame(PAD_CROSS);
    EXPECT_EQ(particlesOn(), 0);
    EXPECT_FALSE(sysGameSettings().particles);
    frame(PAD_CROSS);
    EXPECT_EQ(particlesOn(), 1);
    EXPECT_TRUE(sysGameSettings().particles);

    menu.menuCursor = 1;
    frame(PAD_CROSS);
    EXPECT_EQ(progression.pendingAction, GA_NAME_ENTRY);
    EXPECT_EQ(progression.gameState, GS_FADE_OUT);
}

TEST_F(MenuTest, BackgroundMusicToggleSwitchesTheMusicSource) {
    enterScreen(MS_OPTIONS, 3);
    frame(PAD_CROSS);  // on -> off: the MP3 player becomes the music
    EXPECT_EQ(shellSession.musicSourceFlag, 1);
    frame(PAD_CROSS);  // off -> on: background music restarts on voice 0
    EXPECT_EQ(shellSession.musicSourceFlag, -1);
    const auto lines = traceLines();
    EXPECT_TRUE(anyContains(lines, "\"name\":\"bgm\",\"voice\":0,\"op\":\"play\""));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("\"name\":\"bgm\"") != std::string::npos &&
               l.find("\"op\":\"pause\",\"mode\":0") != std::string::npos;
    })) << "the background music's voice is resumed";
}

// On a sub-screen, Circle returns to the main menu through a fade-out; on the main menu it does
// nothing.
TEST_F(MenuTest, CircleGoesBackExceptOnTheMainMenu) {
    struct Case {
        MenuScreen screen;
        bool back;
    } cases[] = {{MS_MAIN, false}, {MS_DIFFICULTY, true}, {MS_OPTIONS, true}};
    for (const Case& c : cases) {
        progression.gameState = GS_STEADY;
        progression.pendingAction = GA_NONE;
        enterScreen(c.screen, 1);
        frame(PAD_CIRCLE);
        EXPECT_EQ(progression.pendingAction, c.back ? GA_MAIN_MENU : GA_NONE)
            << "screen " << c.screen;
        EXPECT_EQ(progression.gameState, c.back ? GS_FADE_OUT : GS_STEADY) << "screen " << c.screen;
    }
}

// Stars move left one pixel per frame, so star 0 goes from 210 to 180 in 30 frames. Once it drops
// below 210 minus its 30-pixel width, it jumps to 480. Pixels 429 and 428 show star 1 drawn with
// its left edge at starX.
TEST_F(MenuTest, StarBandScrollsAndWraps) {
    res.star = solidImage(30, 4, 0xFF00FF00u);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(menu.starX[0], 180);
    EXPECT_EQ(menu.starX[1], 430);
    frame();  // 179 is below 210 - 30
    EXPECT_EQ(menu.starX[0], 480);
    EXPECT_EQ(menu.starX[1], 429);
    EXPECT_EQ(pixelAt(429, 0), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(428, 0), 0xFF000000u);
}

// The sprite waits at 220 until frame 1001, and it is drawn at posX before posX advances, hence
// drawn() reads one pixel to the left. It moves one pixel per frame to 481 by frame 1261 (221 +
// 260), returns hidden to 220 with the countdown at 2000, and reappears at frame 3262.
TEST_F(MenuTest, VazizivFirstCrossesAfter1000FramesThenEvery2000) {
    res.vaziziv = solidImage(4, 4, 0xFF0000FFu);
    auto drawn = [] { return pixelAt(res.vaziziv->posX - 1, 151) == 0xFF0000FFu; };
    int frames = 0;
    auto runTo = [&](int n) {
        while (frames < n) {
            frame();
            ++frames;
        }
    };
    runTo(1000);
    EXPECT_EQ(pixelAt(221, 151), 0xFF000000u);
    EXPECT_EQ(res.vaziziv->posX, 220);
    runTo(1001);
    EXPECT_TRUE(drawn());
    EXPECT_EQ(res.vaziziv->posX, 221);
    runTo(1261);
    EXPECT_EQ(res.vaziziv->posX, 481);
    EXPECT_EQ(menu.vazizivCountdown, 2000);
    runTo(1262);
    EXPECT_EQ(res.vaziziv->posX, 220);
    EXPECT_EQ(pixelAt(221, 151), 0xFF000000u);
    runTo(3261);
    EXPECT_EQ(pixelAt(221, 151), 0xFF000000u);
    runTo(3262);
    EXPECT_TRUE(drawn());
}

// Circle in the file browser returns straight to the main menu: the fade level drops from 250 to 0
// and play does not start. The trace shows the browser opened on ./data/maps.
TEST_F(MenuTest, MapChoiceBackedOutReturnsToTheMainMenuWithoutAFade) {
    writeMap("data/maps/solo.map", "Solo");
    script({PAD_CIRCLE});
    shellSession.gameMode = GM_SINGLE_MAP;
    enterScreen(MS_MAP_CHOICE, 1);
    progression.gameState = GS_FADE_IN;
    progression.fadeLevel = 250;
    frame();
    EXPECT_EQ(menu.menuScreen, MS_MAIN);
    EXPECT_EQ(progression.fadeLevel, 0);
    EXPECT_EQ(shell.inPlay, 0);
    EXPECT_TRUE(anyContains(traceLines(), "\"kind\":\"browser\",\"path\":\"./data/maps\""));
}

// Picking the map starts play within the same frame: steady state, fade cleared, the map's title
// loaded and 3 lives.
TEST_F(MenuTest, MapChoicePickedStartsPlayAtOnce) {
    writeMap("data/maps/solo.map", "Solo");
    // Slot 1 is "..", slot 2 "solo.map".
    script({PAD_DOWN, 0, PAD_CROSS});
    shellSession.gameMode = GM_SINGLE_MAP;
    shellSession.difficulty = 0;
    enterScreen(MS_MAP_CHOICE, 1);
    progression.gameState = GS_FADE_IN;
    progression.fadeLevel = 250;
    frame();
    EXPECT_EQ(shell.inPlay, 1);
    EXPECT_EQ(progression.gameState, GS_STEADY);
    EXPECT_EQ(progression.fadeLevel, 0);
    EXPECT_EQ(menu.menuScreen, MS_MAIN);
    EXPECT_EQ(world.levelTitle, "Solo");
    EXPECT_EQ(progression.lives, 3);
}

}  // namespace
