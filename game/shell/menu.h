// Main menu, difficulty choice, options and map choice.
#pragma once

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

int menuFrame();
// The options screen's "BackGround Music" switch.
void menuToggleMusicSource();
