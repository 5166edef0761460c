// The play frame: the crash and explosion timeline, START pausing with the
// music, the quit request from the pause menu, and the darkness veil.
#include "platform/render/image_frame.h"
#include "play_fixture.h"

using namespace playtest;

namespace {

class Frame : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        world.gravity = 0;
        lander.fuel = 100;
        setGrid({"..........", "..........", "..........", "..........", "..........", ".....1....",
                 "..........", ".........."});
    }
};

TEST_F(Frame, CrashTimeline) {
    placeLander(176, 150);  // box bottom 165 reaches into the wall at y 160
    const int markerX = 176 - 32, markerY = 150 - 32;
    for (int step = 1; step <= 75; ++step) {
        frame();
        SCOPED_TRACE(testing::Message() << "step " << step);
        ASSERT_EQ(play.playState, PS_EXPLODING);
        EXPECT_EQ(progression.pendingAction, GA_LIFE_LOST);
        EXPECT_EQ(play.explosionFrame, step / 5);
        EXPECT_EQ(play.explosionTick, step % 5);
        EXPECT_EQ(play.explosionAlpha, 255 - 2 * step);
        EXPECT_EQ(progression.gameState, step < 75 ? GS_STEADY : GS_FADE_OUT);
        // The lander stays visible through explosion frame 5 (steps 1 to 30).
        EXPECT_EQ(pixelAt(176, 150) == LANDER, step <= 30);
        // The strip frame's marker sits at the frame's top-left corner.
        EXPECT_GT(green(pixelAt(markerX + 1, markerY + 1)), green(BACKDROP));
        EXPECT_EQ(pixelAt(markerX + 9, markerY + 1), BACKDROP);
    }
    EXPECT_EQ(play.explosionAlpha, 105);

    // Step 75 draws frame 15 at alpha 105.
    const uint32_t shown = pixelAt(markerX + 1, markerY + 1);
    gfxClearScreen(BLACK);
    gfxDrawImage(world.backDrop);
    gfxSetAlpha(GFX_ALPHA_CONST, 105);
    drawImageFrame(res.explosion, 15, markerX, markerY);
    gfxSetAlpha(GFX_ALPHA_DEFAULT);
    EXPECT_EQ(shown, pixelAt(markerX + 1, markerY + 1));

    std::vector<int> booms;
    for (const SoundEvent& e : takeSoundEvents("boom")) {
        EXPECT_EQ(e.voice, 2);
        EXPECT_EQ(e.op, "play");
        booms.push_back(e.pass);
    }
    EXPECT_EQ(booms, (std::vector<int>{1, 2, 3, 4, 5}));

    // Fading out: the explosion no longer advances.
    frame();
    EXPECT_EQ(play.explosionFrame, 15);
    EXPECT_EQ(play.explosionAlpha, 105);
}

TEST_F(Frame, StartPausesAndResumesWithTheMusic) {
    placeLander(300, 60);
    world.gravity = 0.01f;
    frameWith(0, PAD_START);
    EXPECT_EQ(play.paused, 1);
    const float vy = lander.velY;
    frame();
    frame();
    EXPECT_EQ(lander.velY, vy) << "no flight while paused";
    frameWith(0, PAD_START);
    EXPECT_EQ(play.paused, 0);
    EXPECT_GT(lander.velY, vy);
    // START during a fade does nothing.
    progression.gameState = GS_FADE_IN;
    frameWith(0, PAD_START);
    EXPECT_EQ(play.paused, 0);

    std::vector<int> toggles;
    for (const SoundEvent& e : takeSoundEvents("music")) {
        EXPECT_EQ(e.op, "pause");
        toggles.push_back(e.pass);
    }
    EXPECT_EQ(toggles, (std::vector<int>{1, 4}));
}

TEST_F(Frame, QuitRequestFromThePauseMenu) {
    placeLander(300, 60);
    progression.lives = 3;
    progression.level = 6;
    shellSession.gameMode = GM_QUIT;
    frame();
    EXPECT_EQ(progression.level, 1);
    EXPECT_EQ(progression.pendingAction, GA_BACK_TO_MENU);
    EXPECT_EQ(progression.lives, 0);
    EXPECT_EQ(progression.gameState, GS_FADE_OUT);
}

TEST_F(Frame, DarknessVeilAndCaveImage) {
    placeLander(300, 60);
    for (int darkness : {0, 200}) {
        world.mapDarkness = world.darkness = darkness;
        frame();
        const uint32_t inside = pixelAt(100, 200), left = pixelAt(79, 200),
                       right = pixelAt(430, 200), lastIn = pixelAt(429, 200);
        EXPECT_EQ(right, BACKDROP);
        if (darkness == 0) {
            EXPECT_EQ(inside, BACKDROP);
            EXPECT_EQ(left, BACKDROP) << "no cave image without darkness";
        } else {
            EXPECT_EQ(left, BLACK) << "the cave image covers the left side";
            EXPECT_LT(red(inside), red(BACKDROP));
            EXPECT_EQ(inside, lastIn);
            gfxClearScreen(BLACK);
            gfxDrawImage(world.backDrop);
            gfxFillRect(80, 0, 430, 272, uint32_t(darkness) << 24);
            EXPECT_EQ(inside, pixelAt(100, 200));
        }
    }
}

