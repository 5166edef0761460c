// The autopilot: plays the game headless by reading its state each pass and
// choosing the controller sample a careful pilot would, and records those
// samples as an input script. The recordings are the replays the tests run.
//
//   autopilot --game-dir DIR --out FILE [--map FILE | --campaign] [--seed N]
//             [--difficulty N] [--delay N] [--stats FILE] [--enemy-radius PX]
//             [--speed SCALE] [--max-samples N] [--log N] [--json]
//
// It plans on the tile grid: a distance field from the goals (the keys still
// to take, then the open exit, or a fuel platform when the tank runs low)
// over cells that are free of walls, and steers towards a point two cells
// down that field. With enemies in the level it searches cells and time
// together instead (see "timing around enemies"). --delay N makes every sample it chooses
// reach the game N passes later, like a pilot's reaction time; the pilot then
// plans from the state it predicts for the moment its sample takes effect.
// --stats writes one JSON line per finished level with what the run measured.
// --json adds JSON Lines to standard output as the flight goes (for a map
// editor proving a level): its progress, every crash with its cause and cell,
// a goal the grid gives no way to, giving up, the game being over, and at
// the end whether the level was finished and what the flight measured. The
// plain summary line stays as it was.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <queue>
#include <string>
#include <vector>

#include "level/level_world.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "play/enemies.h"
#include "play/lander.h"
#include "play/play_frame.h"
#include "shell/menu.h"
#include "shell/progression.h"
#include "shell/shell_state.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kThrust = 0.03;

// What a level's run measured, for the campaign's difficulty table.
struct LevelStats {
    int level = 0;
    long long passes = 0;  // steady play passes until the exit
    double fuelUsed = 0;   // fuel burnt, refuelling not subtracted
    double lowestFuel = 100;
    double closestWall = 1e9;   // pixels between the lander's box and a wall cell
    double closestEnemy = 1e9;  // pixels between the lander's box and an enemy's box
    int landings = 0;           // touch-downs on a platform after lift-off
    int crashes = 0;
};

struct Pilot {
    bool campaign = false;
    long long maxSamples = 400000;
    long long samples = 0;
    int lastLevelSeen = -1;  // the level of the last level-end fade seen
    bool prompted = false;
    bool done = false;
    int afterDone = 0;
    int toggle = 0;
    int delay = 0;
    std::deque<uint32_t> queue;  // chosen, not yet delivered
    // Refuelling: 0 off, 1 flying to a platform, 2 resting on it.
    int refuel = 0;
    std::vector<std::pair<int, int>>
        pad;  // the landing spots of the platform chosen for refuelling
    bool wasLanded = true;
    // Measurements.
    std::string statsPath;
    LevelStats stats;
    float lastFuel = -1;
    int lastPlayState = 0;
    bool levelEnding = false;
    std::vector<LevelStats> finished;
    bool playing = false;  // a campaign game has begun
    int logEvery = 0;      // --log N: where the lander is every N passes, on stderr
    bool json = false;     // --json: the flight's events as JSON Lines on stdout
    bool reachChecked = false;
    int lastCrashX = -1, lastCrashY = -1;
};
Pilot gPilot;

// One JSON line on standard output under --json, at once (a reader follows
// the flight as it goes).
__attribute__((format(printf, 1, 2))) void jsonLine(const char* format, ...) {
    if (!gPilot.json) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int landerCellX() { return int(std::floor((lander.shipX - lander.scrollX) / 32)); }
int landerCellY() { return int(std::floor((lander.shipY - lander.scrollY) / 32)); }

int gravitySign() { return world.gravity < 0 ? -1 : 1; }

bool blocked(int code, bool exitOpen) {
    if (code == CELL_WALL || code == CELL_PLATFORM_LEFT || code == CELL_PLATFORM_RIGHT) return true;
    if (code == CELL_EXIT) return !exitOpen;
    return false;
}

bool inGrid(int x, int y) {
    return x >= 0 && y >= 0 && x < world.gridWidth && y < world.gridHeight;
}

// --- where the enemies reach --------------------------------------------------

float gEnemyRadius = 80.0f;
double gSpeedScale = 1.0;  // --speed: a more cautious (or bolder) pilot for tight levels
int gLookAhead = 0;        // passes between choosing a sample and its effect

bool enemyActive(const EnemyRecord& e) { return enemyAwake(e, world.enemiesMoveOffScreen, lander); }

// An enemy's reach, as a box around its path for the next passes: the
// lander's centre must stay 28 pixels off an enemy's centre on either axis,
// and a cell's centre stands for any point of the cell (16 more).
bool nearEnemy(int x, int y) {
    const float cx = x * 32 + 16.0f, cy = y * 32 + 16.0f;
    const float side = 28 + 16 + 8;
    const float ahead = gEnemyRadius + 0.5f * float(gLookAhead + 60), behind = gEnemyRadius * 0.6f;
    for (int i = 0; i < world.enemyCount; ++i) {
        const EnemyRecord& e = world.enemyTable[i];
        if (!enemyActive(e)) continue;
        const float dx = cx - e.x, dy = cy - e.y;
        switch (e.motion) {
        case EM_UP:
            if (std::fabs(dx) < side && dy > -ahead && dy < behind) return true;
            break;
        case EM_DOWN:
            if (std::fabs(dx) < side && dy < ahead && dy > -behind) return true;
            break;
        case EM_LEFT:
            if (std::fabs(dy) < side && dx > -ahead && dx < behind) return true;
            break;
        case EM_RIGHT:
            if (std::fabs(dy) < side && dx < ahead && dx > -behind) return true;
            break;
        default:
            if (std::fabs(dx) < side && std::fabs(dy) < side) return true;
        }
    }
    return false;
}

// The cells an enemy's centre sweeps: its row or column between the walls
// it bounces off. The planner avoids lingering there.
std::vector<char> gLanes;
int gLanesFor = -1;
void computeLanes() {
    const int W = world.gridWidth, H = world.gridHeight;
    gLanes.assign(size_t(W * H), 0);
    for (int i = 0; i < world.enemyCount; ++i) {
        const EnemyRecord& e = world.enemyTable[i];
        const int sx = int(e.startX) / 32, sy = int(e.startY) / 32;
        const bool vertical = e.motion == EM_UP || e.motion == EM_DOWN;
        for (int dir : {-1, 1})
            for (int k = 0;; ++k) {
                const int x = vertical ? sx : sx + dir * k, y = vertical ? sy + dir * k : sy;
                if (!inGrid(x, y) || cellBouncesEnemies(world.cell(x, y))) break;
                gLanes[size_t(y * W + x)] = 1;
            }
    }
}

// --- planning -------------------------------------------------------------------

struct Field {
    std::vector<double> dist;
    std::vector<char> danger;
};

int wallCount(int x, int y, bool exitOpen) {
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            const int nx = x + dx, ny = y + dy;
            if (!inGrid(nx, ny) || blocked(world.cell(nx, ny), exitOpen)) ++n;
        }
    return n;
}

// Distance field from every goal cell, with a cost for hugging walls so the
// path keeps to the middle of corridors.
Field distanceField(const std::vector<std::pair<int, int>>& goals, bool exitOpen,
                    bool avoidEnemies) {
    const int W = world.gridWidth, H = world.gridHeight;
    Field f;
    if (gLanesFor != world.enemyCount * 7919 + W * 101 + H || gLanes.size() != size_t(W * H)) {
        computeLanes();
        gLanesFor = world.enemyCount * 7919 + W * 101 + H;
    }
    f.dist.assign(size_t(W * H), 1e18);
    f.danger.assign(size_t(W * H), 0);
    if (avoidEnemies)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) f.danger[size_t(y * W + x)] = nearEnemy(x, y);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
    for (auto [gx, gy] : goals) {
        f.dist[size_t(gy * W + gx)] = 0;
        q.push({0, gy * W + gx});
    }
    while (!q.empty()) {
        auto [d, i] = q.top();
        q.pop();
        if (d > f.dist[size_t(i)]) continue;
        const int x = i % W, y = i / W;
        const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& dd : dirs) {
            const int nx = x + dd[0], ny = y + dd[1];
            if (!inGrid(nx, ny) || blocked(world.cell(nx, ny), exitOpen) ||
                f.danger[size_t(ny * W + nx)])
                continue;
            const double nd = d + 1 + 3.0 * wallCount(nx, ny, exitOpen) +
                              (avoidEnemies && gLanes[size_t(ny * W + nx)] ? 12.0 : 0.0);
            if (nd < f.dist[size_t(ny * W + nx)]) {
                f.dist[size_t(ny * W + nx)] = nd;
                q.push({nd, ny * W + nx});
            }
        }
    }
    return f;
}

