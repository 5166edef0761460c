// Play passes with the game's own files from the generated game folder: the
// first campaign level, the dark eighth one, three campaign levels of growing
// size and enemy count (5, 17 and 19), levels 1, 8 and 19 with the view
// moving every pass, and made-up caves of 10 x 10, 50 x 50 and 100 x 100
// cells with 0, 10 and 50 enemies on the first level's pictures. One iteration is what a main-loop pass draws: start the frame,
// clear, the play frame, end the frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "level/level_world.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "play/lander.h"
#include "play/particles.h"
#include "play/play_frame.h"
#include "shell/menu.h"
#include "shell/progression.h"
#include "shell/shell_state.h"

#include "game_state.h"

namespace {

// Loads every picture and sound once, as the game does at start-up, from
// the state the game starts with whatever ran before in this process.
void startOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    support::resetGameState();
    platformConfigureForTests(TUK_GAMEDIR, "/nonexistent-ms0", {});
    runOptionsMutable().skipIntro = true;
    runOptionsMutable().haveSeed = true;
    runOptionsMutable().seed = 1;
    startup();
}

void enterLevel(const std::string& map) {
    startOnce();
    loadMap(map);
    shell.inPlay = 1;
    shellSession.gameMode = GM_MAP_PACK;
    progression.gameState = GS_STEADY;
    progression.lives = 3;
    resetPlayer(2);
}

// A pass with the lander held at the level's entry, so that every iteration
// draws the same scene; `scrolling`, with the view moved one pixel right and
// down or back each pass (a triangle wave up to 31 pixels from the entry),
// as it moves in flight, so that no two passes running draw the tiles in
// the same places.
void runPasses(benchmark::State& state, bool scrolling = false) {
    int pass = 0;
    for (auto _ : state) {
        resetPlayer(2);
        if (scrolling) {
            const int step = pass++ % 62, shift = step <= 31 ? step : 62 - step;
            lander.scrollX -= float(shift);
            lander.scrollY -= float(shift);
        }
        gfxStartDrawing();
        gfxClearScreen(0xFF000000u);
        playFrame();
        gfxEndDrawing();
        benchmark::DoNotOptimize(gfxShownFrame()[SCREEN_WIDTH * 136 + 240]);
    }
}

void BM_PlayPass(benchmark::State& state) {
    enterLevel("data/maps/tuk_story/level_1.map");
    runPasses(state);
}
BENCHMARK(BM_PlayPass)->Unit(benchmark::kMicrosecond);

void BM_PlayPassDark(benchmark::State& state) {
    enterLevel("data/maps/tuk_story/level_8.map");
    if (world.darkness == 0) {
        state.SkipWithError("level 8 is no longer dark");
        return;
    }
    runPasses(state);
}
BENCHMARK(BM_PlayPassDark)->Unit(benchmark::kMicrosecond);

// A campaign level as it is played, from its entry; its enemies move on
// from pass to pass as they do in play.
void BM_PlayPassCampaign(benchmark::State& state) {
    enterLevel("data/maps/tuk_story/level_" + std::to_string(state.range(0)) + ".map");
    state.SetLabel(std::to_string(world.gridWidth) + "x" + std::to_string(world.gridHeight) + ", " +
                   std::to_string(world.enemyCount) + " enemies");
    runPasses(state);
}
BENCHMARK(BM_PlayPassCampaign)
    ->ArgName("level")
    ->Arg(5)
    ->Arg(17)
    ->Arg(19)
    ->Unit(benchmark::kMicrosecond);

// Campaign levels 1, 8 (dark) and 19 (dark, 100 x 100) with the view
// moving every pass.
void BM_PlayPassScroll(benchmark::State& state) {
    enterLevel("data/maps/tuk_story/level_" + std::to_string(state.range(0)) + ".map");
    runPasses(state, true);
}
BENCHMARK(BM_PlayPassScroll)
    ->ArgName("level")
    ->Arg(1)
    ->Arg(8)
    ->Arg(19)
    ->Unit(benchmark::kMicrosecond);

// Whether a cell inside a made-up cave is rock: a fixed hash of its place, so
// that about 57 % of the cave is wall, as in the large campaign caves (level
// 19 is 58 % wall) rather than a few scattered blocks.
bool rockAt(int x, int y) {
    unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h % 100 < 57;
}

// A closed cave of size x size cells: border walls, rock over most of it,
// fuel platforms and keys, `count` enemies spread over it, the lander in
// open air in the middle with the view centred on it.
void buildCave(int size, int count) {
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            int code = 0;
            if (x == 0 || y == 0 || x == size - 1 || y == size - 1)
                code = 1;
            else if (rockAt(x, y))
                code = 1;
            else if ((x * 13 + y * 7) % 97 == 0)
                code = 2;
            else if ((x * 11 + y * 5) % 89 == 0)
                code = 9;
            world.cell(x, y) = code;
        }
    world.gridWidth = world.gridHeight = size;
    const int mid = size / 2;
    for (int x = std::max(1, mid - 3); x <= std::min(size - 2, mid + 3); ++x)
        for (int y = std::max(1, mid - 3); y <= std::min(size - 2, mid + 3); ++y)
            world.cell(x, y) = 0;
    for (int i = 0; i < count; ++i) {
        const int cx = 1 + (i * 7) % (size - 2), cy = 1 + (i * 13) % (size - 2);
        world.cell(cx, cy) = 0;
        EnemyRecord& e = world.enemyTable[i];
        e.startX = e.x = float(32 * cx + 16);
        e.startY = e.y = float(32 * cy + 16);
        e.motion = (i % 2) ? EM_LEFT : EM_DOWN;
    }
    world.enemyCount = count;
    world.enemiesMoveOffScreen = 1;  // every enemy moves each pass
    world.mapDarkness = world.darkness = 0;
    world.keysLeft = world.keysTotal = 3;
    const int centre = 32 * mid + 16;
    world.checkpointScrollX = std::min(0, SCREEN_WIDTH / 2 - centre);
    world.checkpointScrollY = std::min(0, SCREEN_HEIGHT / 2 - centre);
    world.checkpointShipX = centre + world.checkpointScrollX;
    world.checkpointShipY = centre + world.checkpointScrollY;
    world.checkpointTime = 600;
}

// range(0): cells a side; range(1): enemies.
void BM_PlayPassScale(benchmark::State& state) {
    enterLevel("data/maps/tuk_story/level_1.map");
    buildCave(int(state.range(0)), int(state.range(1)));
    resetPlayer(2);
    runPasses(state);
}
BENCHMARK(BM_PlayPassScale)
    ->ArgsProduct({{10, 50, 100}, {0, 10, 50}})
    ->ArgNames({"cells", "enemies"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
