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

struct ParticleState {
    Particle particlePool[PARTICLE_POOL] = {};
    int spreadA = 0, spreadB = 0;
    bool seeded = false;
};
extern ParticleState particles;

void spawnParticle();
void updateParticles();
void pickSpread();
int randomInt(int lo, int hi);
int particlesAlive();
