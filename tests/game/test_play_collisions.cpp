// The grid walk: box overlaps, landing, checkpoint, exit, pickups, reading
// order, tile placement, the flame cycle and taking off from a platform.
#include "play_fixture.h"

using namespace playtest;

namespace {

class Collisions : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        lander.fuel = 100;
        lander.fuelRate = 0.05f;
        world.gravity = 0.01f;
    }
};

TEST_F(Collisions, ShipBoxOverlapIsStrictOnEverySide) {
    placeLander(100, 100);  // box 87..115 by 87..115
    struct Case {
        float x, y;
        int w, h, want;
    };
    const Case cases[] = {
        {55, 90, 32, 32, 0},     // right edge 87: touching, not overlapping
        {55.5f, 90, 32, 32, 1},  // overlaps by half a pixel
        {115, 90, 32, 32, 0},    // starts at the box's right edge
        {114.5f, 90, 32, 32, 1}, {90, 55, 32, 32, 0}, {90, 55.5f, 32, 32, 1}, {90, 115, 32, 32, 0},
        {90, 114.9f, 32, 32, 1}, {87, 87, 28, 28, 1}, {60, 60, 27, 40, 0},  // 60 + 27 = 87
    };
    for (const Case& c : cases)
        EXPECT_EQ(shipTouches(c.w, c.h, c.x, c.y), c.want) << c.x << "," << c.y;
}

// A platform at column 5, row 5 (world 160..191); the lander sits 1 pixel into it.
TEST_F(Collisions, LandingTable) {
    struct Case {
        float gravity;
        int angle;
        float velY;
        bool lands;
    };
    const float justAbove07 = 0x1.666668p-1f;  // the float after 0.7f
    const Case cases[] = {
        {0.01f, 9, 0.69f, true},
        {0.01f, 351, 0.69f, true},
        {0.01f, 10, 0.69f, false},
        {0.01f, 350, 0.1f, false},
        {0.01f, 0, 0.7f, true},  // 0.7f is just below the double 0.7
        {0.01f, 0, justAbove07, false},
        {0.01f, 360, 0.1f, false},  // not yet wrapped: not upright
        {0.01f, 0, -2.0f, true},
        {-0.01f, 90, -0.69f, true},
        {-0.01f, 180, -0.7f, true},
        {-0.01f, 180, -justAbove07, false},
        {-0.01f, 45, 3.0f, true},
        {0.0f, 0, 3.0f, true},  // upright: any speed down or up is fine
        {0.0f, 5, -3.0f, true},
        {0.0f, 90, 0.9f, true},  // tilted: only rising fast crashes
        {0.0f, 90, -0.69f, true},
        {0.0f, 90, -0.71f, false},
        {0.0f, 350, -justAbove07, false},
    };
    for (const Case& c : cases) {
        setGrid({".......", ".......", ".......", ".......", ".......", ".....2.", "......."});
        world.gravity = c.gravity;
        setLanderAngle(c.angle);
        placeLander(176, 146);
        lander.velY = c.velY;
        play.playState = PS_FLYING;
        progression.pendingAction = GA_START_UP;
        updateWorld();
        SCOPED_TRACE(testing::Message()
                     << "gravity " << c.gravity << " angle " << c.angle << " velY " << c.velY);
        EXPECT_EQ(play.playState, c.lands ? PS_LANDED : PS_EXPLODING);
        EXPECT_EQ(progression.pendingAction, c.lands ? GA_START_UP : GA_LIFE_LOST);
    }
}

TEST_F(Collisions, LandingStoresTheCheckpointTruncatedTowardsZero) {
    setGrid({".......", ".......", ".......", ".......", ".......", ".....3.", "......."});
    // The view is shifted left by 32.7 and up by 0.9 pixels.
    placeLander(143.3f, 146.7f, -32.7f, -0.9f);
    world.timeLeft = 42;
    updateWorld();
    ASSERT_EQ(play.playState, PS_LANDED);
    EXPECT_EQ(world.checkpointShipX, 143);
    EXPECT_EQ(world.checkpointShipY, 146);
    EXPECT_EQ(world.checkpointScrollX, -32);
    EXPECT_EQ(world.checkpointScrollY, 0);
    EXPECT_EQ(world.checkpointTime, 42);
}

