// One frame of a level in play, and the play states.
#pragma once

struct Image;

enum PlayStateValue : int { PS_FLYING = 0, PS_THRUSTING = 1, PS_LANDED = 2, PS_EXPLODING = 3 };

struct PlayState {
    PlayStateValue playState = PS_FLYING;
    int paused = 0;
    int explosionTick = 0;
    int explosionFrame = 0;
    int explosionAlpha = 255;
};
extern PlayState play;

void playFrame();
// One step of the lander's explosion (boom, strip frame, fade).
void explosionStep();
// Selects frame n of a strip, places it at (x, y) and draws it.
void drawImageFrame(Image* img, int n, int x, int y);
