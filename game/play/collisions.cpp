// The grid walk: tiles drawn near the screen, the lander tested against every
// cell, landing and pickups, enemy bounces, then particles and the lander.
#include "play/collisions.h"

#include <algorithm>
#include <cmath>

#include "level/level_world.h"
#include "level/session.h"
#include "platform/kit.h"
#include "platform/render/image_frame.h"
#include "play/enemies.h"
#include "play/lander.h"
#include "play/particles.h"
#include "play/resources.h"

namespace {
constexpr int TILE = 32;
constexpr int MAX_LIVES = 5;
constexpr double SAFE_LANDING_SPEED = 0.7;  // compared in double precision

void drawLander(Image* img) {
    if (!img) return;
    img->posX = mathPixel(lander.shipX);
    img->posY = mathPixel(lander.shipY);
    gfxDrawImage(img);
}

// `destroyed`: the lander was already exploding when this walk began.
void applyCell(int x, int y, int code, bool destroyed) {
    switch (code) {
    case CELL_WALL: crash(); break;
    case CELL_PLATFORM_LEFT:
    case CELL_PLATFORM_RIGHT:
        // A lander already exploding stays destroyed: an enemy or the timer
        // that hit it while it rested on a platform must not be undone by
        // landing it again. Within one walk a later platform still cancels
        // an earlier wall, as reading order always has.
        if (!destroyed) landingTest();
        break;
    case CELL_EXIT:
        if (world.keysLeft != 0) {
            crash();
            break;
        }
        play.exitTouches += 1;
        if (session.gameMode == GM_MAP_PACK) {
            requestAction(GA_LEVEL_COMPLETE);
        } else if (session.gameMode == GM_SINGLE_MAP) {
            requestAction(GA_BACK_TO_MENU);
        } else {
            // No mode: the fade carries out whatever was already pending.
            requestAction(progression.pendingAction);
        }
        break;
    case CELL_EXTRA_LIFE:
        if (progression.lives < MAX_LIVES) progression.lives += 1;
        world.cell(x, y) = CELL_EMPTY;  // taken even when no life could be added
        break;
    case CELL_KEY:
        world.keysLeft -= 1;
        sndPlay(res.key_noise, 2);
        world.cell(x, y) = TAKEN_KEY;
        break;
    default: break;
    }
}

void drawLanderAndFlame() {
    if (play.playState == PS_THRUSTING) {
        // The flame advances only while the flight step runs (it wraps the
        // counter). Paused or fading, the lander keeps the flame frame it had
        // when play stopped, rather than climbing past the last frame and
        // vanishing.
        const bool flying = progression.gameState == GS_STEADY && play.paused == 0;
        if (flying) {
            if (lander.thrustTick <= 0) sndPlay(res.fire, 1);
            lander.thrustTick += 1;
        }
        int t = lander.thrustTick;
        if (!flying) t = t < 1 ? 1 : t > 15 ? 15 : t;
        // The flame lights a dark level for 10 of every 15 frames: a flicker.
        if (t >= 1 && t <= 4) {
            if (world.mapDarkness > 0) world.darkness = 10;
            drawLander(res.lander1);
        } else if (t >= 5 && t <= 9) {
            world.darkness = world.mapDarkness;
            drawLander(res.lander2);
        } else if (t >= 10 && t <= 15) {
            if (world.mapDarkness > 0) world.darkness = 1;
            drawLander(res.lander3);
        }
    } else {
        world.darkness = world.mapDarkness;
        sndStop(res.fire);
        drawLander(res.lander);
        lander.thrustTick = 0;
    }
}
}  // namespace

int tileFrame(int code) {
    switch (code) {
    case CELL_WALL: return 1;
    case CELL_PLATFORM_LEFT: return 2;
    case CELL_PLATFORM_RIGHT: return 3;
    case CELL_EXIT: return world.keysLeft > 0 ? 4 : 5;
    case CELL_EXTRA_LIFE: return 6;
    case CELL_KEY: return 7;
    default: return 0;  // 0, 4, 6, 7, taken keys and unknown codes
    }
}

int shipTouches(int width, int height, float x, float y) {
    const float left = lander.shipX - 13;
    const float top = lander.shipY - 13;
    return (left < x + width && x < left + SHIP_BOX_W && top < y + height && y < top + SHIP_BOX_H)
               ? 1
               : 0;
}

void crash() {
    // The fade waits until the explosion has played (explosionStep).
    requestAction(GA_LIFE_LOST, false);
    play.playState = PS_EXPLODING;
}

bool landerUpright(int angle) {
    return (angle >= 0 && angle <= 9) || (angle >= 351 && angle <= 359);
}

