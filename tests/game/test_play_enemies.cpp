// Enemies: bounces off wall-like cells, shuttling in a one-cell gap, the
// off-screen window around the lander, contact crashes, drawing and spin.
#include <algorithm>
#include <limits>

#include "play_fixture.h"

using namespace playtest;

namespace {

class Enemies : public PlayFixture {
protected:
    // Gravity is zeroed so the lander stays put. enemiesMoveOffScreen is set so that enemies move
    // however far away they are. Tests that probe the off-screen window override that flag.
    void SetUp() override {
        PlayFixture::SetUp();
        world.gravity = 0;
        world.enemiesMoveOffScreen = 1;
        lander.fuel = 100;
    }
    // Raises enemyCount to cover the slot so the enemy gets processed. It writes the same x and y
    // into both coordinate pairs, the same layout the checkpoint test restores from, and returns
    // the slot so results can be read after the call.
    EnemyRecord& putEnemy(int index, float x, float y, EnemyMotion motion) {
        world.enemyCount = std::max(world.enemyCount, index + 1);
        world.enemyTable[index] = {x, y, x, y, motion};
        return world.enemyTable[index];
    }
};

TEST_F(Enemies, BounceFlipsMotionAndPushesBackOnlyOffWallLikeCells) {
    struct Case {
        int code;
        bool bounces;
    };
    // Of the listed codes, only 1, 2, 3 and 5 bounce; 0, 4, 6 to 9 and TAKEN_KEY leave the enemy
    // untouched.
    const Case codes[] = {{0, false}, {1, true},  {2, true},         {3, true},
                          {4, false}, {5, true},  {6, false},        {7, false},
                          {8, false}, {9, false}, {TAKEN_KEY, false}};
    struct Motion {
        EnemyMotion motion;
        float x, y;  // overlapping cell (1, 1) by half a pixel from one side
        EnemyMotion wantMotion;
        float wantX, wantY;
    };
    // A bounce flips the motion and sets the box edge flush with the cell edge. For example, 76.5
    // becomes 77, the touching-but-not-overlapping position used by NoBounceWithoutStrictOverlap.
    const Motion motions[] = {
        {EM_LEFT, 76.5f, 48, EM_RIGHT, 77, 48},    // from the right
        {EM_RIGHT, 19.5f, 48, EM_LEFT, 19, 48},    // from the left
        {EM_UP, 48, 76.5f, EM_DOWN, 48, 77},       // from below
        {EM_DOWN, 48, 19.5f, EM_UP, 48, 19},       // from above
        {EM_NONE, 76.5f, 48, EM_NONE, 76.5f, 48},  // no motion: nothing changes
    };
    for (const Case& c : codes) {
        for (const Motion& m : motions) {
            // The grid and the enemy are rebuilt for every pair, so a bounce in one pass cannot
            // leak into the next.
            setGrid({"...", "...", "..."});
            world.cell(1, 1) = c.code;
            EnemyRecord& e = putEnemy(0, m.x, m.y, m.motion);
            bounceEnemies();
            SCOPED_TRACE(testing::Message() << "code " << c.code << " motion " << m.motion);
            EXPECT_EQ(e.motion, c.bounces ? m.wantMotion : m.motion);
            EXPECT_EQ(e.x, c.bounces ? m.wantX : m.x);
            EXPECT_EQ(e.y, c.bounces ? m.wantY : m.y);
        }
    }
}

// Touching counts as no overlap: the test needs strict inequality, so a box edge lying exactly on
// the wall edge keeps moving.
TEST_F(Enemies, NoBounceWithoutStrictOverlap) {
    setGrid({"...", ".1.", "..."});
    EnemyRecord& e =
        putEnemy(0, 77, 48, EM_LEFT);  // box left edge exactly on the wall's right edge
    bounceEnemies();
    EXPECT_EQ(e.motion, EM_LEFT);
    EXPECT_EQ(e.x, 77.0f);
}

// The enemy comes from the 6 or 7 cell laid down by setGrid, not from putEnemy. The lander at
// (400, 200) is far enough away that it is never touched.
TEST_F(Enemies, ShuttleInsideAOneCellGap) {
    struct Case {
        std::vector<std::string> rows;
        bool horizontal;
    };
    const Case cases[] = {
        {{"11111", "161..", "11111"}, true},
        {{".1.", ".7.", ".1.", "..."}, false},
    };
    for (const Case& c : cases) {
        setGrid(c.rows);
        placeLander(400, 200);
        // Starts from the motion setGrid gave the enemy, so the first turn is counted against it.
        int turns = 0, lastMotion = world.enemyTable[0].motion;
        for (int f = 0; f < 200; ++f) {
            frame();
            const EnemyRecord& e = world.enemyTable[0];
            const float along = c.horizontal ? e.x : e.y;
            // Within a pass the enemy overshoots by at most half a pixel before being pushed back,
            // so it stays within 44.5 to 49.5 on its axis and at 48 across it.
            ASSERT_GE(along, 44.5f) << "frame " << f;
            ASSERT_LE(along, 49.5f) << "frame " << f;
            EXPECT_EQ(c.horizontal ? e.y : e.x, 48.0f);
            if (e.motion != lastMotion) ++turns;
            lastMotion = e.motion;
        }
        EXPECT_GE(turns, 19) << "it keeps turning in its own cell";
        EXPECT_EQ(play.playState, PS_FLYING);
    }
}

// The window runs strictly less than 480 wide and 272 high on each side of the lander's world
// position, shipX minus scrollX. With scroll -100 the lander is at 340, so 819.5 (479.5 away)
// moves and 820 does not.
TEST_F(Enemies, OffScreenWindowIsCentredOnTheLander) {
    struct Case {
        int moveOffScreen;
        float shipX, shipY, scrollX, ex, ey;
        bool moves;
    };
    const Case cases[] = {
        {0, 240, 136, 0, 240 - 479.5f, 136, true},
        {0, 240, 136, 0, 240 - 480, 136, false},
        {0, 240, 136, 0, 240 + 479.5f, 136, true},
        {0, 240, 136, 0, 240 + 480, 136, false},
        {0, 240, 136, 0, 240, 136 - 271.5f, true},
        {0, 240, 136, 0, 240, 136 - 272, false},
        {0, 240, 136, 0, 240, 136 + 271.5f, true},
        {0, 240, 136, 0, 240, 136 + 272, false},
        {0, 240, 136, -100, 240 + 579.5f, 136, true},  // screen x 719.5
        {0, 240, 136, -100, 240 + 580, 136, false},
        {0, 20, 136, 0, 20 - 479.5f, 136, true},  // far off the screen but near the lander
        {0, 20, 136, 0, 499.5f, 136, true},
        {0, 20, 136, 0, 500, 136, false},  // its image reaches into the screen, still frozen
        {1, 240, 136, 0, 240 + 5000, 136, true},
    };
    for (const Case& c : cases) {
        world.enemiesMoveOffScreen = c.moveOffScreen;
        placeLander(c.shipX, c.shipY, c.scrollX, 0);
        EnemyRecord& e = putEnemy(0, c.ex, c.ey, EM_RIGHT);
        // updateEnemy works on the slot enemies.enemyIndex points at, so it is set before each
        // call.
        enemies.enemyIndex = 0;
        updateEnemy();
        EXPECT_EQ(e.x, c.moves ? c.ex + 0.5f : c.ex)
            << c.moveOffScreen << " " << c.shipX << " " << c.ex << "," << c.ey;
    }
}

// Contact compares world positions. The lander's x is 100 - scrollX, and the enemy must lie
// strictly within 28 of it: 127.9 hits but 128 does not, and with scroll -50 the limits shift to
// 177.9 and 178.
TEST_F(Enemies, ContactCrashesTheLanderInWorldCoordinates) {
    struct Case {
        float scrollX, ex;
        bool crashes;
    };
    // The lander at screen (100, 100); its box starts at 87 on screen.
    const Case cases[] = {
        {0, 127.9f, true}, {0, 128, false},     {0, 72.1f, true},
        {0, 72, false},    {-50, 177.9f, true}, {-50, 178, false},
    };
    for (const Case& c : cases) {
        placeLander(100, 100, c.scrollX, 0);
        play.playState = PS_FLYING;
        // Presetting GA_START_UP makes a switch to GA_LIFE_LOST visible.
        progression.pendingAction = GA_START_UP;
        putEnemy(0, c.ex, 100, EM_NONE);
        enemies.enemyIndex = 0;
        updateEnemy();
        EXPECT_EQ(play.playState, c.crashes ? PS_EXPLODING : PS_FLYING) << c.scrollX << " " << c.ex;
        EXPECT_EQ(progression.pendingAction, c.crashes ? GA_LIFE_LOST : GA_START_UP);
    }
}

TEST_F(Enemies, DrawnCentredAtItsScreenPosition) {
    setGrid(std::vector<std::string>(10, std::string(20, '.')));
    // The screen x is 210.7 - 10.5 = 200.2, and the drawn image spans 186 to 213 around the
    // truncated 200.
    placeLander(400, 200, -10.5f, 0);
    putEnemy(0, 210.7f, 150, EM_NONE);  // screen x 200.2, drawn at 200
    frame();
    EXPECT_EQ(pixelAt(200, 150), ENEMY);
    EXPECT_EQ(pixelAt(186, 150), ENEMY);
    EXPECT_EQ(pixelAt(185, 150), BACKDROP);
    EXPECT_EQ(pixelAt(213, 150), ENEMY);
    EXPECT_EQ(pixelAt(214, 150), BACKDROP);
}

// During fades and pause, enemies are neither moved nor drawn, yet the bounce walk still runs and
// the spin stays at zero.
TEST_F(Enemies, FrozenWhilePausedOrFadingButStillBounced) {
    setGrid({"......", ".1....", "......"});
    world.enemySpin = 6;
    placeLander(400, 200);
    EnemyRecord& far = putEnemy(0, 150, 48, EM_RIGHT);
    EnemyRecord& atWall = putEnemy(1, 76.5f, 48, EM_LEFT);
    const struct {
        GameStateValue gameState;
        int paused;
    } cases[] = {{GS_FADE_OUT, 0}, {GS_FADE_IN, 0}, {GS_STEADY, 1}};
    for (const auto& c : cases) {
        progression.gameState = c.gameState;
        play.paused = c.paused;
        // Each case restarts from the same positions because the previous case's bounce moved
        // atWall to 77.
        far.x = 150;
        atWall.x = 76.5f;
        atWall.motion = EM_LEFT;
        world.spikeimg->angle = 0;
        frame();
        EXPECT_EQ(far.x, 150.0f);
        EXPECT_LT(red(pixelAt(150, 48)), 100) << "not drawn";
        EXPECT_EQ(atWall.motion, EM_RIGHT) << "bounced during the walk";
        EXPECT_EQ(atWall.x, 77.0f);
        EXPECT_EQ(world.spikeimg->angle, 0) << "no spin without a flight step";
    }
}

TEST_F(Enemies, MoveAndSpinEveryPlayingFrameAlsoWhileExploding) {
    setGrid(std::vector<std::string>(10, std::string(20, '.')));
    world.enemySpin = 6;
    placeLander(400, 200);
    EnemyRecord& e = putEnemy(0, 100, 100, EM_RIGHT);
    // Two flying frames at half a pixel each give 100 to 101 and an angle of 2 × 6 = 12. While
    // exploding, the enemy still moves but the angle holds.
    frame();
    frame();
    EXPECT_EQ(e.x, 101.0f);
    EXPECT_EQ(world.spikeimg->angle, 12);
    play.playState = PS_EXPLODING;
    frame();
    EXPECT_EQ(e.x, 101.5f);
    EXPECT_EQ(world.spikeimg->angle, 12) << "spin belongs to the flight step";
}

}  // namespace

namespace {

// Any spin a map can hold keeps the angle within one turn, frame after frame,
// pointing the way the full sum would.
TEST_F(Enemies, AnySpinKeepsTheAngleWithinOneTurn) {
    setGrid(std::vector<std::string>(10, std::string(20, '.')));
    placeLander(400, 200);
    putEnemy(0, 100, 100, EM_RIGHT);
    for (int spin :
         {6, -7, 1000000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(spin);
        world.enemySpin = spin;
        world.spikeimg->angle = 0;
        // The sum is kept in 64 bits so adding INT_MIN or INT_MAX fifty times cannot overflow.
        int64_t sum = 0;
        for (int i = 0; i < 50; ++i) {
            frame();
            sum += spin;
            EXPECT_GT(world.spikeimg->angle, -360);
            EXPECT_LT(world.spikeimg->angle, 360);
            // Both sides are folded into 0 to 359 because C++ % keeps the sign of the dividend; -7
            // % 360 is -7, and the fold makes it 353.
            EXPECT_EQ(((world.spikeimg->angle % 360) + 360) % 360, ((sum % 360) + 360) % 360);
        }
    }
}

}  // namespace
