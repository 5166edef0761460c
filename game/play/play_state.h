// The play state and the lander's queries that the grid walk, the enemies, the
// timer and the play frame share.
#pragma once

enum PlayStateValue : int { PS_FLYING = 0, PS_THRUSTING = 1, PS_LANDED = 2, PS_EXPLODING = 3 };

struct PlayState {
    PlayStateValue playState = PS_FLYING;
    int paused = 0;
    int explosionTick = 0;
    int explosionFrame = 0;
    int explosionAlpha = 255;
    int shownVeil = -1;   // the dark veil's strength as last drawn; -1 before the first
    int exitTouches = 0;  // times the lander touched an open exit (the time trial's finish)
};
extern PlayState play;

// The lander is destroyed: life lost, explosion starts.
void crash();
// An angle counts as upright in 0..9 and 351..359 (no wrap applied).
bool landerUpright(int angle);
