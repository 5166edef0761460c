// Lander flight: gravity, damping, camera, angle wrap, thrust, fuel and the
// debug gravity keys, driven through updateFlight / readFlightControls and
// through whole play frames.
#include "play_fixture.h"

using namespace playtest;

namespace {

class Flight : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // An open 40 x 30 level: nothing to touch.
        setGrid(std::vector<std::string>(30, std::string(40, '.')));
        placeLander(240, 136);
        lander.fuel = 100;
        lander.fuelRate = 0.05f;
    }
    void flightStep(uint32_t held = 0) {
        padKeys.held = held;
        padKeys.pressed = 0;
        updateFlight();
        readFlightControls();
    }
};

TEST_F(Flight, GravityAddsToVelYAfterTheMoveInFloat) {
    world.gravity = 0.01f;
    // The move uses the velocity left by the previous frame.
    const float expectVel[] = {0x1.47ae14p-7f, 0x1.47ae14p-6f, 0x1.eb851ep-6f, 0x1.47ae14p-5f};
    float expectY = 136;
    for (float v : expectVel) {
        const float before = lander.velY;
        updateFlight();
        expectY = expectY + before;
        EXPECT_EQ(lander.velY, v);
        EXPECT_EQ(lander.shipY, expectY);
    }
}

TEST_F(Flight, DampingIsWorkedInDoubleAndFlipsBelowTheStep) {
    struct Case {
        float start;
        std::vector<float> after;  // velX after each flight step
    };
    const Case cases[] = {
        // 0.0036f - 0.001 in double rounds differently from the float sum.
        {0x1.d7dbf4p-9f, {0x1.54c986p-9f}},
        {-0x1.d7dbf4p-9f, {-0x1.54c986p-9f}},
        {0.5f, {0.499f, 0x1.fdf3b8p-2f}},  // one step above 0.498f
        // Below the step the drift flips sign every frame and never stops.
        {0.0005f, {-0x1.0624dcp-11f, 0x1.0624dep-11f, -0x1.0624dcp-11f}},
        {0.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        lander.velX = c.start;
        placeLander(240, 136);
        for (size_t i = 0; i < c.after.size(); ++i) {
            updateFlight();
            EXPECT_EQ(lander.velX, c.after[i]) << "start " << c.start << " step " << i;
        }
    }
}

TEST_F(Flight, NoDampingWhileThrusting) {
    lander.velX = 0.5f;
    play.playState = PS_THRUSTING;
    updateFlight();
    EXPECT_EQ(lander.velX, 0.5f);
}

TEST_F(Flight, CameraScrollsOnlyPastTheEdgesWithLevelLeft) {
    struct Case {
        int gridW, gridH;
        float shipX, shipY, scrollX, scrollY, velX, velY;
        float wantShipX, wantShipY, wantScrollX, wantScrollY;
    };
    const Case cases[] = {
        // Right: shipX must be above 230 and the view above 480 - 32 w.
        {40, 30, 230, 136, 0, 0, 1, 0, 231, 136, 0, 0},
        {40, 30, 230.5f, 136, 0, 0, 1, 0, 230.5f, 136, -1, 0},
        {40, 30, 300, 136, -799.5f, 0, 1, 0, 300, 136, -800.5f, 0},
        {40, 30, 300, 136, -800.5f, 0, 1, 0, 301, 136, -800.5f, 0},  // at the far limit
        {15, 30, 300, 136, 0, 0, 1, 0, 301, 136, 0, 0},              // 480 - 480 = 0: never scrolls
        // Left: shipX below 220 and the view below 0; no clamp at 0.
        {40, 30, 219, 136, -0.5f, 0, -1, 0, 219, 136, 0.5f, 0},
        {40, 30, 219, 136, 0, 0, -1, 0, 218, 136, 0, 0},
        {40, 30, 220, 136, -10, 0, -1, 0, 219, 136, -10, 0},
        // Down: shipY above 165, view above 272 - 32 h.
        {40, 30, 240, 165, 0, 0, 0, 1, 240, 166, 0, 0},
        {40, 30, 240, 165.5f, 0, 0, 0, 1, 240, 165.5f, 0, -1},
        {40, 8, 240, 200, 0, 0, 0, 1, 240, 201, 0, 0},  // 272 - 256 = 16 > 0
        // Up: shipY below 150, view below 0.
        {40, 30, 240, 149, 0, -20, 0, -1, 240, 149, 0, -19},
        {40, 30, 240, 150, 0, -20, 0, -1, 240, 149, 0, -20},
    };
    for (const Case& c : cases) {
        world.gridWidth = c.gridW;
        world.gridHeight = c.gridH;
        world.gravity = 0;
        placeLander(c.shipX, c.shipY, c.scrollX, c.scrollY);
        lander.velX = c.velX;
        lander.velY = c.velY;
        play.playState = PS_THRUSTING;  // no damping in the way
        updateFlight();
        SCOPED_TRACE(testing::Message() << "case ship " << c.shipX << "," << c.shipY << " scroll "
                                        << c.scrollX << "," << c.scrollY);
        EXPECT_EQ(lander.shipX, c.wantShipX);
        EXPECT_EQ(lander.shipY, c.wantShipY);
        EXPECT_EQ(lander.scrollX, c.wantScrollX);
        EXPECT_EQ(lander.scrollY, c.wantScrollY);
    }
}

TEST_F(Flight, AngleWrapsToZeroAnd359) {
    struct Case {
        int start;
        uint32_t held;
        int afterKeys;  // before the next flight step wraps it
        int wrapped;
    };
    const Case cases[] = {
        {358, PAD_R, 360, 0},
        {359, PAD_R, 361, 0},  // not 1
        {0, PAD_L, -2, 359},   // not 358
        {0, PAD_L | PAD_LEFT, -4, 359},
        {10, PAD_R | PAD_RIGHT, 14, 14},
        {10, PAD_L | PAD_R, 10, 10},
        {180, PAD_LEFT, 178, 178},
    };
    for (const Case& c : cases) {
        setLanderAngle(c.start);
        play.playState = PS_FLYING;
        flightStep(c.held);
        EXPECT_EQ(landerAngle(), c.afterKeys) << c.start;
        updateFlight();
        EXPECT_EQ(landerAngle(), c.wrapped) << c.start;
        // The flame images follow the wrapped angle.
        EXPECT_EQ(res.lander1->angle, c.wrapped);
        EXPECT_EQ(res.lander3->angle, c.wrapped);
    }
}

TEST_F(Flight, LandedStopsRightsAndRefuels) {
    struct Case {
        float gravity;
        int angle, wantAngle;
        float fuel, wantFuel;
    };
    const Case cases[] = {
        {0.01f, 30, 0, 50, 51}, {-0.01f, 30, 180, 99.5f, 100}, {0, 355, 0, 100, 100},
        {0, 9, 0, 20, 21},      {0, 10, 10, 20, 21},           {0, 350, 350, 20, 21},
        {0, 171, 180, 20, 21},  {0, 189, 180, 20, 21},         {0, 190, 190, 20, 21},
    };
    for (const Case& c : cases) {
        world.gravity = c.gravity;
        setLanderAngle(c.angle);
        lander.fuel = c.fuel;
        lander.velX = 0.3f;
        lander.velY = 0.2f;
        play.playState = PS_LANDED;
        updateFlight();
        EXPECT_EQ(lander.velX, 0.0f);
        EXPECT_EQ(lander.velY, 0.0f);
        EXPECT_EQ(landerAngle(), c.wantAngle) << c.gravity << " " << c.angle;
        EXPECT_EQ(lander.fuel, c.wantFuel);
    }
}

TEST_F(Flight, ThrustVectorTakesEffectOneFrameLate) {
    world.gravity = 0;
    setLanderAngle(90);
    // First thrusting frame after start-up: the start vector (0.02, -0.02).
    flightStep(PAD_CROSS);
    EXPECT_EQ(play.playState, PS_THRUSTING);
    EXPECT_EQ(lander.velX, 0.02f);
    EXPECT_EQ(lander.velY, 0.02f);
    EXPECT_EQ(lander.thrustX, mathSinDeg(90, 1.0f) * 0.03f);
    EXPECT_EQ(lander.thrustY, mathCosDeg(90, 1.0f) * 0.03f);
    // Turn to 0 while thrusting: this frame still pushes along 90 degrees.
    const float tx = lander.thrustX, ty = lander.thrustY;
    setLanderAngle(0);
    flightStep(PAD_CROSS);
    EXPECT_EQ(lander.velX, 0.02f + tx);
    EXPECT_EQ(lander.velY, 0.02f - ty);
    EXPECT_EQ(lander.thrustX, mathSinDeg(0, 1.0f) * 0.03f);
    EXPECT_EQ(lander.thrustY, mathCosDeg(0, 1.0f) * 0.03f);
    // Releasing returns to Flying.
    flightStep(0);
    EXPECT_EQ(play.playState, PS_FLYING);
}

TEST_F(Flight, FuelRateByDifficultyAndKeptForOthers) {
    const struct {
        int difficulty;
        float rate;
    } cases[] = {{0, 0.08f}, {1, 0.06f}, {2, 0.05f}, {7, 0.05f}};
    for (const auto& c : cases) {
        resetPlayer(c.difficulty);
        EXPECT_EQ(lander.fuelRate, c.rate) << c.difficulty;
        EXPECT_EQ(lander.fuel, 100.0f);
        float expect = 100;
        for (int i = 0; i < 3; ++i) {
            flightStep(PAD_CROSS);
            expect = expect - c.rate;
        }
        EXPECT_EQ(lander.fuel, expect);
    }
}

TEST_F(Flight, OutOfFuelSoundOnEachNewPressOnly) {
    lander.fuel = 0.03f;
    lander.fuelRate = 0.05f;
    // Last thrusting frame takes the tank below zero.
    frame(PAD_CROSS);
    EXPECT_EQ(play.playState, PS_THRUSTING);
    EXPECT_LT(lander.fuel, 0.0f);
    const float vy = lander.velY;
    frame(PAD_CROSS);  // held, no new press: nothing
    EXPECT_EQ(play.playState, PS_FLYING);
    frame(0);
    frame(PAD_CROSS);  // new press: the click
    frame(PAD_CROSS);
    EXPECT_EQ(lander.velY, vy);  // no thrust at all
    const std::vector<SoundEvent> want = {{1, "snd_empty", 1, "play"}, {4, "snd_empty", 1, "play"}};
    EXPECT_EQ(takeSoundEvents("snd_empty"), want);
}

TEST_F(Flight, DebugGravityKeysWorkInDouble) {
    struct Case {
        int debug;
        uint32_t held;
        float want;
    };
    const float g = 0x1.a36e2ep-13f;  // 0.0002f
    const Case cases[] = {
        {1, PAD_UP, 0x1.3a92a2p-10f},  // the float sum would give ...a4p-10
        {1, PAD_DOWN, float(double(g) - 0.001)},
        {1, PAD_UP | PAD_DOWN, g},
        {0, PAD_UP, g},
    };
    for (const Case& c : cases) {
        world.gravity = g;
        shellSession.debugMode = c.debug;
        padKeys.held = c.held;
        readFlightControls();
        EXPECT_EQ(world.gravity, c.want) << c.debug << " " << c.held;
    }
}

TEST_F(Flight, ResetPlayerPutsTheLanderAtTheCheckpoint) {
    world.checkpointShipX = 100;
    world.checkpointShipY = 120;
    world.checkpointScrollX = -64;
    world.checkpointScrollY = -32;
    world.checkpointTime = 42;
    world.enemyCount = 1;
    world.enemyTable[0] = {10, 20, 48, 80, EM_UP};
    lander.velX = 1;
    lander.thrustX = 0.01f;
    lander.thrustTick = 7;
    play = {PS_EXPLODING, 0, 3, 9, 101};
    for (float gravity : {0.01f, 0.0f, -0.01f}) {
        world.gravity = gravity;
        setLanderAngle(77);
        resetPlayer(2);
        EXPECT_EQ(landerAngle(), gravity < 0 ? 180 : 0);
    }
    EXPECT_EQ(lander.shipX, 100.0f);
    EXPECT_EQ(lander.shipY, 120.0f);
    EXPECT_EQ(lander.scrollX, -64.0f);
    EXPECT_EQ(lander.scrollY, -32.0f);
    EXPECT_EQ(lander.velX, 0.0f);
    EXPECT_EQ(world.timeLeft, 42);
    EXPECT_EQ(world.enemyTable[0].x, 48.0f);
    EXPECT_EQ(world.enemyTable[0].y, 80.0f);
    EXPECT_EQ(world.enemyTable[0].motion, EM_UP);  // keeps its direction
    EXPECT_EQ(play.playState, PS_FLYING);
    EXPECT_EQ(play.explosionFrame, 0);
    EXPECT_EQ(play.explosionTick, 0);
    EXPECT_EQ(play.explosionAlpha, 255);
    // The thrust vector and the flame counter survive.
    EXPECT_EQ(lander.thrustX, 0.01f);
    EXPECT_EQ(lander.thrustTick, 7);
}

TEST_F(Flight, ARespawnNeverStartsWithAnExpiredTimer) {
    struct Case {
        int timeLimit, checkpointTime, wantTimeLeft;
    };
    const Case cases[] = {
        {30, 12, 12},  // the time the checkpoint was stored with
        {30, 0, 30},   // run out: the full limit again
        {0, 0, 0},     // a level without a timer stays without one
    };
    for (const Case& c : cases) {
        world.timeLimit = c.timeLimit;
        world.checkpointTime = c.checkpointTime;
        world.timeLeft = 0;
        resetPlayer(2);
        EXPECT_EQ(world.timeLeft, c.wantTimeLeft) << c.timeLimit << " " << c.checkpointTime;
    }
}

TEST_F(Flight, FlightFreezesOutsideSteadyPlayAndWhilePaused) {
    world.gravity = 0.01f;
    lander.velX = -1;
    for (GameStateValue state : {GS_FADE_OUT, GS_FADE_IN}) {
        progression.gameState = state;
        frame(PAD_CROSS | PAD_R);
        EXPECT_EQ(lander.shipX, 240.0f);
        EXPECT_EQ(lander.velY, 0.0f);
        EXPECT_EQ(landerAngle(), 0);
    }
    progression.gameState = GS_STEADY;
    frameWith(0, PAD_START);
    EXPECT_EQ(play.paused, 1);
    frame(0);
    EXPECT_EQ(lander.shipX, 240.0f);
    frameWith(0, PAD_START);
    EXPECT_EQ(play.paused, 0);
    EXPECT_EQ(lander.shipX, 239.0f);  // resumed in the same frame
}

}  // namespace
