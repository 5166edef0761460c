// The autopilot: plays the game headless by reading its state each pass and
// choosing the controller sample a careful pilot would, and records those
// samples as an input script. The recordings are the replays the tests run.
//
//   autopilot --game-dir DIR --out FILE [--map FILE | --campaign] [--seed N]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <queue>
#include <string>
#include <vector>

#include "level/level_world.h"
#include "platform/kit.h"
#include "platform/trace.h"
#include "play/lander.h"
#include "play/play_frame.h"
#include "shell/menu.h"
#include "shell/progression.h"
#include "shell/shell_state.h"

namespace {
struct Pilot {
    bool campaign = false;
    long long maxSamples = 200000;
    long long samples = 0;
    int lastLevelSeen = -1;  // the level of the last level-end fade seen
    bool prompted = false;
    bool done = false;
    int afterDone = 0;
    int toggle = 0;
};
Pilot gPilot;

constexpr double kPi = 3.14159265358979323846;

bool blocked(int code, bool exitOpen) {
    if (code == 1 || code == 2 || code == 3) return true;
    if (code == 5) return !exitOpen;
    return false;
}

bool inGrid(int x, int y) { return x >= 0 && y >= 0 && x < world.gridWidth && y < world.gridHeight; }

// Cells too close to an enemy are treated as walls for this frame.
float gEnemyRadius = 96.0f;
bool nearEnemy(int x, int y) {
    const float cx = x * 32 + 16.0f, cy = y * 32 + 16.0f;
    for (int i = 0; i < world.enemyCount; ++i) {
        const float dx = world.enemyTable[i].x - cx, dy = world.enemyTable[i].y - cy;
        if (dx * dx + dy * dy < gEnemyRadius * gEnemyRadius) return true;
    }
    return false;
}

// Distance field from every goal cell, with a cost for hugging walls so the
// path keeps to the middle of corridors.
std::vector<double> distanceField(const std::vector<std::pair<int, int>>& goals, bool exitOpen) {
    const int W = world.gridWidth, H = world.gridHeight;
    std::vector<double> dist(size_t(W * H), 1e18);
    auto nearWall = [&](int x, int y) {
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dy) continue;
                const int nx = x + dx, ny = y + dy;
                if (!inGrid(nx, ny) || blocked(world.cell(nx, ny), exitOpen)) ++n;
            }
        return n;
    };
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
    for (auto [gx, gy] : goals) {
        dist[size_t(gy * W + gx)] = 0;
        q.push({0, gy * W + gx});
    }
    while (!q.empty()) {
        auto [d, i] = q.top();
        q.pop();
        if (d > dist[size_t(i)]) continue;
        const int x = i % W, y = i / W;
        const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& dd : dirs) {
            const int nx = x + dd[0], ny = y + dd[1];
            if (!inGrid(nx, ny) || blocked(world.cell(nx, ny), exitOpen) || nearEnemy(nx, ny)) continue;
            const double nd = d + 1 + 3.0 * nearWall(nx, ny);
            if (nd < dist[size_t(ny * W + nx)]) {
                dist[size_t(ny * W + nx)] = nd;
                q.push({nd, ny * W + nx});
            }
        }
    }
    return dist;
}

double wrap180(double a) {
    while (a > 180) a -= 360;
    while (a <= -180) a += 360;
    return a;
}