double wrap180(double a) {
    while (a > 180) a -= 360;
    while (a <= -180) a += 360;
    return a;
}

// The lander as the pilot expects it when the sample being chosen takes
// effect: the samples still queued are played through the flight rules.
struct Predicted {
    double x, y, vx, vy;  // world pixels
    int angle;
    double fuel;
};

int rotationOf(uint32_t b) {
    int r = 0;
    if (b & PAD_L) r -= 2;
    if (b & PAD_R) r += 2;
    if (b & PAD_LEFT) r -= 2;
    if (b & PAD_RIGHT) r += 2;
    return r;
}

Predicted predict() {
    Predicted p{lander.shipX - lander.scrollX,
                lander.shipY - lander.scrollY,
                lander.velX,
                lander.velY,
                landerAngle(),
                lander.fuel};
    double tx = lander.thrustX, ty = lander.thrustY;
    bool thrusting = play.playState == PS_THRUSTING;
    for (uint32_t b : gPilot.queue) {
        p.x += p.vx;
        p.y += p.vy;
        p.vy += world.gravity;
        if (!thrusting) p.vx += p.vx > 0 ? -0.001 : p.vx < 0 ? 0.001 : 0;
        if (p.angle >= 360) p.angle = 0;
        if (p.angle < 0) p.angle = 359;
        thrusting = (b & PAD_CROSS) && p.fuel > 0;
        if (thrusting) {
            p.fuel -= lander.fuelRate;
            p.vx += tx;
            p.vy -= ty;
            tx = std::sin(p.angle * kPi / 180) * kThrust;
            ty = std::cos(p.angle * kPi / 180) * kThrust;
        }
        p.angle += rotationOf(b);
    }
    if (p.angle >= 360) p.angle -= 360;
    if (p.angle < 0) p.angle += 360;
    return p;
}

// Landing spots: the cells beside each platform on the side gravity pulls
// towards it from.
std::vector<std::pair<int, int>> landingSpots() {
    std::vector<std::pair<int, int>> spots;
    const int s = gravitySign();
    for (int y = 0; y < world.gridHeight; ++y)
        for (int x = 0; x + 1 < world.gridWidth; ++x)
            if (world.cell(x, y) == CELL_PLATFORM_LEFT &&
                world.cell(x + 1, y) == CELL_PLATFORM_RIGHT && inGrid(x, y - s) &&
                !blocked(world.cell(x, y - s), false) &&
                !blocked(world.cell(x + 1, y - s), false)) {
                spots.push_back({x, y - s});
                spots.push_back({x + 1, y - s});
            }
    return spots;
}

// The chosen steering: buttons for a wanted acceleration.
uint32_t steer(const Predicted& p, double ax, double ay, double maxTilt) {
    double want = std::atan2(ax, -ay) * 180 / kPi;
    const int upright = world.gravity < 0 ? 180 : 0;
    double rel = wrap180(want - upright);
    // Thrust only pushes along the nose; never point it with gravity.
    rel = std::clamp(rel, -maxTilt, maxTilt);
    // Touching down, the nose stays on the clockwise side of upright: the
    // landing test reads the angle before it is wrapped, so a turn from 0
    // to -2 would count as tilted.
    if (maxTilt <= 5) rel = std::clamp(rel, 2.0, 7.0);
    want = upright + rel;
    const double err = wrap180(want - p.angle);
    uint32_t b = 0;
    if (err > 1) b |= PAD_R;
    if (err > 3) b |= PAD_RIGHT;
    // About to touch down upright: never turn anticlockwise, since landing
    // sets the nose to 0 first and a turn would leave it at -2 for the next
    // landing test.
    const int a360 = ((p.angle % 360) + 360) % 360;
    const bool landing = maxTilt <= 5 && world.gravity > 0;
    // The touch-down may come in the very pass of a turn (sinking slowly,
    // or with a reaction delay while turns chosen earlier are on their way),
    // and landing resets the nose to 0 under it: near upright, no
    // anticlockwise turn at all.
    const int noLeftBelow = 10;
    if (err < -1 && !(landing && a360 < noLeftBelow)) b |= PAD_L;
    if (err < -3 && !(landing && a360 < noLeftBelow + 2)) b |= PAD_LEFT;
    // Thrust when a push along the nose brings the acceleration closer to
    // the wanted one than no push: the wanted part along the nose must
    // exceed half the thrust. Pulsing this way averages to the wanted push.
    const double along = ax * std::sin(p.angle * kPi / 180) - ay * std::cos(p.angle * kPi / 180);
    if (along > kThrust / 2 && p.fuel > 0) b |= PAD_CROSS;
    return b;
}

// --- timing around enemies ---------------------------------------------------------
//
// An enemy's reach at one moment says nothing about where it will be when the
// lander gets there. The planner below forecasts every enemy along its lane
// with the game's own rules and searches in space and time: a cell is blocked
// only in the steps in which an enemy could touch a lander anywhere in it, and
// the lander may wait in a safe cell (at a lane's edge) for an enemy to pass.

constexpr int kStep = 4;                  // passes per planning step
constexpr int kHorizon = 160;             // steps searched with enemies in view
constexpr int kForecast = kHorizon + 64;  // steps forecast (margins reach past the horizon)

// One pass of an enemy as the game plays it, with the game's own rules: the
// grid walk's wall-like cells that it overlaps turn it round and push it back
// a step (cells in reading order), then it moves if it is awake.
void stepEnemy(EnemyRecord& e, bool active, float step) {
    bounceEnemyOffCells(e, step);
    if (active) moveEnemy(e, step);
}

struct TimedStepChoice {
    bool found = false;
    bool wait = false;
    int cell = -1;      // the cell to make for
    int waitSteps = 0;  // steps spent waiting before the first move
    int steps = 0;      // steps the whole way takes, waits included
};

struct TimedPlanner {
    int W = 0, H = 0;
    // Per cell, prefix counts over the forecast steps, for a lander crossing
    // the cell sideways [0] or up or down [1].
    std::vector<uint16_t> danger[2];
    std::vector<int> clearance;  // rings of free cells around each cell (1..3)
    int clearanceFor = -1;
    std::vector<int> toGoal;  // steps to the nearest goal ignoring enemies
    long long goalsKey = -1;
    std::vector<float> g;
    std::vector<int> parent, stamp;
    int generation = 0;
    TimedStepChoice last;  // for the log
};
TimedPlanner gTimed;