TEST_F(Collisions, LaterCellInReadingOrderWins) {
    struct Case {
        const char* row;
        int wantState;
    };
    const Case cases[] = {
        {"....12.", PS_LANDED},     // the landing read after the wall cancels the crash
        {"....21.", PS_EXPLODING},  // the wall read after the platform crashes
    };
    for (const Case& c : cases) {
        setGrid({".......", ".......", ".......", ".......", ".......", c.row, "......."});
        placeLander(160, 146);  // box over columns 4 and 5
        play.playState = PS_FLYING;
        updateWorld();
        EXPECT_EQ(play.playState, c.wantState) << c.row;
    }
}

TEST_F(Collisions, ExitLockedOrOpenByGameMode) {
    struct Case {
        int keysLeft;
        GameMode gameMode;
        PlayStateValue wantState;
        GameAction wantAction;
        GameStateValue wantGameState;
    };
    const Case cases[] = {
        {1, GM_MAP_PACK, PS_EXPLODING, GA_LIFE_LOST, GS_STEADY},
        {1, GM_SINGLE_MAP, PS_EXPLODING, GA_LIFE_LOST, GS_STEADY},
        {0, GM_MAP_PACK, PS_FLYING, GA_LEVEL_COMPLETE, GS_FADE_OUT},
        {0, GM_SINGLE_MAP, PS_FLYING, GA_BACK_TO_MENU, GS_FADE_OUT},
        {0, GM_NONE, PS_FLYING, GA_START_UP, GS_FADE_OUT},
    };
    for (const Case& c : cases) {
        setGrid({"....", "..5.", "...."});
        world.keysLeft = c.keysLeft;
        shellSession.gameMode = c.gameMode;
        progression.gameState = GS_STEADY;
        progression.pendingAction = GA_START_UP;
        play.playState = PS_FLYING;
        placeLander(80, 48);
        updateWorld();
        EXPECT_EQ(play.playState, c.wantState) << c.keysLeft << " " << c.gameMode;
        EXPECT_EQ(progression.pendingAction, c.wantAction);
        EXPECT_EQ(progression.gameState, c.wantGameState);
    }
}

TEST_F(Collisions, ExitFrameSwitchesWhenTheLastKeyIsTaken) {
    world.gravity = 0;
    setGrid({"........", "..5..9..", "........", "........"});
    placeLander(176, 48);  // over the key only
    frame();
    EXPECT_EQ(pixelAt(80, 50), TILE_COLOURS[4]);  // drawn before the key was reached
    EXPECT_EQ(world.keysLeft, 0);
    EXPECT_EQ(world.cell(5, 1), TAKEN_KEY);
    EXPECT_EQ(pixelAt(190, 62), TILE_COLOURS[7]);  // drawn before it was taken
    frame();
    EXPECT_EQ(pixelAt(80, 50), TILE_COLOURS[5]);
    EXPECT_EQ(pixelAt(190, 62), BACKDROP) << "a taken key is drawn as frame 0";
    EXPECT_EQ(world.keysLeft, 0);  // a taken key is not taken twice
    const std::vector<SoundEvent> want = {{1, "key_noise", 2, "play"}};
    EXPECT_EQ(takeSoundEvents("key_noise"), want);
}

TEST_F(Collisions, ExtraLifeIsCappedAtFiveAndAlwaysTaken) {
    const struct { int lives, want; } cases[] = {{0, 1}, {4, 5}, {5, 5}, {6, 6}};
    for (const auto& c : cases) {
        setGrid({"....", ".8..", "...."});
        progression.lives = c.lives;
        placeLander(48, 48);
        updateWorld();
        EXPECT_EQ(progression.lives, c.want) << c.lives;
        EXPECT_EQ(world.cell(1, 1), CELL_EMPTY);
    }
}

