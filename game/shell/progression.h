// Screen changes: fades and the actions carried out while the screen is covered.
#pragma once

enum GameStateValue { GS_FADE_OUT = 100, GS_FADE_IN = 101, GS_STEADY = 102 };

struct Progression {
    int gameState = 101;
    int pendingAction = 101;
    int fadeLevel = 255;
    int level = 0;
    int lives = 0;
};
extern Progression progression;

void progressionStep();