void landingTest() {
    // velY is widened to double, so 0.7f (just below the double 0.7) still lands.
    const double vy = lander.velY;
    const bool upright = landerUpright(landerAngle());
    bool lands;
    if (world.gravity > 0)
        lands = upright && vy < SAFE_LANDING_SPEED;
    else if (world.gravity < 0)
        lands = vy > -SAFE_LANDING_SPEED;
    else
        lands = (upright && vy < SAFE_LANDING_SPEED) || vy > -SAFE_LANDING_SPEED;

    if (!lands) {
        crash();
        return;
    }
    play.playState = PS_LANDED;
    world.checkpointShipX = mathPixel(lander.shipX);
    world.checkpointShipY = mathPixel(lander.shipY);
    world.checkpointScrollX = mathPixel(lander.scrollX);
    world.checkpointScrollY = mathPixel(lander.scrollY);
    world.checkpointTime = world.timeLeft;
}

namespace {
// The cells [lo, hi] along one axis, clamped to [0, count), whose place
// p = TILE * i + offset can pass a test asking from < p < to; one cell more
// on each side absorbs the rounding of p in single precision. Where offset
// or the window is too large for that margin (or not a number), every cell.
struct CellSpan {
    int lo, hi;
};
CellSpan cellsWithin(float offset, double from, double to, int count) {
    constexpr double kFar = 1 << 20;  // a float's step here is 1/8 pixel
    const double o = offset;
    if (!(std::fabs(o) < kFar && std::fabs(from) < kFar && std::fabs(to) < kFar))
        return {0, count - 1};
    const int lo = (int)std::floor((from - o) / TILE) - 1;
    const int hi = (int)std::ceil((to - o) / TILE) + 1;
    return {std::max(lo, 0), std::min(hi, count - 1)};
}

void walkCell(int x, int y, bool destroyed) {
    const float sx = (float)(TILE * x) + lander.scrollX;
    const float sy = (float)(TILE * y) + lander.scrollY;
    const int code = world.cell(x, y);
    // The window reaches past the screen's right and bottom edges.
    if (sx > -32 && sx < 512 && sy > -32 && sy < 304)
        drawImageFrame(world.tileSet, tileFrame(code), mathPixel(sx), mathPixel(sy));
    if (shipTouches(TILE, TILE, sx, sy) == 1) applyCell(x, y, code, destroyed);
}
}  // namespace

void updateWorld() {
    // Reading order: a later cell's effect overwrites an earlier one's in the
    // same frame (a landing read after a wall cancels the crash).
    //
    // A cell does something only when it is drawn (inside the window around
    // the screen) or touched by the lander's box, so the walk reads only the
    // rows and columns around those two rectangles, in the same order, with
    // the same tests on each cell it reads; a cell it leaves out would have
    // passed neither test.
    const bool destroyed = play.playState == PS_EXPLODING;
    const float left = lander.shipX - 13, top = lander.shipY - 13;
    const CellSpan screenX = cellsWithin(lander.scrollX, -32, 512, world.gridWidth);
    const CellSpan screenY = cellsWithin(lander.scrollY, -32, 304, world.gridHeight);
    const CellSpan boxX = cellsWithin(lander.scrollX, double(left) - TILE,
                                      double(left) + SHIP_BOX_W, world.gridWidth);
    const CellSpan boxY =
        cellsWithin(lander.scrollY, double(top) - TILE, double(top) + SHIP_BOX_H, world.gridHeight);
    const int y0 = std::min(screenY.lo, boxY.lo), y1 = std::max(screenY.hi, boxY.hi);
    for (int y = y0; y <= y1; ++y) {
        const bool onScreen = y >= screenY.lo && y <= screenY.hi;
        const bool inBox = y >= boxY.lo && y <= boxY.hi;
        if (!onScreen && !inBox) continue;
        const int x0 = onScreen && inBox ? std::min(screenX.lo, boxX.lo)
                       : onScreen        ? screenX.lo
                                         : boxX.lo;
        const int x1 = onScreen && inBox ? std::max(screenX.hi, boxX.hi)
                       : onScreen        ? screenX.hi
                                         : boxX.hi;
        for (int x = x0; x <= x1; ++x) walkCell(x, y, destroyed);
    }
    // The tiles end the backdrop layer playFrame began (nothing without one).
    gfxEndBackdropLayer();
    // The enemies are bounced after the walk rather than cell by cell: the
    // lander's effects above never read an enemy and change only the cell
    // they act on, before its bounces, so every enemy sees the same cells in
    // the same order.
    bounceEnemies();

    updateParticles(particleAnchor(lander));

    if (play.explosionFrame >= 6) return;
    drawLanderAndFlame();
}
