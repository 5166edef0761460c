// Shared set-up for the play tests: a level world built in code, in-memory
// images with known colours, named sounds, scripted keys per frame, and the
// sound events of the trace read back per frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "level/level_world.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "platform/system/trace.h"
#include "play/collisions.h"
#include "play/enemies.h"
#include "play/hud.h"
#include "play/lander.h"
#include "play/particles.h"
#include "play/play_frame.h"
#include "play/resources.h"
#include "shell/menu.h"
#include "shell/pause_menu.h"
#include "shell/progression.h"
#include "shell/shell_state.h"

#include "frame_pixels.h"
#include "game_state.h"
#include "images.h"
#include "trace_reader.h"

namespace playtest {

constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t BACKDROP = RGBA(40, 40, 40);
constexpr uint32_t LANDER = RGBA(200, 200, 255);
constexpr uint32_t FLAME1 = RGBA(255, 0, 255);
constexpr uint32_t FLAME2 = RGBA(0, 255, 255);
constexpr uint32_t FLAME3 = RGBA(255, 255, 255);
constexpr uint32_t ENEMY = RGBA(255, 128, 0);
// Tile frames 1..7 each get their own colour; frame 0 is fully transparent.
constexpr uint32_t TILE_COLOURS[8] = {0,
                                      RGBA(100, 100, 100),
                                      RGBA(0, 0, 200),
                                      RGBA(0, 0, 150),
                                      RGBA(150, 0, 0),
                                      RGBA(0, 150, 0),
                                      RGBA(200, 0, 200),
                                      RGBA(200, 200, 0)};

using support::blue;
using support::frameCopy;
using support::green;
using support::pixelAt;
using support::red;

struct SoundEvent {
    int pass;
    std::string name;
    int voice;
    std::string op;
    bool operator==(const SoundEvent&) const = default;
};

class PlayFixture : public ::testing::Test {
protected:
    std::vector<std::unique_ptr<Image>> images_;
    std::string tracePath_;
    uint32_t prevHeld_ = 0;
    int pass_ = 0;

    // A one-colour picture the fixture keeps for the whole test.
    Image* solidImage(int w, int h, uint32_t colour) {
        images_.push_back(std::make_unique<Image>(support::makeImage(w, h, colour)));
        return images_.back().get();
    }

    // Sounds live for the whole test run: the mixer keeps every sound it has
    // seen registered, so they are made once per role.
    static Sound* makeSound(const std::string& role) {
        static std::map<std::string, std::unique_ptr<Sound>> made;
        std::unique_ptr<Sound>& s = made[role];
        if (!s) {
            s = std::make_unique<Sound>();
            s->pcm.assign(64, 0);
            sndSetName(s.get(), role);
        }
        return s.get();
    }

    void SetUp() override {
        platformConfigureForTests(TUK_GAMEDIR, ::testing::TempDir() + "ms0", {});
        runOptionsMutable().haveSeed = true;
        runOptionsMutable().seed = 1234;
        gfxResetState();

        support::resetGameState();
        progression.gameState = GS_STEADY;
        progression.lives = 3;
        progression.level = 1;
        shellSession.gameMode = GM_SINGLE_MAP;
        support::storeOption(&GameSettings::particles, false);
        shellSession.pilotName = "Ace";
        setPauseMenu(pause_menu);  // as start-up installs it

        res.lander = solidImage(28, 28, LANDER);
        res.lander1 = solidImage(28, 28, FLAME1);
        res.lander2 = solidImage(28, 28, FLAME2);
        res.lander3 = solidImage(28, 28, FLAME3);
        for (Image* l : {res.lander, res.lander1, res.lander2, res.lander3}) {
            l->pivotX = 14;
            l->pivotY = 14;
        }
        // Explosion: a 4 x 4 grid of 64 x 64 frames, each frame transparent
        // except an 8 x 8 marker in its top-left corner whose red channel
        // is 10 times the frame number.
        res.explosion = solidImage(256, 256, 0);
        res.explosion->frameWidth = res.explosion->frameHeight = 64;
        for (int f = 0; f < 16; ++f)
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    res.explosion->pixels[size_t((f / 4) * 64 + y) * 256 + (f % 4) * 64 + x] =
                        RGBA(10 * f, 255, 0);
        res.life_bar = solidImage(110, 20, 0);
        res.life_bar->posX = 350;
        res.life_bar->posY = 15;
        res.cave_img = solidImage(480, 272, 0);
        for (int y = 0; y < 272; ++y)
            for (int x = 0; x < 80; ++x) res.cave_img->pixels[size_t(y) * 480 + x] = BLACK;

        // The pause menu's panel and items, drawn while paused.
        for (Image** p : {&res.img_pausedBack, &res.img_pauseSG, &res.img_pauseLG, &res.img_pauseMP,
                          &res.img_pauseLM})
            *p = solidImage(8, 8, 0);
        res.menu1 = makeSound("menu1");

        world.tileSet = solidImage(256, 32, 0);
        world.tileSet->frameWidth = world.tileSet->frameHeight = 32;
        for (int f = 1; f < 8; ++f)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    world.tileSet->pixels[size_t(y) * 256 + f * 32 + x] = TILE_COLOURS[f];
        world.backDrop = solidImage(480, 272, BACKDROP);
        world.spikeimg = solidImage(28, 28, ENEMY);
        world.spikeimg->pivotX = world.spikeimg->pivotY = 14;

        res.fire = makeSound("fire");
        res.key_noise = makeSound("key_noise");
        res.boom = makeSound("boom");
        res.snd_empty = makeSound("snd_empty");
        res.snd_dcount = makeSound("snd_dcount");
        shellSession.bgm = makeSound("music");

        tracePath_ = ::testing::TempDir() + "play_trace_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl";
        traceOpen(tracePath_);
    }