// The forecast: which cells an enemy could touch a lander in, per step.
void forecastEnemies(int skipPasses) {
    TimedPlanner& T = gTimed;
    const int N = T.W * T.H;
    for (auto& d : T.danger) d.assign(size_t(N) * (kForecast + 1), 0);
    // A lander overlaps an enemy whose centre is within 28 pixels of its own
    // on both axes. Crossing a cell, its centre may be anywhere along the
    // way (16 either side of the cell's centre) but keeps within a few
    // pixels of the middle across it (8); 4 more keep the pilot's slop out
    // of reach.
    const float along = 28 + 16 + 4, across = 28 + 8 + 4;
    const float step = 0.5f;
    for (int i = 0; i < world.enemyCount; ++i) {
        EnemyRecord e = world.enemyTable[i];
        const bool active = enemyActive(e);
        if (!active) {
            // It stands still until the lander comes near, and cannot touch it before.
            continue;
        }
        for (int k = 0; k < skipPasses; ++k) stepEnemy(e, active, step);
        float px = e.x, py = e.y;
        for (int b = 0; b < kForecast; ++b) {
            float minX = px, maxX = px, minY = py, maxY = py;
            for (int k = 0; k < kStep; ++k) {
                stepEnemy(e, active, step);
                minX = std::min(minX, e.x), maxX = std::max(maxX, e.x);
                minY = std::min(minY, e.y), maxY = std::max(maxY, e.y);
            }
            px = e.x, py = e.y;
            const int cx0 = std::max(0, int(std::ceil((minX - along - 16) / 32)));
            const int cx1 = std::min(T.W - 1, int(std::floor((maxX + along - 16) / 32)));
            const int cy0 = std::max(0, int(std::ceil((minY - along - 16) / 32)));
            const int cy1 = std::min(T.H - 1, int(std::floor((maxY + along - 16) / 32)));
            for (int y = cy0; y <= cy1; ++y)
                for (int x = cx0; x <= cx1; ++x) {
                    const float ccx = x * 32 + 16.0f, ccy = y * 32 + 16.0f;
                    const size_t at = size_t(y * T.W + x) * (kForecast + 1) + size_t(b) + 1;
                    for (int axis = 0; axis < 2; ++axis) {
                        const float rx = axis == 0 ? along : across,
                                    ry = axis == 0 ? across : along;
                        if (ccx > minX - rx && ccx < maxX + rx && ccy > minY - ry &&
                            ccy < maxY + ry)
                            T.danger[axis][at] = 1;
                    }
                }
        }
    }
    for (auto& dd : T.danger)
        for (int c = 0; c < N; ++c) {
            uint16_t* d = &dd[size_t(c) * (kForecast + 1)];
            for (int b = 1; b <= kForecast; ++b) d[b] = uint16_t(d[b - 1] + d[b]);
        }
}

// No enemy can touch a lander in the cell during steps b0..b1: one crossing
// it along `axis` (0 sideways, 1 up or down), or, for -1, one waiting in it
// (either way, as it drifts).
bool safeDuring(int cell, int b0, int b1, int axis) {
    const TimedPlanner& T = gTimed;
    b0 = std::max(b0, 0);
    b1 = std::min(b1, kForecast - 1);
    if (b0 > b1) return true;
    for (int a = 0; a < 2; ++a) {
        if (axis >= 0 && a != axis) continue;
        const uint16_t* d = &T.danger[a][size_t(cell) * (kForecast + 1)];
        if (d[b1 + 1] != d[b0]) return false;
    }
    return true;
}

// How sure the forecast of the lander's own timing is: a step's window
// widens the further ahead it lies.
int slack(int b) { return 4 + b / 6; }

void computeClearance(bool exitOpen) {
    TimedPlanner& T = gTimed;
    T.clearance.assign(size_t(T.W * T.H), 1);
    for (int y = 0; y < T.H; ++y)
        for (int x = 0; x < T.W; ++x) {
            int c = 3;
            for (int r = 1; r <= 2 && c == 3; ++r)
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx)
                        if (!inGrid(x + dx, y + dy) ||
                            blocked(world.cell(x + dx, y + dy), exitOpen))
                            c = std::min(c, r);
            T.clearance[size_t(y * T.W + x)] = c;
        }
}

// Steps to fly into cell `to` from a neighbour, at the speed the steering
// allows there (slower against gravity, which only gravity can stop).
int stepsInto(int to, int dy) {
    const TimedPlanner& T = gTimed;
    const int c = T.clearance[size_t(to)];
    double v = (c >= 3 ? 1.2 : c == 2 ? 0.75 : 0.45) * gSpeedScale;
    if (gPilot.delay > 0) v *= 0.8;
    if (dy * gravitySign() < 0) v = std::min(v, 0.55);
    const double passes = 32 / v + 6;
    return int(std::ceil(passes / kStep));
}

// Keeps the way to the middle of corridors, like the plain field's wall cost.
int hugCost(int cell, bool exitOpen) {
    return 5 * wallCount(cell % gTimed.W, cell / gTimed.W, exitOpen);
}

void stepsToGoals(const std::vector<char>& isGoal, bool exitOpen) {
    TimedPlanner& T = gTimed;
    const int N = T.W * T.H;
    T.toGoal.assign(size_t(N), 1 << 29);
    using Item = std::pair<int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
    for (int i = 0; i < N; ++i)
        if (isGoal[size_t(i)]) T.toGoal[size_t(i)] = 0, q.push({0, i});
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!q.empty()) {
        auto [d, i] = q.top();
        q.pop();
        if (d > T.toGoal[size_t(i)]) continue;
        const int x = i % T.W, y = i / T.W;
        for (auto& dd : dirs) {
            // The move from the neighbour into this cell.
            const int nx = x + dd[0], ny = y + dd[1];
            if (!inGrid(nx, ny) || blocked(world.cell(nx, ny), exitOpen)) continue;
            const int nd = d + stepsInto(i, -dd[1]) + hugCost(i, exitOpen);
            const int n = ny * T.W + nx;
            if (nd < T.toGoal[size_t(n)]) T.toGoal[size_t(n)] = nd, q.push({nd, n});
        }
    }
}

