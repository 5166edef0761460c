// Thrust exhaust particles: spawned opposite the thrust with a random spread,
// aged, coloured by life and carried along with the view while it scrolls.
#include "play/particles.h"

#include "level/level_world.h"
#include "platform/kit.h"

ParticleState particles;

namespace {
constexpr float PARTICLE_SPEED = 25.0f;
constexpr int ATTACH_AGE = 25;  // particles younger than this are never carried
}  // namespace

int randomInt(int lo, int hi) {
    if (!particles.seeded) {
        // The clock, or --seed for repeatable runs.
        sysMtInit(sysRandomSeed());
        particles.seeded = true;
    }
    const uint32_t r = sysMtUInt();
    return lo + (int)(r % (uint32_t)(hi - lo));
}

void pickSpread() {
    particles.spreadA = randomInt(1, 40) - 20;
    particles.spreadB = randomInt(1, 40) - 20;
}

void spawnParticle(const ParticleAnchor& from) {
    Particle* pool = particles.particlePool;
    int slot = -1;
    for (int i = 0; i < PARTICLE_SLOTS; ++i) {
        if (pool[i].active == 0) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return;  // every slot in use
    Particle& p = pool[slot];
    p.x = from.shipX;
    p.y = from.shipY;
    pickSpread();
    const int a = particles.spreadA, b = particles.spreadB;
    p.vx = (float)mathCosInt(a, 3) * from.thrustX + (float)mathSinInt(b, 3) * from.thrustY;
    p.vy = (float)mathCosInt(b, 3) * (-from.thrustY) + (float)mathSinInt(a, 3) * from.thrustX;
    p.life = PARTICLE_LIFE;
    p.active = 1;
}

void updateParticles(const ParticleAnchor& l) {
    const float farX = (float)(SCREEN_WIDTH - 32 * world.gridWidth);
    const float farY = (float)(SCREEN_HEIGHT - 32 * world.gridHeight);
    for (int i = 0; i < PARTICLE_SLOTS; ++i) {
        Particle& p = particles.particlePool[i];
        if (p.active != 1) continue;
        p.life -= 1;
        p.colour = p.life >= 21 ? PARTICLE_RED : p.life >= 11 ? PARTICLE_ORANGE : PARTICLE_YELLOW;
        gfxFillRect(mathPixel(p.x), mathPixel(p.y), mathPixel(p.x + 1), mathPixel(p.y + 1),
                    p.colour);
        if (p.life <= 0) p.active = 0;

        // Carried with the level when the view is about to scroll. The right
        // edge is 280 here, not the flight step's 230: deliberate, kept as is.
        if (l.scrollX < 0 && l.velX < 0 && l.shipX < 220 && p.life < ATTACH_AGE)
            p.x = p.x - (l.velX + PARTICLE_SPEED * p.vx);
        else if (l.scrollX > farX && l.velX > 0 && l.shipX > 280 && p.life < ATTACH_AGE)
            p.x = p.x - (l.velX + PARTICLE_SPEED * p.vx);
        else
            p.x = p.x - PARTICLE_SPEED * p.vx;

        if (l.scrollY < 0 && l.velY < 0 && l.shipY < 150 && p.life < ATTACH_AGE)
            p.y = p.y - (l.velY + PARTICLE_SPEED * p.vy);
        else if (l.scrollY > farY && l.velY > 0 && l.shipY > 165 && p.life < ATTACH_AGE)
            p.y = p.y - (l.velY + PARTICLE_SPEED * p.vy);
        else
            p.y = p.y - PARTICLE_SPEED * p.vy;
    }
}

int particlesAlive() {
    int n = 0;
    for (int i = 0; i < PARTICLE_SLOTS; ++i)
        if (particles.particlePool[i].active == 1) ++n;
    return n;
}