    void TearDown() override {
        traceClose();
        std::remove(tracePath_.c_str());
        for (Sound* s : {res.fire, res.key_noise, res.boom, res.snd_empty, res.snd_dcount,
                         res.menu1, shellSession.bgm})
            sndStop(s);
        res = Resources{};
        world.tileSet = world.backDrop = world.spikeimg = nullptr;
        shellSession.bgm = nullptr;
    }

    // Builds the grid from rows of characters: a digit is its tile code,
    // '.' is 0 and 'k' a taken key (666). Enemy and key cells are entered
    // into the enemy table and the key count as the loader does.
    void setGrid(const std::vector<std::string>& rows) {
        world.gridHeight = int(rows.size());
        world.gridWidth = int(rows[0].size());
        world.enemyCount = 0;
        world.keysTotal = 0;
        for (int y = 0; y < world.gridHeight; ++y) {
            for (int x = 0; x < world.gridWidth; ++x) {
                const char c = rows[y][x];
                const int code = c == '.' ? CELL_EMPTY : c == 'k' ? TAKEN_KEY : c - '0';
                world.cell(x, y) = code;
                if (code == CELL_ENEMY_HORIZONTAL || code == CELL_ENEMY_VERTICAL) {
                    EnemyRecord& e = world.enemyTable[world.enemyCount++];
                    e.startX = e.x = float(32 * x + 16);
                    e.startY = e.y = float(32 * y + 16);
                    e.motion = code == CELL_ENEMY_HORIZONTAL ? EM_LEFT : EM_DOWN;
                }
                if (code == CELL_KEY) ++world.keysTotal;
            }
        }
        world.keysLeft = world.keysTotal;
    }

    // Places the lander at a screen position with the view at the given offsets.
    void placeLander(float x, float y, float scrollX = 0, float scrollY = 0) {
        lander.shipX = x;
        lander.shipY = y;
        lander.scrollX = scrollX;
        lander.scrollY = scrollY;
    }

    // One main-loop pass worth of play: keys sampled, screen cleared, one
    // play frame. `pressed` defaults to the buttons newly down.
    void frame(uint32_t held = 0) { frameWith(held, held & ~prevHeld_); }
    void frameWith(uint32_t held, uint32_t pressed) {
        ++pass_;
        traceSetPass(pass_);
        padKeys.held = held;
        padKeys.pressed = pressed;
        prevHeld_ = held;
        gfxStartDrawing();
        gfxClearScreen(BLACK);
        playFrame();
    }
    int pass() const { return pass_; }

    // Sound events traced so far (the trace is restarted afterwards).
    std::vector<SoundEvent> takeSoundEvents() {
        traceClose();
        std::vector<SoundEvent> out;
        for (const std::string& e : support::eventsOf(support::readTraceFile(tracePath_), "sound"))
            out.push_back({support::intField(e, "pass"), support::jsonField(e, "name"),
                           support::hasField(e, "voice") ? support::intField(e, "voice") : -1,
                           support::jsonField(e, "op")});
        traceOpen(tracePath_);
        return out;
    }
    std::vector<SoundEvent> takeSoundEvents(const std::string& name) {
        std::vector<SoundEvent> out;
        for (const SoundEvent& e : takeSoundEvents())
            if (e.name == name) out.push_back(e);
        return out;
    }
};

}  // namespace playtest
