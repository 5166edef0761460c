// The shell's own state (the menus, where the loop is, the pass count), the
// session view it fills for the levels and play, and its spine: start-up,
// the main loop and shutdown.
#pragma once

#include <string>

#include "level/session.h"

struct Sound;

// ------------------------------------------------------------------ menus
enum MenuScreen : int { MS_MAP_CHOICE = 2, MS_OPTIONS = 3, MS_MAIN = 4, MS_DIFFICULTY = 5 };

struct MenuState {
    MenuScreen menuScreen = MS_MAIN;
    int menuCursor = 1;
    int menuItemCount = 5;
    int selectedAlpha = 0;
    int unselectedAlpha = 0;
    int fadeStep = 5;
    int starX[2] = {210, 460};
    int vazizivCountdown = 1000;
};
extern MenuState menu;

// ------------------------------------------------------------------ shell
struct ShellState {
    int inPlay = 0;
    std::string musicFolder = "ms0:/MUSIC";
    int pass = 0;  // main-loop passes begun so far (the trace numbers them)
};
extern ShellState shell;

// The session view of level/session.h, writable: the shell is its one writer.
extern SessionView shellSession;

// ------------------------------------------------------------------ spine
// Start-up, the main loop and shutdown. Returns the process status.
int gameMain();
void startup();
void mainLoopPass();
// The background music's end handler: restarts it and keeps the voice.
int musicLoopHandler(Sound* s, int voice);
