// Main menu, difficulty choice, options and map choice.
#pragma once

struct MenuState {
    int menuScreen = 4;    // 2 map choice, 3 options, 4 main menu, 5 difficulty
    int menuCursor = 1;
    int menuItemCount = 5;
    int selectedAlpha = 0;
    int unselectedAlpha = 0;
    int fadeStep = 5;
    int starX[2] = {210, 460};
    int vazizivCountdown = 1000;
    int gameMode = 0;      // 1 map pack, 2 single map, 100 quit request
    int difficulty = 0;    // 0 hard, 1 medium, 2 easy
    int particlesOn = 1;
};
extern MenuState menu;

int menuFrame();
// The options screen's "BackGround Music" switch.
void menuToggleMusicSource();
