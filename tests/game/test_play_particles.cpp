// Thrust particles: colours by life, slot choice and reuse, the seeded
// generator, the spawn vector and the scroll-attach rules.
#include <algorithm>
#include <random>

#include "play_fixture.h"

using namespace playtest;

namespace {

class Particles : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        setGrid(std::vector<std::string>(30, std::string(40, '.')));
        placeLander(240, 136);
        lander.fuel = 100;
        lander.fuelRate = 0.05f;
    }
    Particle& slot(int i) { return particles.particlePool[i]; }
    void clearAndUpdate() {
        gfxStartDrawing();
        gfxClearScreen(BLACK);
        updateParticles(particleAnchor(lander));
    }
};

TEST_F(Particles, ColourFollowsLifeAndTheSlotFreesAfter30Updates) {
    lander.thrustX = 0;
    lander.thrustY = 0.03f;
    spawnParticle(particleAnchor(lander));
    ASSERT_EQ(slot(0).active, 1);
    ASSERT_EQ(slot(0).life, 30);
    for (int update = 1; update <= 30; ++update) {
        const int x = int(slot(0).x), y = int(slot(0).y);
        clearAndUpdate();
        const int life = 30 - update;
        const uint32_t want = life >= 21   ? PARTICLE_RED
                              : life >= 11 ? PARTICLE_ORANGE
                                           : PARTICLE_YELLOW;
        EXPECT_EQ(slot(0).life, life);
        EXPECT_EQ(slot(0).colour, want) << "life " << life;
        EXPECT_EQ(pixelAt(x, y), want) << "life " << life;
        EXPECT_EQ(pixelAt(x + 1, y), BLACK) << "a single pixel";
        EXPECT_EQ(pixelAt(x, y + 1), BLACK) << "a single pixel";
        EXPECT_EQ(slot(0).active, update < 30 ? 1 : 0);
    }
    // Counts of each colour: 9 red, 10 orange, 11 yellow (checked above by life).
    const float x = slot(0).x;
    clearAndUpdate();
    EXPECT_EQ(slot(0).x, x) << "a free slot is not moved";
}

TEST_F(Particles, SpawnTakesTheFirstFreeSlot) {
    struct Case {
        std::vector<int> busy;
        int want;  // -1: nothing spawned
    };
    std::vector<int> all;
    for (int i = 0; i < PARTICLE_SLOTS; ++i) all.push_back(i);
    const Case cases[] = {
        {{}, 0}, {{0}, 1}, {{0, 1, 2}, 3}, {{1, 2}, 0}, {{0, 2}, 1}, {all, -1},
    };
    for (const Case& c : cases) {
        particles = ParticleState{};
        for (int i : c.busy) {
            slot(i).active = 1;
            slot(i).life = 7;
        }
        spawnParticle(particleAnchor(lander));
        for (int i = 0; i < PARTICLE_POOL; ++i) {
            const bool busy = std::find(c.busy.begin(), c.busy.end(), i) != c.busy.end();
            if (i == c.want) {
                EXPECT_EQ(slot(i).life, 30);
                EXPECT_EQ(slot(i).active, 1);
            } else {
                EXPECT_EQ(slot(i).life, busy ? 7 : 0) << "slot " << i;
                EXPECT_EQ(slot(i).active, busy ? 1 : 0) << "slot " << i;
            }
        }
        EXPECT_EQ(particlesAlive(), int(c.busy.size()) + (c.want >= 0 ? 1 : 0));
    }
}

TEST_F(Particles, RandomIntIsTheSeededTwisterReducedModuloTheRange) {
    std::mt19937 ref(1234);  // --seed 1234, set by the fixture
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 3000; ++i) {
        const int v = randomInt(1, 40);
        ASSERT_EQ(v, 1 + int(ref() % 39u)) << "draw " << i;
        sawLow |= v == 1;
        sawHigh |= v == 39;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    pickSpread();
    EXPECT_EQ(particles.spreadA, 1 + int(ref() % 39u) - 20);
    EXPECT_EQ(particles.spreadB, 1 + int(ref() % 39u) - 20);
}

