// The lander's flight: camera, gravity, damping, rotation, thrust and fuel.
#include "play/lander.h"

#include "level/level_world.h"
#include "level/session.h"
#include "platform/kit.h"
#include "play/particles.h"
#include "play/play_state.h"
#include "play/resources.h"

Lander lander;

namespace {
constexpr float FULL_TANK = 100.0f;
// The thrust factor is a double constant: the product is worked in double
// precision and stored back as a float, as the original arithmetic does.
constexpr double THRUST = 0.03;
constexpr double DAMPING = 0.001;       // applied in double precision
constexpr double GRAVITY_STEP = 0.001;  // debug keys, in double precision
constexpr int TURN_STEP = 2;

// The view scrolls instead of the lander moving while the lander is in the
// outer part of the screen and there is level left to show on that side.
constexpr float SCROLL_LEFT_EDGE = 220, SCROLL_RIGHT_EDGE = 230;
constexpr float SCROLL_TOP_EDGE = 150, SCROLL_BOTTOM_EDGE = 165;

void copyAngleToFlames() {
    const int a = landerAngle();
    for (Image* img : {res.lander1, res.lander2, res.lander3})
        if (img) img->angle = a;
}
}  // namespace

int landerAngle() { return res.lander ? res.lander->angle : 0; }

void setLanderAngle(int degrees) {
    if (res.lander) res.lander->angle = degrees;
}

void resetPlayer(int difficulty) {
    setLanderAngle(world.gravity >= 0 ? 0 : 180);
    lander.scrollX = (float)world.checkpointScrollX;
    lander.scrollY = (float)world.checkpointScrollY;
    lander.shipX = (float)world.checkpointShipX;
    lander.shipY = (float)world.checkpointShipY;
    // A checkpoint stored as the time ran out holds 0; respawning with it
    // would destroy the lander at once, life after life.
    world.timeLeft = world.checkpointTime == 0 ? world.timeLimit : world.checkpointTime;
    lander.velX = 0;
    lander.velY = 0;
    switch (difficulty) {
    case 0: lander.fuelRate = 0.08f; break;
    case 1: lander.fuelRate = 0.06f; break;
    case 2: lander.fuelRate = 0.05f; break;
    default: break;  // keeps the previous rate
    }
    lander.fuel = FULL_TANK;
    // Motion codes are kept: an enemy resumes in the direction it last had.
    for (int i = 0; i < world.enemyCount; ++i) {
        world.enemyTable[i].x = world.enemyTable[i].startX;
        world.enemyTable[i].y = world.enemyTable[i].startY;
    }
    play.explosionAlpha = 255;
    play.playState = PS_FLYING;
    play.explosionTick = 0;
    play.explosionFrame = 0;
}

void updateFlight() {
    Lander& l = lander;
    // Moves use the velocity left by the previous frame. The scroll is not
    // clamped: it may overshoot by one frame's velocity.
    if (l.velX < 0 && l.scrollX < 0 && l.shipX < SCROLL_LEFT_EDGE)
        l.scrollX = l.scrollX - l.velX;
    else if (l.velX > 0 && l.scrollX > (float)(SCREEN_WIDTH - 32 * world.gridWidth) &&
             l.shipX > SCROLL_RIGHT_EDGE)
        l.scrollX = l.scrollX - l.velX;
    else
        l.shipX = l.shipX + l.velX;

    if (l.velY < 0 && l.scrollY < 0 && l.shipY < SCROLL_TOP_EDGE)
        l.scrollY = l.scrollY - l.velY;
    else if (l.velY > 0 && l.scrollY > (float)(SCREEN_HEIGHT - 32 * world.gridHeight) &&
             l.shipY > SCROLL_BOTTOM_EDGE)
        l.scrollY = l.scrollY - l.velY;
    else
        l.shipY = l.shipY + l.velY;

    // Kept within one turn so no spin, however large or long-running, can
    // overflow; the picture is drawn by the angle modulo 360 either way.
    if (world.spikeimg)
        world.spikeimg->angle = int((int64_t(world.spikeimg->angle) + world.enemySpin) % 360);

    if (l.thrustTick >= 15) l.thrustTick = 0;

    l.velY = l.velY + world.gravity;

    if (play.playState != PS_THRUSTING) {
        // The damping does not stop at zero: a drift below 0.001 flips sign
        // every frame. Deliberate, it keeps the flight feel of the original.
        if (l.velX > 0)
            l.velX = (float)((double)l.velX - DAMPING);
        else if (l.velX < 0)
            l.velX = (float)((double)l.velX + DAMPING);
    }

    // 360 and above become 0 (not angle - 360), below 0 becomes 359: a
    // deliberate quirk, turning right from 359 lands on 0.
    int a = landerAngle();
    if (a >= 360)
        a = 0;
    else if (a < 0)
        a = 359;
    setLanderAngle(a);
    copyAngleToFlames();

    if (play.playState == PS_LANDED) {
        l.velX = 0;
        l.velY = 0;
        if (world.gravity > 0) {
            setLanderAngle(0);
        } else if (world.gravity < 0) {
            setLanderAngle(180);
        } else {
            a = landerAngle();
            if ((a >= 351 && a <= 359) || (a >= 0 && a <= 9))
                setLanderAngle(0);
            else if (a >= 171 && a <= 189)
                setLanderAngle(180);
        }
        if (l.fuel < FULL_TANK) l.fuel = l.fuel + 1.0f;
        if (l.fuel > FULL_TANK) l.fuel = FULL_TANK;
    }
}

void readFlightControls() {
    Lander& l = lander;
    if ((padKeys.held & PAD_CROSS) && l.fuel > 0) {
        // The particle leaves with the thrust vector still of the previous frame.
        if (sysGameSettings().particles) spawnParticle(particleAnchor(lander));
        l.fuel = l.fuel - l.fuelRate;
        l.velX = l.velX + l.thrustX;
        l.velY = l.velY - l.thrustY;
        play.playState = PS_THRUSTING;
        // Takes effect on the next thrusting frame: a turn reaches the thrust
        // one frame late, as it always has.
        const float a = (float)landerAngle();
        l.thrustX = float(double(mathSinDeg(a, 1.0f)) * THRUST);
        l.thrustY = float(double(mathCosDeg(a, 1.0f)) * THRUST);
    } else {
        // Also how a landed lander returns to flight.
        play.playState = PS_FLYING;
    }

    if ((padKeys.pressed & PAD_CROSS) && l.fuel <= 0) sndPlay(res.snd_empty, 1);

    if (session.debugMode == 1) {
        // Worked in double and stored once, so UP and DOWN together cancel exactly.
        double g = world.gravity;
        if (padKeys.held & PAD_UP) g += GRAVITY_STEP;
        if (padKeys.held & PAD_DOWN) g -= GRAVITY_STEP;
        world.gravity = (float)g;
    }

    int a = landerAngle();
    if (padKeys.held & PAD_L) a -= TURN_STEP;
    if (padKeys.held & PAD_R) a += TURN_STEP;
    if (padKeys.held & PAD_LEFT) a -= TURN_STEP;
    if (padKeys.held & PAD_RIGHT) a += TURN_STEP;
    setLanderAngle(a);  // wrapped by the next updateFlight
}

ParticleAnchor particleAnchor(const Lander& l) {
    ParticleAnchor a;
    a.shipX = l.shipX;
    a.shipY = l.shipY;
    a.scrollX = l.scrollX;
    a.scrollY = l.scrollY;
    a.velX = l.velX;
    a.velY = l.velY;
    a.thrustX = l.thrustX;
    a.thrustY = l.thrustY;
    return a;
}
