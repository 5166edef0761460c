// Thrust exhaust: one-pixel particles with a random spread.
#pragma once
#include <cstdint>

struct Particle {
    float x, y;
    float vx, vy;
    int active;
    int life;
    uint32_t colour;
};

constexpr int PARTICLE_POOL = 1000;
constexpr int PARTICLE_SLOTS = 999;  // slots 0..998 are used
constexpr int PARTICLE_LIFE = 30;
constexpr uint32_t PARTICLE_RED = 0xFF0000EE;
constexpr uint32_t PARTICLE_ORANGE = 0xFF007FFF;
constexpr uint32_t PARTICLE_YELLOW = 0xFF00FFFF;

struct ParticleState {
    Particle particlePool[PARTICLE_POOL] = {};
    int spreadA = 0, spreadB = 0;
    bool seeded = false;  // the generator is seeded on the first randomInt
};
extern ParticleState particles;

// What the exhaust needs of the lander: where it is, how it moves and the
// view with it, and its thrust vector. Passed in, so the particles do not
// reach into the lander's state.
struct ParticleAnchor {
    float shipX = 0, shipY = 0;
    float scrollX = 0, scrollY = 0;
    float velX = 0, velY = 0;
    float thrustX = 0, thrustY = 0;
};

void spawnParticle(const ParticleAnchor& from);
void updateParticles(const ParticleAnchor& view);
void pickSpread();
int randomInt(int lo, int hi);
int particlesAlive();
