/*
 * Pause menu state that persists between its once-per-frame calls.
 */
#pragma once
struct PauseMenuState {
    int cursor = 1;
    int itemCount = 4;
    int highlightAlpha = 0;
    int dimAlpha = 0;
};
extern PauseMenuState pauseMenu;
void pause_menu();