// Searches cells x steps from the lander's cell for the quickest way to a
// goal that no forecast enemy touches, and says what to do now.
TimedStepChoice planAroundEnemies(int sx, int sy, const std::vector<std::pair<int, int>>& goals,
                                  bool exitOpen) {
    TimedPlanner& T = gTimed;
    TimedStepChoice out;
    if (T.W != world.gridWidth || T.H != world.gridHeight || T.clearanceFor != int(exitOpen)) {
        T.W = world.gridWidth;
        T.H = world.gridHeight;
        computeClearance(exitOpen);
        T.clearanceFor = int(exitOpen);
        T.goalsKey = -1;
    }
    const int N = T.W * T.H;
    if (!inGrid(sx, sy)) return out;
    std::vector<char> isGoal(size_t(N), 0);
    long long key = exitOpen ? 1 : 2;
    for (auto [x, y] : goals) {
        isGoal[size_t(y * T.W + x)] = 1;
        key = key * 1000003 + y * T.W + x;
    }
    if (key != T.goalsKey) {
        stepsToGoals(isGoal, exitOpen);
        T.goalsKey = key;
    }
    forecastEnemies(gLookAhead);
    const int S = N * (kHorizon + 1);
    if (int(T.g.size()) != S) {
        T.g.assign(size_t(S), 0);
        T.parent.assign(size_t(S), -1);
        T.stamp.assign(size_t(S), 0);
    }
    ++T.generation;
    struct Node {
        float f, g;
        int state;  // step * N + cell; a final node carries S + state
        bool operator>(const Node& o) const { return f > o.f; }
    };
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
    const int start = sy * T.W + sx;
    auto touch = [&](int s, float gv, int from) {
        if (T.stamp[size_t(s)] == T.generation && T.g[size_t(s)] <= gv) return false;
        T.stamp[size_t(s)] = T.generation;
        T.g[size_t(s)] = gv;
        T.parent[size_t(s)] = from;
        return true;
    };
    touch(start, 0, -1);
    open.push({float(T.toGoal[size_t(start)]), 0, start});
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    int finalState = -1, pops = 0;
    while (!open.empty() && ++pops < 400000) {
        const Node nd = open.top();
        open.pop();
        if (nd.state >= S) {
            finalState = nd.state - S;
            break;
        }
        if (T.g[size_t(nd.state)] < nd.g) continue;
        const int b = nd.state / N, c = nd.state % N, x = c % T.W, y = c / T.W;
        const int m = slack(b);
        // Wait a step where it is.
        if (b + 1 <= kHorizon && safeDuring(c, b - m, b + 1 + m, -1)) {
            const int s = (b + 1) * N + c;
            const float gv = nd.g + 1.1f;
            if (touch(s, gv, nd.state)) open.push({gv + float(T.toGoal[size_t(c)]), gv, s});
        }
        for (auto& dd : dirs) {
            const int nx = x + dd[0], ny = y + dd[1];
            if (!inGrid(nx, ny) || blocked(world.cell(nx, ny), exitOpen)) continue;
            const int n = ny * T.W + nx;
            const int d = stepsInto(n, dd[1]);
            const int nb = b + d;
            // Its centre is in this cell for the first half of the move and
            // in the next for the second; the lander's own cell at the start
            // is left however it is.
            if (!(b == 0 && c == start) && !safeDuring(c, b - m, b + d / 2 + m, dd[1] != 0))
                continue;
            // The open exit ends the level the moment the lander's box
            // touches it, before any enemy moves again: only the way up to
            // it has to be clear.
            const bool exitCell = exitOpen && world.cell(nx, ny) == CELL_EXIT;
            if (!exitCell && !safeDuring(n, b + d / 2 - m, nb + slack(nb), dd[1] != 0)) continue;
            const float gv = nd.g + float(d + hugCost(n, exitOpen)) +
                             (gLanes.size() == size_t(N) && gLanes[size_t(n)] ? 2.0f : 0.0f);
            if (isGoal[size_t(n)] || nb >= kHorizon) {
                // Reached, or past what the forecast covers: the rest is
                // the way without enemies.
                const int s = std::min(nb, kHorizon) * N + n;
                const float total = gv + (isGoal[size_t(n)] ? 0.0f : float(T.toGoal[size_t(n)]));
                if (touch(s, gv, nd.state)) open.push({total, gv, S + s});
                continue;
            }
            const int s = nb * N + n;
            if (touch(s, gv, nd.state)) open.push({gv + float(T.toGoal[size_t(n)]), gv, s});
        }
    }
    T.last = out;
    if (finalState < 0) return out;
    // Walk back to the first move.
    std::vector<int> chain;
    for (int s = finalState; s >= 0; s = T.parent[size_t(s)]) chain.push_back(s);
    std::reverse(chain.begin(), chain.end());
    out.found = true;
    {
        const int last = chain.back() % N, lastStep = chain.back() / N;
        out.steps = lastStep + (isGoal[size_t(last)] ? 0 : T.toGoal[size_t(last)]);
    }
    int i = 1;
    while (i < int(chain.size()) && chain[size_t(i)] % N == start) ++i, ++out.waitSteps;
    if (out.waitSteps > 0 || i >= int(chain.size())) {
        out.wait = out.waitSteps > 0;
        out.cell = start;
        T.last = out;
        return out;
    }
    out.cell = chain[size_t(i)] % N;
    T.last = out;
    // Look one cell further when the plan flies straight on without a stop.
    // Look past it only along a straight line: aiming across a corner
    // drags the lander's box over the corner's wall.
    if (i + 1 < int(chain.size()) && chain[size_t(i + 1)] % N != out.cell) {
        const int far = chain[size_t(i + 1)] % N;
        if (far - out.cell == out.cell - start) out.cell = far;
    }
    return out;
}

// A straight line to the aim can drag the lander's box over the corner of a
// wall it would pass by; then it first moves along one axis (across, or
// along, whichever leg is clear), like a pilot lining up with a gap.
void lineUpWithGap(double x, double y, double& tx, double& ty, bool exitOpen) {
    auto hits = [&](double cx, double cy) {
        const double m = 3;  // pixels kept off the walls
        const int x0 = int(std::floor((cx - 13 - m) / 32)),
                  x1 = int(std::floor((cx + 15 + m) / 32));
        const int y0 = int(std::floor((cy - 13 - m) / 32)),
                  y1 = int(std::floor((cy + 15 + m) / 32));
        for (int yy = y0; yy <= y1; ++yy)
            for (int xx = x0; xx <= x1; ++xx)
                if (!inGrid(xx, yy) || blocked(world.cell(xx, yy), exitOpen)) return true;
        return false;
    };
    auto lineHits = [&](double ax, double ay, double bx, double by) {
        const int n = int(std::max(std::fabs(bx - ax), std::fabs(by - ay)) / 4) + 1;
        for (int i = 1; i <= n; ++i)
            if (hits(ax + (bx - ax) * i / n, ay + (by - ay) * i / n)) return true;
        return false;
    };
    if (hits(x, y) || !lineHits(x, y, tx, ty)) return;
    if (!lineHits(x, y, tx, y) && !lineHits(tx, y, tx, ty))
        ty = y;
    else if (!lineHits(x, y, x, ty) && !lineHits(x, ty, tx, ty))
        tx = x;
}

// --- fuel planning ------------------------------------------------------------------

// Steps between cells over the free grid (walls and a closed exit block;
// enemies are ignored), from every one of the given cells.
std::vector<int> stepsFrom(const std::vector<std::pair<int, int>>& from, bool exitOpen) {
    const int W = world.gridWidth, H = world.gridHeight;
    std::vector<int> steps(size_t(W * H), 1 << 29);
    std::deque<int> todo;
    for (auto [x, y] : from) {
        steps[size_t(y * W + x)] = 0;
        todo.push_back(y * W + x);
    }
    while (!todo.empty()) {
        const int i = todo.front();
        todo.pop_front();
        const int x = i % W, y = i / W;
        const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& d : dirs) {
            const int nx = x + d[0], ny = y + d[1];
            if (!inGrid(nx, ny) || blocked(world.cell(nx, ny), exitOpen) ||
                steps[size_t(ny * W + nx)] <= steps[size_t(i)] + 1)
                continue;
            steps[size_t(ny * W + nx)] = steps[size_t(i)] + 1;
            todo.push_back(ny * W + nx);
        }
    }
    return steps;
}

// What the fuel plan needs from the grid, kept until a key is taken (the
// goals and the exit's passability change then): the steps to the nearest
// platform from every cell, and from every goal.
struct FuelMaps {
    int keysLeft = -1, level = -1, width = 0;
    std::vector<int> toPad;
    std::vector<std::pair<int, int>> goals;
    std::vector<std::vector<int>> fromGoal;
    std::vector<int> toExit;  // with the exit open, as it is once the last key is taken
    std::vector<int> uses;    // per platform, the fill-ups since the last key
};
FuelMaps gFuel;

// The fuel flying one cell costs. Until the level has shown what it costs
// (after a few hundred pixels of flight), a guess: about 50 passes a cell,
// holding altitude against gravity most of the time and manoeuvring a
// little besides; then what the flight so far burnt per cell moved.
struct FuelRate {
    double burnt = 0, moved = 0;  // fuel, pixels
    double lastX = 0, lastY = 0;
    bool started = false;
};
FuelRate gRate;

void trackFuelRate(double x, double y, double burnt) {
    const double step = std::hypot(x - gRate.lastX, y - gRate.lastY);
    if (gRate.started && step < 16) gRate.moved += step;  // not the jump of a respawn
    gRate.started = true;
    gRate.lastX = x;
    gRate.lastY = y;
    gRate.burnt += burnt;
}

double fuelPerCell() {
    const double guess = lander.fuelRate * (std::fabs(world.gravity) / kThrust + 0.05) * 50;
    if (gRate.moved < 600) return guess;
    return std::max(guess * 0.5, gRate.burnt / gRate.moved * 32);
}

