// The options screen's options, kept in the player's settings.
#include "shell/options.h"

#include "platform/kit.h"

// Inverted convention: effects on gives -1, off gives 1.
int soundFxFlag() { return sysGameSettings().effects ? -1 : 1; }

int particlesOn() { return sysGameSettings().particles ? 1 : 0; }

// Each switch flips one field of a copy of the settings and stores the whole copy, so the other
// fields keep their values.
void switchSoundFx() {
    GameSettings gs = sysGameSettings();
    gs.effects = !gs.effects;
    sysStoreGameSettings(gs);
}

void switchParticles() {
    GameSettings gs = sysGameSettings();
    gs.particles = !gs.particles;
    sysStoreGameSettings(gs);
}

void storeMusicOption(bool on) {
    GameSettings gs = sysGameSettings();
    gs.music = on;
    sysStoreGameSettings(gs);
}
