// Screen changes: fades and the actions carried out while the screen is covered.
#pragma once

enum GameStateValue : int { GS_FADE_OUT = 100, GS_FADE_IN = 101, GS_STEADY = 102 };

// What a screen change carries out once the screen is covered. GA_NONE and any
// value not named here only fade.
enum GameAction : int {
    GA_NONE = 0,
    GA_MAP_CHOICE = 2,      // the map browser of a single-map game
    GA_OPTIONS = 3,
    GA_MAIN_MENU = 4,
    GA_DIFFICULTY = 5,
    GA_START_LEVEL = 6,
    GA_LIFE_LOST = 7,
    GA_LEVEL_COMPLETE = 8,  // the only change that fades through white
    GA_BACK_TO_MENU = 9,
    GA_NAME_ENTRY = 10,
    GA_LOAD_GAME = 11,
    GA_START_UP = 101,      // pending at program start: the first fade-in carries out nothing
};

struct Progression {
    GameStateValue gameState = GS_FADE_IN;
    GameAction pendingAction = GA_START_UP;
    int fadeLevel = 255;
    int level = 0;
    int lives = 0;
};
extern Progression progression;

void progressionStep();

// Asks for a screen change: the screen fades out and `action` is carried out
// while it is covered. With fadeNow false only the action is named and the
// fade waits (a crash fades once the explosion has played).
void requestAction(GameAction action, bool fadeNow = true);
// The screen is shown at once: a fade under way is cut short.
void showAtOnce();