TEST_F(Collisions, TilesAreDrawnAtTruncatedPositionsWithinTheWindow) {
    world.gravity = 0;
    setGrid({"....", "....", "....", ".1..", "1..."});
    placeLander(300, 40, -40.5f, 0);
    frame();
    // Column 1 at sx -8.5 is drawn at -8 (towards zero), so it reaches x 23.
    EXPECT_EQ(pixelAt(23, 100), TILE_COLOURS[1]);
    EXPECT_EQ(pixelAt(24, 100), BACKDROP);
    // Column 0 at sx -40.5 is outside the window.
    EXPECT_EQ(pixelAt(0, 140), BACKDROP);
    placeLander(300, 40, -31.5f, 0);
    frame();
    // Column 0 at sx -31.5 is inside the window and covers pixel column 0.
    EXPECT_EQ(pixelAt(0, 140), TILE_COLOURS[1]);
}

// Far along a full-size map the walk still draws the cells in the window
// and acts on the cells under the lander's box, on the screen or off it.
TEST_F(Collisions, FarCellsAreDrawnAndTouchedWhereverTheView) {
    struct Case {
        const char* name;
        float scrollX, scrollY, shipX, shipY;
        int keyX, keyY, wallX, wallY, pixelX, pixelY;
    };
    const Case cases[] = {
        {"bottom-right corner", -2720, -2928, 300, 200, 94, 97, 99, 99, 460, 250},
        {"lander left of the screen", -1600, -1600, -100, 100, 46, 53, 60, 55, 330, 170},
        {"lander below the screen", -1600, -1600, 240, 500, 57, 65, 51, 50, 40, 10},
        {"a cell half past the left edge", -1599.5f, -1600, 240, 136, 57, 54, 49, 50, 0, 10},
    };
    world.gravity = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows(GRID_CELLS, std::string(GRID_CELLS, '.'));
        rows[c.keyY][c.keyX] = '9';
        rows[c.wallY][c.wallX] = '1';
        setGrid(rows);
        placeLander(c.shipX, c.shipY, c.scrollX, c.scrollY);
        play.playState = PS_FLYING;
        gfxClearScreen(BLACK);
        updateWorld();
        EXPECT_EQ(world.cell(c.keyX, c.keyY), TAKEN_KEY);
        EXPECT_EQ(world.keysLeft, 0);
        EXPECT_EQ(pixelAt(c.pixelX, c.pixelY), TILE_COLOURS[1]);
        EXPECT_EQ(play.playState, PS_FLYING);
    }
}

TEST_F(Collisions, FlameCycleSoundAndDarknessFlicker) {
    world.gravity = 0;
    world.mapDarkness = world.darkness = 100;
    setGrid(std::vector<std::string>(20, std::string(30, '.')));
    setLanderAngle(0);
    lander.thrustX = 0;
    lander.thrustY = 0.03f;
    placeLander(440, 200);  // right of the darkness rectangle
    struct Expect {
        uint32_t colour;
        int darkness;
    };
    // Frame 1 only starts the thrust; the flame shows from frame 2.
    for (int f = 1; f <= 34; ++f) {
        const int x = int(lander.shipX), y = int(lander.shipY);
        frame(f <= 32 ? uint32_t(PAD_CROSS) : 0u);
        Expect want{LANDER, 100};
        if (f >= 2 && f <= 33) {
            const int tick = (f - 2) % 15 + 1;
            if (tick <= 4)
                want = {FLAME1, 10};
            else if (tick <= 9)
                want = {FLAME2, 100};
            else
                want = {FLAME3, 1};
        }
        EXPECT_EQ(world.darkness, want.darkness) << "frame " << f;
        EXPECT_EQ(pixelAt(x, y), want.colour) << "frame " << f;
    }
    std::vector<SoundEvent> fire = takeSoundEvents("fire");
    std::vector<SoundEvent> plays, stops;
    for (const SoundEvent& e : fire) (e.op == "play" ? plays : stops).push_back(e);
    const std::vector<SoundEvent> wantPlays = {
        {2, "fire", 1, "play"}, {17, "fire", 1, "play"}, {32, "fire", 1, "play"}};
    EXPECT_EQ(plays, wantPlays);
    ASSERT_EQ(stops.size(), 2u);  // the flying frames before and after
    EXPECT_EQ(stops[0].pass, 1);
    EXPECT_EQ(stops[1].pass, 34);
}