// Whether to turn to a platform now. The trip ahead is the way to a goal
// and from there to the nearest platform (none after the open exit). The
// pilot refuels when that trip leaves too little in the tank and when
// filling up first leaves clearly more at the end; the second condition
// keeps it from turning back again and again on a trip longer than any
// tank, where it can only go on.
bool needsFuel(const Predicted& p, const std::vector<std::pair<int, int>>& spots) {
    if (lander.fuel >= 97) return false;
    constexpr int kFar = 1 << 29;
    const bool exitOpen = world.keysLeft <= 0;
    const int W = world.gridWidth;
    if (gFuel.keysLeft != world.keysLeft || gFuel.level != progression.level || gFuel.width != W) {
        gFuel.keysLeft = world.keysLeft;
        gFuel.level = progression.level;
        gFuel.width = W;
        gFuel.goals.clear();
        gFuel.fromGoal.clear();
        for (int y = 0; y < world.gridHeight; ++y)
            for (int x = 0; x < W; ++x) {
                const int c = world.cell(x, y);
                if ((!exitOpen && c == CELL_KEY) || (exitOpen && c == CELL_EXIT))
                    gFuel.goals.push_back({x, y});
            }
        gFuel.toPad = stepsFrom(spots, exitOpen);
        for (auto g : gFuel.goals) gFuel.fromGoal.push_back(stepsFrom({g}, exitOpen));
        std::vector<std::pair<int, int>> exits;
        for (int y = 0; y < world.gridHeight; ++y)
            for (int x = 0; x < W; ++x)
                if (world.cell(x, y) == CELL_EXIT) exits.push_back({x, y});
        gFuel.toExit = stepsFrom(exits, true);
        gFuel.uses.assign(spots.size() / 2 + 1, 0);
    }
    const int gx = int(std::floor(p.x / 32)), gy = int(std::floor(p.y / 32));
    if (!inGrid(gx, gy) || gFuel.goals.empty()) return false;
    // The trip from a cell: to the nearest goal, where the steering heads,
    // and on to a platform.
    auto trip = [&](size_t cell) {
        int there = kFar, back = kFar;
        for (size_t g = 0; g < gFuel.goals.size(); ++g) {
            if (gFuel.fromGoal[g][cell] >= there) continue;
            const auto [x, y] = gFuel.goals[g];
            there = gFuel.fromGoal[g][cell];
            back = exitOpen ? 0 : gFuel.toPad[size_t(y * W + x)];
            // Past the last key the way goes on to the exit, not back.
            if (world.keysLeft == 1) back = std::min(back, gFuel.toExit[size_t(y * W + x)]);
        }
        return there < kFar && back < kFar ? there + back : kFar;
    };
    const size_t here = size_t(gy * W + gx);
    const int padHere = gFuel.toPad[here];
    if (padHere >= kFar) return false;  // no platform to reach: nothing to gain
    // A pilot who reacts late lands more slowly: keep more in reserve.
    const double k = fuelPerCell(), reserve = gPilot.delay > 0 ? 20 : 10;
    const int tripHere = trip(here);
    if (tripHere < kFar && lander.fuel >= k * tripHere * 1.15 + reserve) return false;
    // A platform already used twice since the last key is no help: the trip
    // from there is longer than any tank, so going on is the way forward.
    const std::vector<int> fromHere = stepsFrom({{gx, gy}}, exitOpen);
    auto usable = [&](size_t i) { return i / 2 < gFuel.uses.size() && gFuel.uses[i / 2] < 2; };
    // The trip is too long and a platform is nearer than its end, but soon
    // out of reach: go now, to the nearest - unless the pilot has come back
    // to it three times since the last key, a loop that only going on breaks.
    size_t nearest = spots.size();
    for (size_t i = 0; i < spots.size(); ++i) {
        const int d = fromHere[size_t(spots[i].second * W + spots[i].first)];
        if (i / 2 < gFuel.uses.size() && gFuel.uses[i / 2] >= 3) continue;
        if (d < tripHere &&
            (nearest == spots.size() ||
             d < fromHere[size_t(spots[nearest].second * W + spots[nearest].first)]))
            nearest = i;
    }
    if (nearest < spots.size()) {
        const std::vector<std::pair<int, int>> pad = {spots[nearest & ~size_t(1)],
                                                      spots[nearest | 1]};
        const int cells = fromHere[size_t(spots[nearest].second * W + spots[nearest].first)];
        double wayBack = k * cells * 1.15;
        if (world.enemyCount > 0 && lander.fuel >= wayBack + reserve) {
            // With enemies about, the way there is timed by the plan around
            // them, waits at their lanes included, at what holding against
            // gravity with a little steering burns a pass (what return
            // flights with waits measured).
            const TimedStepChoice home = planAroundEnemies(gx, gy, pad, exitOpen);
            const double perPass = lander.fuelRate * (std::fabs(world.gravity) / kThrust + 0.12);
            if (home.found) wayBack = std::max(wayBack, home.steps * kStep * perPass * 1.15);
        }
        if (lander.fuel < wayBack + reserve) {
            if (gPilot.logEvery > 0)
                std::fprintf(
                    stderr,
                    "autopilot: refuel for the way back (%.0f fuel, %d cells, %.0f estimated)\n",
                    lander.fuel, cells, wayBack);
            gPilot.pad = pad;
            return true;
        }
    }
    if (tripHere >= kFar) return false;
    const double marginGo = lander.fuel - k * tripHere;
    if (marginGo >= reserve + 0.15 * k * tripHere) return false;
    // The platform to fill up at: of those in reach with fuel to spare for
    // landing, the one whose worse margin - on arrival, or at the end of the
    // trip from there - is the larger.
    double marginRefuel = -1e9, bestScore = -1e9;
    size_t bestSpot = 0;
    for (size_t i = 0; i < spots.size(); ++i) {
        const size_t s = size_t(spots[i].second * W + spots[i].first);
        if (fromHere[s] >= kFar || !usable(i)) continue;
        // The way there is flown around enemies and walls, often longer
        // than its steps: a wide margin on arrival.
        const double arrival = lander.fuel - k * fromHere[s] * 1.5;
        if (arrival < reserve + 5) continue;
        const int t = trip(s);
        // Only platforms on the way: a long detour costs what it brings.
        if (t >= kFar || fromHere[s] + t > tripHere + tripHere / 4 + 6) continue;
        const double after = 100 - k * t;
        if (std::min(arrival, after) > bestScore) {
            bestScore = std::min(arrival, after);
            marginRefuel = after;
            bestSpot = i;
        }
    }
    if (marginRefuel <= marginGo + 15) return false;
    // Spots come in pairs, one over each half of a platform.
    gPilot.pad = {spots[bestSpot & ~size_t(1)], spots[bestSpot | 1]};
    return true;
}