uint32_t fly() {
    const bool exitOpen = world.keysLeft <= 0;
    std::vector<std::pair<int, int>> goals;
    for (int y = 0; y < world.gridHeight; ++y)
        for (int x = 0; x < world.gridWidth; ++x) {
            const int c = world.cell(x, y);
            if (!exitOpen && c == 9) goals.push_back({x, y});
            if (exitOpen && c == 5) goals.push_back({x, y});
        }
    if (goals.empty()) return 0;
    const auto dist = distanceField(goals, exitOpen);
    const int W = world.gridWidth;

    const double px = lander.shipX - lander.scrollX, py = lander.shipY - lander.scrollY;
    int cx = int(std::floor(px / 32)), cy = int(std::floor(py / 32));
    // Walk two steps down the distance field for a look-ahead target.
    double tx = cx * 32 + 16, ty = cy * 32 + 16;
    int wx = cx, wy = cy;
    for (int step = 0; step < 2; ++step) {
        if (!inGrid(wx, wy)) break;
        double best = dist[size_t(wy * W + wx)];
        int bx = wx, by = wy;
        const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& dd : dirs) {
            const int nx = wx + dd[0], ny = wy + dd[1];
            if (!inGrid(nx, ny)) continue;
            if (dist[size_t(ny * W + nx)] < best) {
                best = dist[size_t(ny * W + nx)];
                bx = nx;
                by = ny;
            }
        }
        wx = bx;
        wy = by;
    }
    tx = wx * 32 + 16;
    ty = wy * 32 + 16;
    // Close above a platform (at the start, or after a respawn): rise
    // upright before turning, since touching it tilted is a crash.
    bool overPlatform = false;
    for (int x = int(std::floor((px - 13) / 32)); x <= int(std::floor((px + 15) / 32)); ++x) {
        const int y = int(std::floor((py + 15 + 12) / 32));
        if (inGrid(x, y) && (world.cell(x, y) == 2 || world.cell(x, y) == 3)) overPlatform = true;
    }
    bool tight = false;
    for (int dy2 = -1; dy2 <= 1; ++dy2)
        for (int dx2 = -1; dx2 <= 1; ++dx2)
            if (!inGrid(cx + dx2, cy + dy2) || blocked(world.cell(cx + dx2, cy + dy2), exitOpen)) tight = true;

    const double dx = tx - px, dy = ty - py;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double vmax = tight ? 0.4 : 0.6;
    const double speed = std::min(vmax, 0.04 * d);
    const double vdx = d > 0.5 ? dx / d * speed : 0, vdy = d > 0.5 ? dy / d * speed : 0;
    double ax = (vdx - lander.velX) * 0.08;
    double ay = (vdy - lander.velY) * 0.08 - world.gravity;
    double want = std::atan2(ax, -ay) * 180 / kPi;
    if (want < 0) want += 360;
    if (overPlatform) {
        want = world.gravity < 0 ? 180 : 0;
        ax = 0;
        ay = lander.velY > -0.3 ? -0.03 : 0;
    }
    const double mag = std::sqrt(ax * ax + ay * ay);
    const double err = wrap180(want - landerAngle());

    uint32_t b = 0;
    if (err > 2) b |= PAD_R;
    if (err > 6) b |= PAD_RIGHT;
    if (err < -2) b |= PAD_L;
    if (err < -6) b |= PAD_LEFT;
    if (mag > 0.006 && std::fabs(err) < 30 && lander.fuel > 0) b |= PAD_CROSS;
    return b;
}

uint32_t decide() {
    Pilot& p = gPilot;
    if (++p.samples > p.maxSamples) {
        std::fprintf(stderr, "autopilot: gave up after %lld samples\n", p.maxSamples);
        sysQuitRequested = 1;
        return 0;
    }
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
        if (progression.gameState == GS_STEADY && play.paused == 0 && play.playState != PS_EXPLODING)
            return fly();
        // Fades and the pictures shown between levels: press Cross on and off.
        if (progression.pendingAction == 8 || progression.pendingAction == 9)
            p.lastLevelSeen = progression.level;
        return (++p.toggle % 4 == 0) ? uint32_t(PAD_CROSS) : 0u;
    }
    // Menus.
    if (!p.campaign) {
        // A single map ends back on the menu.
        if (p.samples > 5) p.done = true;
        return 0;
    }
    if (p.lastLevelSeen >= 0 && progression.level >= shell.maxLevel) {
        p.done = true;
        return 0;
    }
    if (progression.gameState != GS_STEADY) return 0;
    return (++p.toggle % 4 == 0) ? uint32_t(PAD_CROSS) : 0u;
}
}  // namespace

int main(int argc, char** argv) {
    std::string gameDir, out, map, seed = "1";
    bool campaign = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--game-dir") gameDir = next();
        else if (a == "--out") out = next();
        else if (a == "--map") map = next();
        else if (a == "--campaign") campaign = true;
        else if (a == "--seed") seed = next();
        else if (a == "--enemy-radius") gEnemyRadius = std::stof(next());
        else {
            std::fprintf(stderr, "usage: autopilot --game-dir DIR --out FILE [--map FILE | --campaign] [--seed N]\n");
            return 2;
        }
    }
    if (gameDir.empty() || out.empty() || (map.empty() && !campaign)) {
        std::fprintf(stderr, "autopilot: need --game-dir, --out and --map or --campaign\n");
        return 2;
    }
    const std::string ms = (std::filesystem::temp_directory_path() / "tuk_autopilot_ms0").string();
    std::vector<std::string> args = {"autopilot", "--headless", "--game-dir", gameDir, "--ms-root", ms,
                                     "--record", out, "--seed", seed};
    if (!campaign) {
        args.insert(args.end(), {"--map", map, "--skip-intro"});
    }
    std::vector<char*> av;
    for (auto& s : args) av.push_back(s.data());
    gPilot.campaign = campaign;
    platformParseArgs(int(av.size()), av.data());
    platformInit();
    platformSetSampleProvider(decide);
    const int status = gameMain();
    platformShutdown();
    std::printf("autopilot: %lld samples, level %d, lives %d\n", gPilot.samples, progression.level,
                progression.lives);
    return status;
}
