// The state of the game session that every layer above the level world reads:
// the progression through screens and levels, and a view of what the shell
// has chosen and configured (the game mode, the difficulty, the pack, the
// pilot, the music). The shell fills the view and is its one writer; the
// levels and play read it, and ask for screen changes through requestAction.
#pragma once

#include <map>
#include <string>
#include <vector>

struct Sound;

// ------------------------------------------------------------ progression
enum GameStateValue : int { GS_FADE_OUT = 100, GS_FADE_IN = 101, GS_STEADY = 102 };

// What a screen change carries out once the screen is covered. GA_NONE and any
// value not named here only fade.
enum GameAction : int {
    GA_NONE = 0,
    GA_MAP_CHOICE = 2,  // the map browser of a single-map game
    GA_OPTIONS = 3,
    GA_MAIN_MENU = 4,
    GA_DIFFICULTY = 5,
    GA_START_LEVEL = 6,
    GA_LIFE_LOST = 7,
    GA_LEVEL_COMPLETE = 8,  // the only change that fades through white
    GA_BACK_TO_MENU = 9,
    GA_NAME_ENTRY = 10,
    GA_LOAD_GAME = 11,
    GA_START_UP = 101,  // pending at program start: the first fade-in carries out nothing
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

// --------------------------------------------------------- the shell's view
// GM_QUIT is the pause menu's request to leave the game for the main menu.
enum GameMode : int { GM_NONE = 0, GM_MAP_PACK = 1, GM_SINGLE_MAP = 2, GM_QUIT = 100 };

// What the levels and play need of the shell's state. The shell writes it as
// shellSession, declared in shell/shell_state.h, which the levels and play
// cannot include; to them it is read-only.
struct SessionView {
    GameMode gameMode = GM_NONE;
    int difficulty = 0;  // 0 hard, 1 medium, 2 easy
    int debugMode = 0;   // gam.cfg's "Debug"
    int maxLevel = 0;    // gam.cfg's "Maps": the pack's last level
    std::string packName = "tuk_story";
    // The pack chosen with --pack or in the pack chooser. Until one is, the
    // campaign is played as it always was: "data/maps/" + packName +
    // "/level_N.map", maxLevel from gam.cfg and the game's bonus pictures.
    std::string packDir;                     // its folder as file calls name it
    std::vector<std::string> packLevels;     // level N is packLevels[N - 1]
    std::map<int, std::string> packBonus;    // pictures before levels (paths)
    std::map<int, int> packTargets;          // author times of its levels (passes)
    bool packOwnBonus = false;               // true: packBonus replaces the game's
    std::string saveFolder = "data/saves/";  // where its saves and autosave go
    std::string pilotName;                   // at most 199 characters
    int musicSourceFlag = -1;                // 1 while the MP3 player is the music, -1 otherwise
    Sound* bgm = nullptr;                    // the looping background music, voice 0
};
extern const SessionView& session;

// The map file of level N of the pack in play. A level the pack does not
// have names a file that does not exist, so loading it plays the fallback map.
std::string packLevelPath(int level);