uint32_t fly() {
    Pilot& P = gPilot;
    const Predicted p = predict();
    const int s = gravitySign();
    const bool landedNow = lander.velX == 0.0f && lander.velY == 0.0f;

    // Refuelling: head for the nearest platform before the fuel left stops
    // covering the way to the next goal and from there to a platform.
    const auto spots = landingSpots();
    if (P.refuel == 0 && !spots.empty() && needsFuel(p, spots)) P.refuel = 1;
    if (P.refuel == 1 && landedNow && !P.wasLanded) {
        P.refuel = 2;
        ++P.stats.landings;
        // Count the fill-up against the platform under the lander.
        const int lx = int(std::floor(p.x / 32)), ly = int(std::floor(p.y / 32));
        for (size_t i = 0; i < spots.size(); ++i)
            if (spots[i].first == lx && spots[i].second == ly && i / 2 < gFuel.uses.size())
                ++gFuel.uses[i / 2];
    }
    if (P.refuel == 2) {
        if (lander.fuel >= 99.5f) {
            P.refuel = 0;
            P.pad.clear();
        } else {
            P.wasLanded = landedNow;
            return 0;  // rest on the platform while it fills the tank
        }
    }
    P.wasLanded = landedNow;

    const bool exitOpen = world.keysLeft <= 0;
    std::vector<std::pair<int, int>> goals;
    if (P.refuel == 1) {
        goals = P.pad.empty() ? spots : P.pad;
    } else {
        for (int y = 0; y < world.gridHeight; ++y)
            for (int x = 0; x < world.gridWidth; ++x) {
                const int c = world.cell(x, y);
                if (!exitOpen && c == CELL_KEY) goals.push_back({x, y});
                if (exitOpen && c == CELL_EXIT) goals.push_back({x, y});
            }
    }
    if (goals.empty()) return 0;
    const int W = world.gridWidth;
    Field field = distanceField(goals, exitOpen, true);
    const int cx = int(std::floor(p.x / 32)), cy = int(std::floor(p.y / 32));
    const size_t here = size_t(cy * W + cx);
    const bool inDanger = inGrid(cx, cy) && field.danger[here];

    // Walk down the field for a look-ahead target.
    int wx = cx, wy = cy;
    // With enemies about, the way and the moment come from the timed plan.
    bool timed = false;
    if (world.enemyCount > 0 && !(P.refuel == 1 && inGrid(cx, cy) && field.dist[here] == 0)) {
        const TimedStepChoice st = planAroundEnemies(cx, cy, goals, exitOpen);
        if (st.found) {
            timed = true;
            wx = st.cell % W;
            wy = st.cell / W;
        }
    }
    for (int step = 0; step < 2 && !timed; ++step) {
        if (!inGrid(wx, wy)) break;
        double best = field.dist[size_t(wy * W + wx)];
        int bx = wx, by = wy;
        const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& dd : dirs) {
            const int nx = wx + dd[0], ny = wy + dd[1];
            if (!inGrid(nx, ny)) continue;
            if (field.dist[size_t(ny * W + nx)] < best) {
                best = field.dist[size_t(ny * W + nx)];
                bx = nx;
                by = ny;
            }
        }
        wx = bx;
        wy = by;
    }
    double tx = wx * 32 + 16, ty = wy * 32 + 16;
    // Keep the aim off the walls next to the target cell.
    auto wallAt = [&](int x, int y) {
        return !inGrid(x, y) || blocked(world.cell(x, y), exitOpen);
    };
    if (wallAt(wx, wy + 1)) ty -= 6;
    if (wallAt(wx, wy - 1)) ty += 6;
    if (wallAt(wx + 1, wy)) tx -= 6;
    if (wallAt(wx - 1, wy)) tx += 6;
    if (!timed && inDanger && wx == cx && wy == cy) {
        // Cut off by an enemy's reach: move to the nearest cell out of it
        // and off every enemy's lane.
        std::vector<int> seen(size_t(W * world.gridHeight), 0);
        std::deque<std::pair<int, int>> todo{{cx, cy}};
        seen[here] = 1;
        while (!todo.empty()) {
            const auto [x, y] = todo.front();
            todo.pop_front();
            const size_t i = size_t(y * W + x);
            if (!field.danger[i] && !gLanes[i]) {
                tx = x * 32 + 16;
                ty = y * 32 + 16;
                break;
            }
            const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& dd : dirs) {
                const int nx = x + dd[0], ny = y + dd[1];
                if (!inGrid(nx, ny) || blocked(world.cell(nx, ny), exitOpen) ||
                    seen[size_t(ny * W + nx)])
                    continue;
                if (std::abs(nx - cx) + std::abs(ny - cy) > 6) continue;
                seen[size_t(ny * W + nx)] = 1;
                todo.push_back({nx, ny});
            }
        }
    }

    lineUpWithGap(p.x, p.y, tx, ty, exitOpen);

    // Room around the lander sets the speed.
    int clearance = 3;
    for (int r = 1; r <= 2 && clearance == 3; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (!inGrid(cx + dx, cy + dy) || blocked(world.cell(cx + dx, cy + dy), exitOpen))
                    clearance = std::min(clearance, r);
    double vmax = clearance >= 3 ? 1.2 : clearance == 2 ? 0.75 : 0.45;
    if (P.delay > 0) vmax *= 0.8;
    vmax *= gSpeedScale;

    // Next to a platform (at the start, after a respawn or a refuel): move
    // straight away from it before turning, since touching it tilted or
    // fast is a crash.
    bool byPlatform = false;
    for (int x = int(std::floor((p.x - 13) / 32)); x <= int(std::floor((p.x + 15) / 32)); ++x) {
        const int y = int(std::floor((p.y + (s > 0 ? 15 + 14 : -13 - 14)) / 32));
        if (inGrid(x, y) &&
            (world.cell(x, y) == CELL_PLATFORM_LEFT || world.cell(x, y) == CELL_PLATFORM_RIGHT))
            byPlatform = true;
    }

    double ax, ay, maxTilt = 60;
    if (P.refuel == 1 && inGrid(cx, cy) && field.dist[here] == 0) {
        // Over the landing spot: centre on the pad and sink gently upright.
        int px0 = cx;
        if (world.cell(cx, cy + s) == CELL_PLATFORM_RIGHT) px0 = cx - 1;
        // The box may touch down anywhere over the 64-pixel pad; aim for its
        // middle and sink once within 10 pixels of it, upright for the last
        // stretch (a tilted touch-down is a crash).
        const double padX = px0 * 32 + 31;
        const double padEdge = s > 0 ? (cy + 1) * 32.0 : cy * 32.0;  // the pad's surface
        const double height = s > 0 ? padEdge - (p.y + 15) : (p.y - 13) - padEdge;
        const double off = padX - p.x;
        const double vdx = std::clamp(off * 0.02, -0.35, 0.35);
        // The last stretch is flown with the nose on the clockwise side of
        // upright (see steer()).
        const int tilt = int(wrap180(p.angle - (s > 0 ? 0 : 180)));
        const bool centred = std::fabs(off) < 10;
        // Anticlockwise turns stop 10 degrees short of upright (see steer()),
        // so a nose that came round to 8 stays there: 8 still lands upright
        // (0 to 9), and waiting for 7 would hover until the tank is dry.
        const bool settled = centred && (s < 0 || height > 14 || (tilt <= 8 && tilt >= 0));
        // Off the pad's middle it keeps high enough to tilt towards it;
        // over it, it holds while the nose comes round.
        const double vdy = s * (settled                   ? std::min(0.35, 0.05 + height * 0.02)
                                : !centred && height < 16 ? -0.12
                                                          : 0.0);
        ax = (vdx - p.vx) * 0.15;
        ay = (vdy - p.vy) * 0.15 - world.gravity;
        maxTilt = height > 12 ? 20 : 5;
    } else if (byPlatform && !(P.refuel == 1)) {
        ax = 0;
        ay = s * p.vy > -0.3 ? -s * kThrust : 0;
        maxTilt = 0;
    } else {
        const double dx = tx - p.x, dy = ty - p.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        const double speed = std::min(vmax, 0.03 * d);
        const double vdx = d > 0.5 ? dx / d * speed : 0;
        double vdy = d > 0.5 ? dy / d * speed : 0;
        // Against gravity only as fast as gravity alone can stop the lander
        // at the target: thrust cannot push with gravity.
        if (vdy * s < 0) {
            const double coast = std::sqrt(2 * std::fabs(world.gravity) * std::fabs(dy)) * 0.6;
            vdy = s > 0 ? std::max(vdy, -coast) : std::min(vdy, coast);
        }
        ax = (vdx - p.vx) * 0.15;
        ay = (vdy - p.vy) * 0.15 - world.gravity;
        // Flying away from gravity, only gravity brakes, and any thrust -
        // a sideways one too - pushes on towards the wall ahead. When
        // gravity alone barely stops the lander short of it, no thrust.
        if (s * p.vy < 0) {
            const double edge = s > 0 ? p.y - 13 : p.y + 15;  // the box's leading side
            double room = 1e9;
            const int ey = int(std::floor(edge / 32));
            for (int k = 0; k <= 3 && room > 1e8; ++k) {
                const int y = ey - s * k;
                for (int x = int(std::floor((p.x - 13) / 32));
                     x <= int(std::floor((p.x + 15) / 32)); ++x)
                    if (!inGrid(x, y) || blocked(world.cell(x, y), exitOpen))
                        room = s > 0 ? edge - (y + 1) * 32.0 : y * 32.0 - edge;
            }
            if (p.vy * p.vy / (2 * std::fabs(world.gravity)) > room - 4) {
                ax = 0;
                ay = 0;
            }
        }
    }
    // Resting on a platform the nose reads 0 and an anticlockwise turn
    // would make it -2, which the next landing test takes for tilted.
    // The game marks the touch-down a pass before it zeroes the speed.
    if ((landedNow || play.playState == PS_LANDED) && !(P.refuel == 1 && field.dist[here] == 0) &&
        world.gravity > 0) {
        ax = 0;
        ay = -kThrust;
        maxTilt = 0;
    }
    if (P.logEvery > 0 && P.stats.passes % P.logEvery == 0)
        std::fprintf(stderr,
                     "autopilot: pass %lld at %.0f,%.0f (cell %d,%d) v %.2f,%.2f angle %d fuel "
                     "%.0f keys %d refuel %d "
                     "pad %d,%d target %d,%d%s wait %d k %.2f\n",
                     P.stats.passes, p.x, p.y, cx, cy, p.vx, p.vy, p.angle, p.fuel,
                     int(world.keysLeft), P.refuel, P.pad.empty() ? -1 : P.pad[0].first,
                     P.pad.empty() ? -1 : P.pad[0].second, wx, wy, timed ? " timed" : "",
                     timed ? gTimed.last.waitSteps : 0, fuelPerCell());
    return steer(p, ax, ay, maxTilt);
}

