// The flight display: velocity colours, fuel bar, life boxes, texts, the
// level timer and the debug panel, checked against reference drawings.
#include <functional>

#include "play_fixture.h"

using namespace playtest;

namespace {

class Hud : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        setGrid(std::vector<std::string>(20, std::string(30, '.')));
        placeLander(240, 200);
        lander.fuel = 100;
        world.levelTitle = "Caves";
        world.keysLeft = 3;
    }

    // Compares a region of the current frame with the same region drawn by
    // `reference` over the backdrop on a cleared screen.
    void expectRegion(int x0, int y0, int x1, int y1, const std::function<void()>& reference,
                      const std::string& what) {
        expectRegion(frameCopy(), x0, y0, x1, y1, reference, what);
    }
    void expectRegion(const std::vector<uint32_t>& shot, int x0, int y0, int x1, int y1,
                      const std::function<void()>& reference, const std::string& what) {
        gfxStartDrawing();
        gfxClearScreen(BLACK);
        gfxDrawImage(world.backDrop);
        reference();
        int mismatches = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (shot[y * SCREEN_WIDTH + x] != pixelAt(x, y)) ++mismatches;
        EXPECT_EQ(mismatches, 0) << what;
    }
    static void bar() { gfxFillRect(0, 0, 480, 40, HUD_BAR); }
    static void text(int x, int y, const std::string& s) {
        textSetColor(HUD_TEXT);
        textPrintAt(x, y, s);
    }
};

TEST_F(Hud, VelocityColourTable) {
    struct Case {
        float gravity;
        int angle;
        float velY;
        uint32_t want;
    };
    const Case cases[] = {
        {0.01f, 0, 0.39f, HUD_VEL_SAFE},     {0.01f, 0, 0.4f, HUD_VEL_CAUTION},
        {0.01f, 0, 0.7f, HUD_VEL_CAUTION},   {0.01f, 0, 0.71f, HUD_VEL_DANGER},
        {0.01f, 90, -3.0f, HUD_VEL_SAFE},    {-0.01f, 0, -0.39f, HUD_VEL_SAFE},
        {-0.01f, 0, -0.4f, HUD_VEL_CAUTION}, {-0.01f, 0, -0.7f, HUD_VEL_CAUTION},
        {-0.01f, 0, -0.71f, HUD_VEL_DANGER}, {-0.01f, 180, 3.0f, HUD_VEL_SAFE},
        {0, 0, 0.39f, HUD_VEL_SAFE},         {0, 0, 0.4f, HUD_VEL_CAUTION},
        {0, 355, 0.7f, HUD_VEL_CAUTION},     {0, 9, 0.71f, HUD_VEL_SAFE},  // upright: never red
        {0, 0, -2.0f, HUD_VEL_SAFE},         {0, 10, -0.4f, HUD_VEL_CAUTION},
        {0, 10, -0.71f, HUD_VEL_DANGER},     {0, 350, 0.71f, HUD_VEL_SAFE},
        {0, 360, -0.71f, HUD_VEL_DANGER},  // an unwrapped 360 counts as tilted
    };
    for (const Case& c : cases) {
        world.gravity = c.gravity;
        setLanderAngle(c.angle);
        lander.velY = c.velY;
        EXPECT_EQ(velocityColour(), c.want) << c.gravity << " " << c.angle << " " << c.velY;
    }
}

TEST_F(Hud, VelocityBoxPixels) {
    struct Case {
        float velY;
        uint32_t colour;
    };
    const Case cases[] = {{0.39f, HUD_VEL_SAFE}, {0.4f, HUD_VEL_CAUTION}, {0.71f, HUD_VEL_DANGER}};
    for (const Case& c : cases) {
        world.gravity = 0.01f;
        lander.velY = c.velY;
        progression.gameState = GS_FADE_IN;  // keep velY as set
        frame();
        const uint32_t p = pixelAt(260, 26);
        if (c.colour == HUD_VEL_SAFE) { EXPECT_GT(blue(p), red(p) + 60); }
        if (c.colour == HUD_VEL_CAUTION) { EXPECT_GT(green(p), blue(p) + 60); }
        if (c.colour == HUD_VEL_DANGER) { EXPECT_GT(red(p), green(p) + 60); }
        // The box spans x 230..289 and y 16..26 below and around the word.
        expectRegion(
            228, 14, 292, 29,
            [&] {
                bar();
                gfxFillRect(230, 16, 290, 27, c.colour);
                text(230, 17, "Velocity");
            },
            "velocity box");
    }
}