// While the flame burns, the veil flashes between the level's darkness and
// almost nothing; with "reduce flashing" it settles at the flame cycle's
// mean instead (never darker, so the player sees as much on average) and
// darkens slowly once the flame stops.
TEST_F(Frame, ReduceFlashingFollowsTheFlamesMean) {
    const GameSettings before = sysGameSettings();
    constexpr int kDark = 210, kMean = (4 * 10 + 5 * kDark + 6 * 1) / 15;
    auto veilOf = [this](int alpha) {  // the pixel at (100, 200) under a veil of `alpha`
        const uint32_t shown = pixelAt(100, 200);
        gfxClearScreen(BLACK);
        gfxDrawImage(world.backDrop);
        gfxFillRect(80, 0, 430, 272, uint32_t(alpha) << 24);
        const uint32_t want = pixelAt(100, 200);
        gfxClearScreen(BLACK);
        return shown == want;
    };
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce flashing" : "flashing");
        GameSettings g = before;
        g.reduceFlashing = reduce;
        sysStoreGameSettings(g);
        world.gravity = 0;
        support::storeOption(&GameSettings::particles, false);  // no sparks on the measured pixel
        world.mapDarkness = world.darkness = kDark;
        setGrid(std::vector<std::string>(20, std::string(30, '.')));
        placeLander(300, 60);
        lander.thrustX = lander.thrustY = 0;
        for (int i = 0; i < 60; ++i) frame();  // settled at the level's darkness
        int changes = 0, atMean = 0;
        uint32_t last = pixelAt(100, 200);
        for (int f = 0; f < 60; ++f) {
            frame(PAD_CROSS);
            lander.shipX = 300;  // hover in place
            lander.shipY = 60;
            const uint32_t now = pixelAt(100, 200);
            if (f >= 10) {
                changes += now != last;
                atMean += veilOf(kMean);
            }
            last = now;
        }
        if (reduce) {
            EXPECT_EQ(changes, 0) << "no strobe once settled";
            EXPECT_EQ(atMean, 50);
        } else {
            EXPECT_GE(changes, 9) << "the flashes this option removes";
        }
        frame();  // flame off: one slow step darker, not back to the dark at once
        if (reduce) { EXPECT_TRUE(veilOf(kMean + 4)); }
    }
    sysStoreGameSettings(before);
}

// A lander resting on a platform and destroyed by an enemy or by the timer
// explodes like a flying one: it is not landed again, the explosion runs to
// its end and the fade-out carries out the lost life.
TEST_F(Frame, ALandedLanderHitByAnEnemyOrTheTimerExplodes) {
    enum Cause { ENEMY, TIMER };
    for (Cause cause : {ENEMY, TIMER}) {
        SCOPED_TRACE(cause == ENEMY ? "enemy" : "timer");
        progression = Progression{};
        progression.gameState = GS_STEADY;
        progression.lives = 3;
        play = PlayState{};
        world.gravity = 0.01f;
        world.enemiesMoveOffScreen = 1;
        setGrid({"..........", "..........", "..........", "..........", "..........", "....22....",
                 ".........."});
        world.timeLimit = world.timeLeft = world.checkpointTime = cause == TIMER ? 1 : 0;
        hud.timeTick = 0;
        if (cause == ENEMY) {
            // A vertical enemy dropping onto the lander from above.
            world.enemyCount = 1;
            world.enemyTable[0] = {160, 40, 160, 40, EM_DOWN};
        }
        setLanderAngle(0);
        placeLander(160, 146);  // resting on the platform
        frame();
        ASSERT_EQ(world.checkpointShipY, 146) << "landed";

        int hit = 0;
        for (int f = 0; f < 300 && hit == 0; ++f) {
            frame();
            if (play.playState == PS_EXPLODING) hit = pass();
        }
        ASSERT_NE(hit, 0) << "the lander was never destroyed";
        EXPECT_EQ(progression.pendingAction, GA_LIFE_LOST);
        while (progression.gameState == GS_STEADY && pass() < hit + 100) {
            frame();
            ASSERT_EQ(play.playState, PS_EXPLODING) << "pass " << pass();
        }
        EXPECT_EQ(progression.gameState, GS_FADE_OUT);
        EXPECT_EQ(play.explosionFrame, 15);
        EXPECT_EQ(pass(), hit + 75);
        EXPECT_EQ(progression.pendingAction, GA_LIFE_LOST);
    }
}

}  // namespace