// --- measuring --------------------------------------------------------------------

double rectGap(double a0, double a1, double b0, double b1) {
    // Gap between [a0, a1) and [b0, b1), negative when they overlap.
    return std::max(b0 - a1, a0 - b1);
}

double gapBetween(double ax0, double ay0, double aw, double bx0, double by0, double bw) {
    const double gx = rectGap(ax0, ax0 + aw, bx0, bx0 + bw);
    const double gy = rectGap(ay0, ay0 + aw, by0, by0 + bw);
    if (gx <= 0 && gy <= 0) return std::max(gx, gy);
    return std::sqrt(std::max(gx, 0.0) * std::max(gx, 0.0) + std::max(gy, 0.0) * std::max(gy, 0.0));
}

void measure() {
    Pilot& P = gPilot;
    LevelStats& st = P.stats;
    ++st.passes;
    if (P.lastFuel >= 0 && lander.fuel < P.lastFuel) st.fuelUsed += P.lastFuel - lander.fuel;
    trackFuelRate(lander.shipX - lander.scrollX, lander.shipY - lander.scrollY,
                  P.lastFuel >= 0 && lander.fuel < P.lastFuel ? P.lastFuel - lander.fuel : 0);
    P.lastFuel = lander.fuel;
    st.lowestFuel = std::min(st.lowestFuel, double(lander.fuel));
    const double bx = lander.shipX - 13 - lander.scrollX, by = lander.shipY - 13 - lander.scrollY;
    const int cx = int(std::floor((bx + 14) / 32)), cy = int(std::floor((by + 14) / 32));
    for (int y = cy - 3; y <= cy + 3; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x)
            if (inGrid(x, y) && world.cell(x, y) == CELL_WALL)
                st.closestWall =
                    std::min(st.closestWall, gapBetween(bx, by, 28, x * 32.0, y * 32.0, 32));
    for (int i = 0; i < world.enemyCount; ++i) {
        const EnemyRecord& e = world.enemyTable[i];
        st.closestEnemy = std::min(st.closestEnemy, gapBetween(bx, by, 28, e.x - kEnemyInset,
                                                               e.y - kEnemyInset, kEnemyBox));
    }
}

void writeStats() {
    Pilot& P = gPilot;
    if (P.statsPath.empty()) return;
    FILE* f = std::fopen(P.statsPath.c_str(), "w");
    if (!f) return;
    for (const LevelStats& s : P.finished)
        std::fprintf(f,
                     "{\"level\":%d,\"passes\":%lld,\"fuelUsed\":%.2f,\"lowestFuel\":%.2f,"
                     "\"closestWall\":%.1f,\"closestEnemy\":%.1f,\"landings\":%d,\"crashes\":%d}\n",
                     s.level, s.passes, s.fuelUsed, s.lowestFuel, s.closestWall,
                     s.closestEnemy > 1e8 ? -1.0 : s.closestEnemy, s.landings, s.crashes);
    std::fclose(f);
}

// --- proving a map (--json) ---------------------------------------------------------

// Why the lander has just exploded, as a designer would mend it: the timer
// ran out, an enemy touched it, it came down with an empty tank, or it flew
// into a wall (a hard or tilted landing and the closed exit count as walls).
const char* crashCause() {
    if (world.timeLimit > 0 && world.timeLeft == 0) return "time";
    const double bx = lander.shipX - 13 - lander.scrollX, by = lander.shipY - 13 - lander.scrollY;
    for (int i = 0; i < world.enemyCount; ++i) {
        const EnemyRecord& e = world.enemyTable[i];
        // The enemy has moved on a step since it touched the lander.
        if (gapBetween(bx, by, 28, e.x - kEnemyInset, e.y - kEnemyInset, kEnemyBox) < 2.0)
            return "enemy";
    }
    if (lander.fuel <= 0) return "fuel";
    return "wall";
}

// At a level's first pass: every key, and then an exit, has to be reachable
// over the free grid from where the lander starts, or no flight can finish
// the level. Names the first goal that cannot be reached.
bool goalOutOfReach() {
    const int sx = landerCellX(), sy = landerCellY();
    if (!inGrid(sx, sy)) return false;
    const int W = world.gridWidth;
    const std::vector<int> closed = stepsFrom({{sx, sy}}, false);
    const std::vector<int> open = stepsFrom({{sx, sy}}, true);
    constexpr int kNever = 1 << 29;
    int exitX = -1, exitY = -1;
    bool exitReached = false;
    for (int y = 0; y < world.gridHeight; ++y)
        for (int x = 0; x < W; ++x) {
            const int c = world.cell(x, y);
            const size_t i = size_t(y * W + x);
            if (c == CELL_KEY && closed[i] >= kNever) {
                jsonLine("{\"event\":\"unreachable\",\"what\":\"key\",\"cellX\":%d,\"cellY\":%d}",
                         x, y);
                std::fprintf(stderr, "autopilot: no way to the key at cell %d,%d\n", x, y);
                return true;
            }
            if (c == CELL_EXIT) {
                if (exitX < 0) exitX = x, exitY = y;
                if (open[i] < kNever) exitReached = true;
            }
        }
    if (exitReached) return false;
    jsonLine("{\"event\":\"unreachable\",\"what\":\"exit\",\"cellX\":%d,\"cellY\":%d}", exitX,
             exitY);
    std::fprintf(stderr, "autopilot: no way to the exit at cell %d,%d\n", exitX, exitY);
    return true;
}

// --- the sample provider ------------------------------------------------------------

