// The enemy bounce reads only the cells around each enemy, yet must change
// every enemy exactly as the walk over the whole grid did: every cell in
// reading order, and for each wall-like cell every enemy in table order.
// Random grids and enemies, many of them on the edges of cells, compared
// bit for bit with that walk kept here as it was.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "play_fixture.h"

using namespace playtest;

namespace {

// The walk over every cell, as the grid walk bounced the enemies before.
void bounceByFullWalk() {
    for (int cy = 0; cy < world.gridHeight; ++cy) {
        for (int cx = 0; cx < world.gridWidth; ++cx) {
            if (!cellBouncesEnemies(world.cell(cx, cy))) {
                if (world.enemyCount > 0) enemies.enemyIndex = world.enemyCount - 1;
                continue;
            }
            const float x = (float)(32 * cx), y = (float)(32 * cy);
            for (int i = 0; i < world.enemyCount; ++i) {
                enemies.enemyIndex = i;
                if (enemyTouches(32, 32, x, y) != 1) continue;
                bounceEnemy(world.enemyTable[i], enemies.enemyStep);
            }
        }
    }
}

uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct Scenario {
    int width, height;
    int wallPercent;
    int enemyCount;
    float step;
};

// A grid of random codes (wall-like ones `wallPercent` of the time) and
// enemies placed on or near cell edges, anywhere, or off the grid.
void buildScenario(std::mt19937& rng, const Scenario& s) {
    const int codes[] = {CELL_EMPTY,
                         CELL_ENTRY,
                         CELL_ENEMY_HORIZONTAL,
                         CELL_ENEMY_VERTICAL,
                         CELL_EXTRA_LIFE,
                         CELL_KEY,
                         TAKEN_KEY,
                         42};
    const int wallLike[] = {CELL_WALL, CELL_WALL, CELL_PLATFORM_LEFT, CELL_PLATFORM_RIGHT,
                            CELL_EXIT};
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    world.gridWidth = s.width;
    world.gridHeight = s.height;
    for (int x = 0; x < GRID_CELLS; ++x)
        for (int y = 0; y < GRID_CELLS; ++y)
            world.cell(x, y) = pick(100) < s.wallPercent ? wallLike[pick(5)] : codes[pick(8)];
    world.enemyCount = s.enemyCount;
    for (int i = 0; i < s.enemyCount; ++i) {
        EnemyRecord& e = world.enemyTable[i];
        switch (pick(8)) {
        case 0:  // anywhere in or around the grid
            e.x = std::uniform_real_distribution<float>(-100, 32.0f * s.width + 100)(rng);
            e.y = std::uniform_real_distribution<float>(-100, 32.0f * s.height + 100)(rng);
            break;
        case 1:  // far off, not a number, or infinite
        {
            const float odd[] = {-1e9f, 1e9f, std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
            e.x = odd[pick(5)];
            e.y = float(32 * pick(s.height + 2) - 32 + pick(64));
            if (pick(2)) std::swap(e.x, e.y);
            break;
        }
        default:  // within a few half steps of a cell edge, as patrols are
            e.x = float(32 * pick(s.width + 2) - 32 + kEnemyInset) + 0.5f * float(pick(81) - 40);
            e.y = float(32 * pick(s.height + 2) - 32 + kEnemyInset) + 0.5f * float(pick(81) - 40);
            break;
        }
        e.motion = EnemyMotion(pick(6));  // 5 is no motion the game knows
        e.startX = e.x;
        e.startY = e.y;
    }
    enemies.enemyStep = s.step;
    enemies.enemyIndex = pick(51);
}

class EnemyBounceOrder : public PlayFixture {};

TEST_F(EnemyBounceOrder, NeighbourhoodBounceMatchesTheFullWalk) {
    std::mt19937 rng(20261217);
    // A large step moves a bounced box onto cells it did not touch before.
    const float steps[] = {0.5f, 0.5f, 0.5f, 1.0f, 13.0f, 40.0f};
    int bounced = 0;
    for (int round = 0; round < 300; ++round) {
        const Scenario s{1 + int(rng() % 100), 1 + int(rng() % 100), int(rng() % 95),
                         int(rng() % (MAX_ENEMIES + 1)), steps[rng() % 6]};
        buildScenario(rng, s);
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << s.width << "x" << s.height
                                        << ", " << s.wallPercent << "% walls, " << s.enemyCount
                                        << " enemies, step " << s.step);
        // Several passes: each bounce, then each enemy moved on.
        for (int pass = 0; pass < 6; ++pass) {
            EnemyRecord before[MAX_ENEMIES];
            std::copy(world.enemyTable, world.enemyTable + MAX_ENEMIES, before);
            const int indexBefore = enemies.enemyIndex;
            bounceByFullWalk();
            EnemyRecord want[MAX_ENEMIES];
            std::copy(world.enemyTable, world.enemyTable + MAX_ENEMIES, want);
            const int wantIndex = enemies.enemyIndex;

            std::copy(before, before + MAX_ENEMIES, world.enemyTable);
            enemies.enemyIndex = indexBefore;
            bounceEnemies();
            ASSERT_EQ(enemies.enemyIndex, wantIndex) << "pass " << pass;
            for (int i = 0; i < MAX_ENEMIES; ++i) {
                const EnemyRecord& got = world.enemyTable[i];
                ASSERT_EQ(bits(got.x), bits(want[i].x)) << "pass " << pass << " enemy " << i;
                ASSERT_EQ(bits(got.y), bits(want[i].y)) << "pass " << pass << " enemy " << i;
                ASSERT_EQ(got.motion, want[i].motion) << "pass " << pass << " enemy " << i;
                if (got.motion != before[i].motion) ++bounced;
            }
            for (int i = 0; i < world.enemyCount; ++i)
                moveEnemy(world.enemyTable[i], enemies.enemyStep);
        }
    }
    EXPECT_GT(bounced, 1000) << "the scenarios must bounce enemies often to prove anything";
}

// Grids without cells leave the enemies and the record the test reads alone,
// as a walk over no cells did.
TEST_F(EnemyBounceOrder, EmptyGridLeavesEverythingAlone) {
    for (const auto& size : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
        world.gridWidth = size.first;
        world.gridHeight = size.second;
        world.enemyCount = 3;
        world.cell(0, 0) = CELL_WALL;
        world.enemyTable[1] = {16, 16, 16, 16, EM_LEFT};
        enemies.enemyIndex = 1;
        bounceEnemies();
        EXPECT_EQ(enemies.enemyIndex, 1);
        EXPECT_EQ(world.enemyTable[1].x, 16.0f);
        EXPECT_EQ(world.enemyTable[1].motion, EM_LEFT);
    }
}

}  // namespace
