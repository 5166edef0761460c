// One play pass on a full-size level: a 100 x 100 map walked cell by cell
// against the lander and 50 enemies, drawn with darkness, 30 live exhaust
// particles and the flight display. The game runs one of these 60 times a
// second, so it has to stay well under a millisecond.
#include <benchmark/benchmark.h>

#include "level/level_world.h"
#include "platform/kit.h"
#include "play/enemies.h"
#include "play/hud.h"
#include "play/lander.h"
#include "play/particles.h"
#include "play/play_frame.h"
#include "shell/menu.h"
#include "shell/progression.h"
#include "shell/resources.h"
#include "shell/shell_state.h"

namespace {

Image* makeImage(int w, int h, uint32_t colour) {
    Image* img = new Image();
    img->width = uint16_t(w);
    img->height = uint16_t(h);
    img->drawWidth = w;
    img->drawHeight = h;
    img->srcX1 = float(w);
    img->srcY1 = float(h);
    img->pixels.assign(size_t(w) * h, colour);
    return img;
}

Image* makeLander(uint32_t colour) {
    Image* img = makeImage(28, 28, RGBA(0, 255, 255, 0));
    for (int y = 4; y < 24; ++y)
        for (int x = 6; x < 22; ++x) img->pixels[y * 28 + x] = colour;
    // The half-texel inset and centred pivot the game gives its lander.
    img->srcX0 = img->srcY0 = 0.5f;
    img->srcX1 = img->srcY1 = 27.5f;
    img->drawWidth = img->drawHeight = 27;
    img->pivotX = img->pivotY = 14;
    return img;
}

// A closed cave: border walls, scattered rock, fuel platforms, keys, an exit
// and 50 enemies patrolling open rows and columns.
void buildLevel() {
    world = LevelWorld{};
    world.gridWidth = world.gridHeight = 100;
    world.gravity = 0.01f;
    world.enemiesMoveOffScreen = 1;  // every enemy moves each frame
    world.enemySpin = 6;
    world.mapDarkness = world.darkness = 180;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y) {
            int code = 0;
            if (x == 0 || y == 0 || x == 99 || y == 99) code = 1;
            else if ((x * 31 + y * 17) % 23 == 0) code = 1;
            else if ((x * 13 + y * 7) % 97 == 0) code = 2;
            else if ((x * 11 + y * 5) % 89 == 0) code = 9;
            world.cell(x, y) = code;
        }
    world.cell(90, 90) = 5;
    // Open air around the lander's hover point (cells 50..51, 47..48).
    for (int x = 47; x < 55; ++x)
        for (int y = 44; y < 52; ++y) world.cell(x, y) = 0;
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        const int cx = 4 + (i % 10) * 9, cy = 4 + (i / 10) * 18;
        EnemyRecord& e = world.enemyTable[i];
        e.startX = e.x = float(32 * cx + 16);
        e.startY = e.y = float(32 * cy + 16);
        e.motion = (i % 2) ? 3 : 2;
    }
    world.enemyCount = MAX_ENEMIES;
    world.keysLeft = world.keysTotal = 3;
    world.timeLimit = world.timeLeft = 600;
    world.levelTitle = "Benchmark";

    world.tileSet = makeImage(256, 32, RGBA(120, 100, 80));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) world.tileSet->pixels[y * 256 + x] = RGBA(0, 255, 255, 0);
    world.tileSet->frameWidth = world.tileSet->frameHeight = 32;
    world.backDrop = makeImage(SCREEN_WIDTH, SCREEN_HEIGHT, RGBA(20, 20, 60));
    world.spikeimg = makeImage(28, 28, RGBA(250, 120, 0));
    world.spikeimg->pivotX = world.spikeimg->pivotY = 14;
}

void buildResources() {
    res = Resources{};
    res.lander = makeLander(RGBA(200, 200, 220));
    res.lander1 = makeLander(RGBA(255, 120, 0));
    res.lander2 = makeLander(RGBA(255, 180, 0));
    res.lander3 = makeLander(RGBA(255, 240, 0));
    res.explosion = makeImage(256, 256, RGBA(255, 200, 0));
    res.explosion->frameWidth = res.explosion->frameHeight = 64;
    res.life_bar = makeImage(110, 20, RGBA(60, 60, 60));
    res.life_bar->posX = 350;
    res.life_bar->posY = 15;
    // The darkness veil: opaque sides, see-through middle.
    res.cave_img = makeImage(SCREEN_WIDTH, SCREEN_HEIGHT, RGBA(0, 0, 0, 0));
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (x < 80 || x >= 430) res.cave_img->pixels[y * SCREEN_WIDTH + x] = RGBA(0, 0, 0);
}

// The lander hovers mid-level; the view is scrolled to the middle of the map.
void placeLander() {
    lander = Lander{};
    lander.shipX = 240;
    lander.shipY = 136;
    lander.scrollX = -1400;
    lander.scrollY = -1400;
    lander.fuel = 100;
    lander.fuelRate = 0.05f;
    setLanderAngle(0);
}

void seedParticles() {
    for (int i = 0; i < 30; ++i) {
        Particle& p = particles.particlePool[i * 7];
        p = {float(200 + i), float(150 + i), 0.01f, -0.06f, 1, 1 + i, 0};
    }
}

void BM_PlayPass(benchmark::State& state) {
    buildLevel();
    buildResources();
    particles = ParticleState{};
    play = PlayState{};
    progression = Progression{};
    progression.gameState = GS_STEADY;
    progression.lives = 3;
    menu = MenuState{};
    menu.gameMode = 1;
    shell = ShellState{};
    shell.pilotName = "Bench";
    padKeys = PadKeys{};
    placeLander();
    seedParticles();

    for (auto _ : state) {
        // Keep the scene comparable from pass to pass (a few stores, timed
        // with the pass): the lander back in place, the timer full and 30
        // particles alive; the enemies keep patrolling.
        placeLander();
        play = PlayState{};
        world.timeLeft = 600;
        seedParticles();

        gfxStartDrawing();
        gfxClearScreen(0xFF000000);
        playFrame();
        benchmark::DoNotOptimize(gfxFramebuffer()[1000]);
    }
    state.counters["particles"] = 30;
}
BENCHMARK(BM_PlayPass)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
