// The options screen's options. They live in the player's settings
// (sysGameSettings), and nowhere else: these read them as the flags the
// menus, the volumes and the trace have always shown, and switch them, which
// stores them for the next start.
#pragma once

// "Sound FX": -1 on, 1 off.
int soundFxFlag();
// "Particle System": 1 on, 0 off.
int particlesOn();
void switchSoundFx();
void switchParticles();
// "BackGround Music" as the options screen last left it. Only that switch
// sets it: an MP3 picked in the pause menu is this run's music, not a choice
// of the option.
void storeMusicOption(bool on);