uint32_t choose() {
    Pilot& p = gPilot;
    if (p.done) {
        if (++p.afterDone > 40) sysQuitRequested = 1;
        return 0;
    }
    if (!p.prompted && p.campaign) {
        // The start prompt.
        p.prompted = true;
        return PAD_CROSS;
    }
    if (shell.inPlay == 1) {
        p.playing = true;
        if (progression.gameState == GS_STEADY && play.paused == 0 &&
            play.playState != PS_EXPLODING) {
            if (p.levelEnding) {
                // A new level has begun.
                p.levelEnding = false;
                p.stats = LevelStats{};
                p.lastFuel = -1;
                p.refuel = 0;
                p.pad.clear();
                gRate = FuelRate{};
                p.wasLanded = true;
            }
            p.stats.level = progression.level;
            if (p.stats.passes == 0 && goalOutOfReach()) {
                p.done = true;
                return 0;
            }
            measure();
            if (p.stats.passes % 600 == 0)
                jsonLine(
                    "{\"event\":\"progress\",\"passes\":%lld,\"keysLeft\":%d,\"keysTotal\":%d}",
                    p.stats.passes, int(world.keysLeft), int(world.keysTotal));
            return fly();
        }
        // Fades and the pictures shown between levels: press Cross on and off.
        if ((progression.pendingAction == 8 || progression.pendingAction == 9) && !p.levelEnding &&
            play.playState != PS_EXPLODING) {
            p.levelEnding = true;
            p.lastLevelSeen = progression.level;
            p.finished.push_back(p.stats);
            writeStats();
        }
        // A single map has no pictures between levels: wait out the fades.
        if (!p.campaign) return 0;
        return (++p.toggle % 4 == 0) ? uint32_t(PAD_CROSS) : 0u;
    }
    // Menus.
    if (!p.campaign) {
        // A single map ends back on the menu.
        if (++p.afterDone > 5) p.done = true;
        return 0;
    }
    if (p.lastLevelSeen >= 0 && progression.level >= session.maxLevel) {
        p.done = true;
        return 0;
    }
    // Back on the menus before the last level: the game is over. Starting
    // again would only fly the first levels once more.
    if (p.playing && progression.level < session.maxLevel) {
        std::fprintf(stderr, "autopilot: game over in level %d\n", progression.level);
        jsonLine("{\"event\":\"gameOver\",\"level\":%d}", progression.level);
        p.done = true;
        return 0;
    }
    if (progression.gameState != GS_STEADY) return 0;
    return (++p.toggle % 4 == 0) ? uint32_t(PAD_CROSS) : 0u;
}

uint32_t decide() {
    Pilot& p = gPilot;
    if (++p.samples > p.maxSamples) {
        std::fprintf(
            stderr,
            "autopilot: gave up after %lld samples at cell %d,%d, keys left %d, fuel %.0f\n",
            p.maxSamples, int((lander.shipX - lander.scrollX) / 32),
            int((lander.shipY - lander.scrollY) / 32), int(world.keysLeft), lander.fuel);
        jsonLine(
            "{\"event\":\"gaveUp\",\"samples\":%lld,\"cellX\":%d,\"cellY\":%d,\"keysLeft\":%d,"
            "\"fuel\":%.2f}",
            p.maxSamples, landerCellX(), landerCellY(), int(world.keysLeft), lander.fuel);
        sysQuitRequested = 1;
        return 0;
    }
    if (play.playState == PS_EXPLODING && p.lastPlayState != PS_EXPLODING) {
        ++p.stats.crashes;
        // Where it happened, for whoever tunes a map or the flight rules.
        std::fprintf(
            stderr,
            "autopilot: crash at pass %lld, cell %d,%d, speed %.2f,%.2f, angle %d, fuel %.0f\n",
            p.stats.passes, int((lander.shipX - lander.scrollX) / 32),
            int((lander.shipY - lander.scrollY) / 32), lander.velX, lander.velY, landerAngle(),
            lander.fuel);
        jsonLine(
            "{\"event\":\"crash\",\"cause\":\"%s\",\"pass\":%lld,\"cellX\":%d,\"cellY\":%d,"
            "\"fuel\":%.2f,\"timeLeft\":%d}",
            crashCause(), p.stats.passes, landerCellX(), landerCellY(), lander.fuel,
            int(world.timeLeft));
    }
    p.lastPlayState = play.playState;
    if (p.delay <= 0) return choose();
    // A single map's run is over once it is back on the menus: nothing
    // still queued may reach them.
    if (!p.campaign && shell.inPlay != 1 && p.lastLevelSeen >= 0) {
        p.queue.clear();
        return choose();
    }
    // Every chosen sample reaches the game `delay` passes late; until the
    // first one arrives the pad is idle.
    while (int(p.queue.size()) < p.delay) p.queue.push_back(0);
    const uint32_t chosen = choose();
    p.queue.push_back(chosen);
    const uint32_t out = p.queue.front();
    p.queue.pop_front();
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    std::string gameDir, out, map, seed = "1", difficulty;
    bool campaign = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--game-dir")
            gameDir = next();
        else if (a == "--out")
            out = next();
        else if (a == "--map")
            map = next();
        else if (a == "--campaign")
            campaign = true;
        else if (a == "--seed")
            seed = next();
        else if (a == "--difficulty")
            difficulty = next();
        else if (a == "--delay")
            gPilot.delay = std::atoi(next().c_str());
        else if (a == "--stats")
            gPilot.statsPath = next();
        else if (a == "--enemy-radius")
            gEnemyRadius = std::stof(next());
        else if (a == "--speed")
            gSpeedScale = std::stod(next());
        else if (a == "--max-samples")
            gPilot.maxSamples = std::atoll(next().c_str());
        else if (a == "--log")
            gPilot.logEvery = std::atoi(next().c_str());
        else if (a == "--json")
            gPilot.json = true;
        else {
            std::fprintf(
                stderr,
                "usage: autopilot --game-dir DIR --out FILE [--map FILE | --campaign] [--seed N]\n"
                "                 [--difficulty N] [--delay N] [--stats FILE] [--enemy-radius PX] "
                "[--speed SCALE]\n"
                "                 [--max-samples N] [--log N] [--json]\n");
            return 2;
        }
    }
    if (gameDir.empty() || out.empty() || (map.empty() && !campaign)) {
        std::fprintf(stderr, "autopilot: need --game-dir, --out and --map or --campaign\n");
        return 2;
    }
    gLookAhead = gPilot.delay;
    // A user folder of its own for each flight: two flights at once (two
    // editors proving, or tests run in parallel) must not share saves or a
    // last name, and nothing a previous flight left may steer this one.
    std::string msTemplate =
        (std::filesystem::temp_directory_path() / "tuk_autopilot_XXXXXX").string();
    if (!mkdtemp(msTemplate.data())) {
        std::perror("autopilot: cannot make a temporary folder");
        return 1;
    }
    const std::string ms = msTemplate;
    std::vector<std::string> args = {"autopilot", "--headless", "--game-dir", gameDir,  "--ms-root",
                                     ms,          "--record",   out,          "--seed", seed};
    if (!campaign) {
        args.insert(args.end(), {"--map", map, "--skip-intro"});
        if (!difficulty.empty()) args.insert(args.end(), {"--difficulty", difficulty});
    }
    std::vector<char*> av;
    for (auto& s : args) av.push_back(s.data());
    gPilot.campaign = campaign;
    platformParseArgs(int(av.size()), av.data());
    platformInit();
    platformSetSampleProvider(decide);
    const int status = gameMain();
    platformShutdown();
    std::error_code ignored;
    std::filesystem::remove_all(ms, ignored);
    int crashes = 0;
    for (const LevelStats& s : gPilot.finished) crashes += s.crashes;
    std::printf("autopilot: %lld samples, level %d, lives %d, levels finished %zu, crashes %d\n",
                gPilot.samples, progression.level, progression.lives, gPilot.finished.size(),
                crashes);
    // The flight's figures, as --stats writes them: the finished level's,
    // else those of the level it ended in.
    const bool finished = !gPilot.finished.empty();
    const LevelStats& s = finished ? gPilot.finished.back() : gPilot.stats;
    jsonLine(
        "{\"event\":\"end\",\"finished\":%s,\"levelsFinished\":%zu,\"passes\":%lld,"
        "\"fuelUsed\":%.2f,\"lowestFuel\":%.2f,\"closestWall\":%.1f,\"closestEnemy\":%.1f,"
        "\"landings\":%d,\"crashes\":%d,\"status\":%d}",
        finished ? "true" : "false", gPilot.finished.size(), s.passes, s.fuelUsed, s.lowestFuel,
        s.closestWall > 1e8 ? -1.0 : s.closestWall, s.closestEnemy > 1e8 ? -1.0 : s.closestEnemy,
        s.landings, s.crashes, status);
    return status;
}