TEST_F(Hud, FuelBarEndsAtTheTruncatedFuel) {
    for (float fuel : {100.0f, 50.9f, 0.5f}) {
        lander.fuel = fuel;
        progression.gameState = GS_FADE_IN;
        frame();
        if (fuel == 100.0f) {
            EXPECT_NE(pixelAt(99, 11), pixelAt(100, 11)) << "a full tank ends at x 100";
        }
        expectRegion(
            0, 10, 120, 13,
            [&] {
                bar();
                gfxFillRect(1, 1, int(fuel), 12, HUD_FUEL);
            },
            "fuel " + std::to_string(fuel));
    }
}

TEST_F(Hud, LifeBoxesAtTheirSpans) {
    const int spans[5][2] = {{9, 21}, {28, 40}, {48, 60}, {67, 79}, {87, 100}};
    for (int lives : {0, 1, 4, 5, 7}) {
        progression.lives = lives;
        frame();
        const int px = 350, py = 15;
        for (int b = 0; b < 5; ++b) {
            const bool on = b < lives;
            const uint32_t inside = pixelAt(px + spans[b][0], py + 5);
            const uint32_t last = pixelAt(px + spans[b][1] - 1, py + 14);
            const uint32_t before = pixelAt(px + spans[b][0] - 1, py + 10);
            const uint32_t after = pixelAt(px + spans[b][1], py + 10);
            const uint32_t below = pixelAt(px + spans[b][0], py + 15);
            SCOPED_TRACE(testing::Message() << "lives " << lives << " box " << b);
            EXPECT_EQ(inside != before, on);
            EXPECT_EQ(last != after, on);
            EXPECT_EQ(inside != below, on);
            if (on) { EXPECT_GT(green(inside), red(inside) + 60); }
        }
    }
}

TEST_F(Hud, TextsOfTheDisplay) {
    struct Case {
        GameMode gameMode;
        std::string levelText;
        int x;
    };
    const Case cases[] = {{GM_MAP_PACK, "Map #:3 | Caves", 330},
                          {GM_SINGLE_MAP, "{Caves}", 360},
                          {GM_NONE, "{Caves}", 360}};
    for (const Case& c : cases) {
        shellSession.gameMode = c.gameMode;
        progression.level = 3;
        frame();
        const std::vector<uint32_t> shot = frameCopy();
        expectRegion(
            shot, 0, 13, 200, 34,
            [] {
                bar();
                text(2, 15, "Keys: 3");
                text(2, 25, "Pilot: Ace");
            },
            "keys and pilot");
        expectRegion(
            shot, 300, 0, 480, 10,
            [&] {
                bar();
                text(c.x, 1, c.levelText);
            },
            "level text " + c.levelText);
    }
}

TEST_F(Hud, TimerCountsTenDownToZeroThenCrashes) {
    world.timeLimit = 10;
    world.timeLeft = 10;
    frame();
    expectRegion(
        228, 0, 300, 10,
        [] {
            bar();
            text(230, 1, "Time: 10");
        },
        "time text");
    std::vector<int> dropsAt;  // frame numbers at which the shown value fell
    int shown = 10;
    for (int f = 2; f <= 700 && play.playState != PS_EXPLODING; ++f) {
        frame();
        if (world.timeLeft != shown) {
            ASSERT_EQ(world.timeLeft, shown - 1);
            shown = world.timeLeft;
            dropsAt.push_back(f);
        }
    }
    const std::vector<int> want = {61, 122, 183, 244, 305, 366, 427, 488, 549, 610};
    EXPECT_EQ(dropsAt, want);
    EXPECT_EQ(world.timeLeft, 0);
    EXPECT_EQ(play.playState, PS_EXPLODING);
    EXPECT_EQ(progression.pendingAction, GA_LIFE_LOST);
    EXPECT_EQ(pass(), 610) << "the lander is destroyed in the frame the time reaches 0";
    expectRegion(
        228, 0, 300, 10,
        [] {
            bar();
            text(230, 1, "Time: 0");
        },
        "time text at 0");

    // The countdown is started in every frame that shows 7.
    std::vector<int> dcount;
    for (const SoundEvent& e : takeSoundEvents("snd_dcount")) {
        EXPECT_EQ(e.voice, 2);
        EXPECT_EQ(e.op, "play");
        dcount.push_back(e.pass);
    }
    ASSERT_EQ(dcount.size(), 61u);
    EXPECT_EQ(dcount.front(), 183);
    EXPECT_EQ(dcount.back(), 243);
    // Exploding: the timer stands still.
    const int tick = hud.timeTick;
    frame();
    EXPECT_EQ(hud.timeTick, tick);
}