TEST_F(Collisions, TheFlameHoldsItsFrameWhilePausedOrFading) {
    struct Case {
        const char* name;
        GameStateValue gameState;
        int paused, tick;
        uint32_t colour;
    };
    const Case cases[] = {
        {"fading in", GS_FADE_IN, 0, 14, FLAME3},
        {"fading out", GS_FADE_OUT, 0, 3, FLAME1},
        {"paused", GS_STEADY, 1, 7, FLAME2},
        {"paused as the cycle wrapped", GS_STEADY, 1, 0, FLAME1},
    };
    world.gravity = 0;
    setGrid(std::vector<std::string>(10, std::string(20, '.')));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeLander(240, 200);
        play.playState = PS_THRUSTING;
        play.paused = c.paused;
        lander.thrustTick = c.tick;
        progression.gameState = c.gameState;  // no flight step to wrap the counter
        takeSoundEvents();
        for (int f = 0; f < 20; ++f) {
            gfxClearScreen(BLACK);
            updateWorld();  // as the play frame runs it, paused or fading
            ASSERT_EQ(pixelAt(240, 200), c.colour) << "frame " << f;
            ASSERT_EQ(lander.thrustTick, c.tick);
        }
        EXPECT_TRUE(takeSoundEvents("fire").empty()) << "the flame does not restart its sound";
    }
}

TEST_F(Collisions, TakingOffRisesOneThrustVectorPerFrameUntilClear) {
    // Resting on a platform at row 5 (top at y 160): box bottom at 161.
    setGrid({"..........", "..........", "..........", "..........", "..........", "....22....",
             ".........."});
    world.gravity = 0.01f;
    setLanderAngle(0);
    lander.thrustX = 0;
    lander.thrustY = 0.03f;
    placeLander(160, 146);
    frame();  // at rest: landed
    ASSERT_EQ(play.playState, PS_FLYING);
    ASSERT_EQ(world.checkpointShipY, 146);
    takeSoundEvents();

    int framesOnPad = 0;
    bool cleared = false;
    for (int f = 0; f < 60 && !cleared; ++f) {
        const float y = lander.shipY;
        const bool touching = (y - 13) + 28 > 160.0f;
        frame(PAD_CROSS);
        if (touching) {
            ++framesOnPad;
            // Landed again before being drawn: no flame, no sound; the move
            // is the single thrust vector of the previous frame.
            EXPECT_EQ(lander.shipY, f == 0 ? y : y + -0.03f) << "frame " << f;
            EXPECT_EQ(pixelAt(160, int(y)), LANDER);
            EXPECT_EQ(lander.fuel, 100.0f - 0.05f);
        } else {
            cleared = true;
            EXPECT_EQ(pixelAt(160, int(y)), FLAME1);
            const std::vector<SoundEvent> want = {{pass(), "fire", 1, "play"}};
            std::vector<SoundEvent> plays;
            for (const SoundEvent& e : takeSoundEvents("fire"))
                if (e.op == "play") plays.push_back(e);
            EXPECT_EQ(plays, want);
        }
    }
    EXPECT_TRUE(cleared);
    EXPECT_EQ(framesOnPad, 35);  // one frame at rest, then 34 rises of 0.03 from 146
}

}  // namespace
