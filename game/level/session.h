// The state of the game session that every layer above the level world reads:
// the progression through screens and levels, the choices made in the menus
// and the shell's settings. The shell drives it (progression, menus, start-up);
// play reads it and asks for screen changes through requestAction.
#pragma once

#include <string>

struct Sound;

// ------------------------------------------------------------ progression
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

// The largest level number a saved game or "Maps=" in gam.cfg may name: far
// beyond any pack, and far enough from the int limit that counting on from
// it can never overflow. Both are bounded as they are read.
constexpr int MAX_LEVEL_NUMBER = 1000000;

struct Progression {
    GameStateValue gameState = GS_FADE_IN;
    GameAction pendingAction = GA_START_UP;
    int fadeLevel = 255;
    int level = 0;
    int lives = 0;
};
extern Progression progression;

// Asks for a screen change: the screen fades out and `action` is carried out
// while it is covered (the shell's progressionStep). With fadeNow false only
// the action is named and the fade waits (a crash fades once the explosion
// has played).
void requestAction(GameAction action, bool fadeNow = true);
// The screen is shown at once: a fade under way is cut short.
void showAtOnce();

// ------------------------------------------------------------------ menus
enum MenuScreen : int { MS_MAP_CHOICE = 2, MS_OPTIONS = 3, MS_MAIN = 4, MS_DIFFICULTY = 5 };

// GM_QUIT is the pause menu's request to leave the game for the main menu.
enum GameMode : int { GM_NONE = 0, GM_MAP_PACK = 1, GM_SINGLE_MAP = 2, GM_QUIT = 100 };

struct MenuState {
    MenuScreen menuScreen = MS_MAIN;
    int menuCursor = 1;
    int menuItemCount = 5;
    int selectedAlpha = 0;
    int unselectedAlpha = 0;
    int fadeStep = 5;
    int starX[2] = {210, 460};
    int vazizivCountdown = 1000;
    GameMode gameMode = GM_NONE;
    int difficulty = 0;    // 0 hard, 1 medium, 2 easy
    int particlesOn = 1;
};
extern MenuState menu;

// ------------------------------------------------------------------ shell
struct ShellState {
    int inPlay = 0;
    int maxLevel = 0;
    int debugMode = 0;
    std::string packName = "tuk_story";
    std::string musicFolder = "ms0:/MUSIC";
    std::string pilotName;        // at most 199 characters
    int soundFxFlag = -1;         // -1 on, 1 off
    int musicSourceFlag = -1;     // 1 while the MP3 player is the music
    Sound* bgm = nullptr;         // the looping background music, voice 0
    int pass = 0;                 // main-loop passes begun so far (the trace numbers them)
};
extern ShellState shell;