TEST_F(Hud, TimerStopsWhilePausedAndInDebugModeAndIsAbsentWithoutALimit) {
    world.timeLimit = 10;
    world.timeLeft = 10;
    hud.timeTick = 30;
    play.paused = 1;
    for (int f = 0; f < 100; ++f) frame();
    EXPECT_EQ(hud.timeTick, 30);
    EXPECT_EQ(world.timeLeft, 10);

    play.paused = 0;
    shellSession.debugMode = 1;
    for (int f = 0; f < 100; ++f) frame();
    EXPECT_EQ(hud.timeTick, 30);
    EXPECT_EQ(world.timeLeft, 10);

    shellSession.debugMode = 0;
    world.timeLimit = 0;
    world.timeLeft = 0;  // would crash if the timer ran
    frame();
    EXPECT_EQ(play.playState, PS_FLYING);
    expectRegion(228, 0, 300, 10, bar, "no time text");
}

TEST_F(Hud, DebugPanelReplacesTheDisplay) {
    shellSession.debugMode = 1;
    shellSession.maxLevel = 12;
    progression.level = 4;
    world.gravity = 0.01f;
    world.enemyCount = 0;
    lander.fuel = 87.5f;
    progression.gameState = GS_FADE_IN;
    frame();
    expectRegion(
        0, 0, 480, 72,
        [] {
            textSetColor(HUD_DEBUG_TEXT);
            gfxFillRect(0, 0, 480, 70, HUD_DEBUG_PANEL);
            textPrintAt(1, 1, "Enemies: 0");
            textPrintAt(1, 15, "max level:12");
            textPrintAt(1, 25, "Current Level:4");
            textPrintAt(1, 35, "Gravity: 0.010000");
            textPrintAt(1, 45, "Fuel: 87.500000");
        },
        "debug panel");
}

// The display covers the top 40 pixels of the screen. In the view the game
// sets up at each campaign level's entry, no fuel platform, enemy, key or
// extra life lies under it.
TEST_F(PlayFixture, CampaignItemsStartClearOfTheFlightDisplay) {
    // loadMap frees the level's pictures: these belong to the fixture.
    world.tileSet = world.backDrop = world.spikeimg = nullptr;
    for (int n = 1; n <= 20; ++n) {
        const std::string map = "data/maps/tuk_story/level_" + std::to_string(n) + ".map";
        SCOPED_TRACE(map);
        loadMap(map);
        resetPlayer(0);
        ASSERT_GT(world.gridWidth, 0);
        const int scrollX = int(lander.scrollX), scrollY = int(lander.scrollY);
        std::string hidden;
        for (int y = 0; y < world.gridHeight; ++y)
            for (int x = 0; x < world.gridWidth; ++x) {
                const int code = world.cell(x, y);
                if (code != 2 && code != 3 && (code < 6 || code > 9)) continue;
                const int left = 32 * x + scrollX, top = 32 * y + scrollY;
                if (left < SCREEN_WIDTH && left + 32 > 0 && top + 32 > 0 && top < 40)
                    hidden += std::to_string(code) + "@" + std::to_string(x) + "," +
                              std::to_string(y) + " from y " + std::to_string(top) + "; ";
            }
        EXPECT_EQ(hidden, "");
    }
    for (Image* i : {world.tileSet, world.backDrop, world.spikeimg}) gfxDeleteImage(i);
}

}  // namespace
