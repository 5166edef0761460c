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

void spawnParticle();
void updateParticles();
void pickSpread();
int randomInt(int lo, int hi);
int particlesAlive();