TEST_F(Particles, SpawnVectorUsesTheIntegerTrigAndTheOldThrust) {
    support::storeOption(&GameSettings::particles, true);
    setLanderAngle(90);
    lander.thrustX = 0.02f;
    lander.thrustY = -0.02f;
    for (int n = 0; n < 50; ++n) {
        particles = ParticleState{};
        lander.thrustX = 0.02f;
        lander.thrustY = -0.02f;
        padKeys.held = PAD_CROSS;
        readFlightControls();
        const Particle& p = slot(0);
        const int a = particles.spreadA, b = particles.spreadB;
        ASSERT_GE(a, -19);
        ASSERT_LE(a, 19);
        ASSERT_GE(b, -19);
        ASSERT_LE(b, 19);
        EXPECT_EQ(p.x, lander.shipX);
        EXPECT_EQ(p.vx, float(mathCosInt(a, 3)) * 0.02f + float(mathSinInt(b, 3)) * -0.02f);
        EXPECT_EQ(p.vy, float(mathCosInt(b, 3)) * 0.02f + float(mathSinInt(a, 3)) * 0.02f);
        // The cosine factor is 2 or 3, the sine factor -1 or 0 over the spread.
        EXPECT_TRUE(mathCosInt(a, 3) == 2 || mathCosInt(a, 3) == 3) << a;
        EXPECT_TRUE(mathSinInt(b, 3) == -1 || mathSinInt(b, 3) == 0) << b;
    }
}

TEST_F(Particles, ScrollAttachRules) {
    struct Case {
        float scrollX, scrollY, velX, velY, shipX, shipY;
        int life;  // before the update
        float dx, dy;
    };
    const Case cases[] = {
        {-10, 0, -1, 0, 219, 136, 25, 1, 0},  // carried left with the view
        {-10, 0, -1, 0, 219, 136, 26, 0, 0},  // too young (life 25 after the update)
        {0, 0, -1, 0, 219, 136, 20, 0, 0},    // view at its left end
        {-10, 0, -1, 0, 220, 136, 20, 0, 0},
        {-10, 0, 1, 0, 281, 136, 20, -1, 0},  // right: 280, not the 230 of the flight step
        {-10, 0, 1, 0, 280, 136, 20, 0, 0},
        {-10, 0, 1, 0, 250, 136, 20, 0, 0},
        {-800, 0, 1, 0, 281, 136, 20, 0, 0},  // at the far limit of a 40-wide level
        {0, -10, 0, -1, 240, 149, 20, 0, 1},
        {0, -10, 0, -1, 240, 150, 20, 0, 0},
        {0, -10, 0, 1, 240, 166, 20, 0, -1},
        {0, -10, 0, 1, 240, 165, 20, 0, 0},
        {0, -688, 0, 1, 240, 166, 20, 0, 0},  // at the far limit of a 30-high level
    };
    for (const Case& c : cases) {
        particles = ParticleState{};
        placeLander(c.shipX, c.shipY, c.scrollX, c.scrollY);
        lander.velX = c.velX;
        lander.velY = c.velY;
        Particle& p = slot(0);
        p = {100, 100, 0.02f, -0.04f, 1, c.life, 0};
        updateParticles(particleAnchor(lander));
        // Free particles move by -25 v; carried ones also by minus the lander's velocity.
        const float mx = 25 * 0.02f, my = 25 * -0.04f;
        EXPECT_EQ(p.x, 100 - (c.dx == 0 ? mx : c.velX + mx))
            << c.scrollX << " " << c.velX << " " << c.shipX << " life " << c.life;
        EXPECT_EQ(p.y, 100 - (c.dy == 0 ? my : c.velY + my))
            << c.scrollY << " " << c.velY << " " << c.shipY << " life " << c.life;
    }
}

TEST_F(Particles, SpawnedOnlyWhileThrustingWithTheOptionOn) {
    support::storeOption(&GameSettings::particles, true);
    for (int f = 0; f < 100; ++f) frame(PAD_CROSS);
    EXPECT_EQ(particlesAlive(), 30) << "one per frame, 30 frames of life";
    support::storeOption(&GameSettings::particles, false);
    for (int f = 0; f < 10; ++f) frame(PAD_CROSS);
    EXPECT_EQ(particlesAlive(), 20) << "the living ones finish";
    support::storeOption(&GameSettings::particles, true);
    lander.fuel = 0;
    for (int f = 0; f < 30; ++f) frame(PAD_CROSS);
    EXPECT_EQ(particlesAlive(), 0) << "no fuel, no exhaust";
}

}  // namespace
