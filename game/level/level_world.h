// The level world built from a map file, and the loader.
#pragma once

#include <string>

struct Image;

// An enemy: position and start position in world pixels, and its motion
// (1 up, 2 down, 3 left, 4 right).
struct EnemyRecord {
    float x = 0, y = 0;
    float startX = 0, startY = 0;
    int motion = 0;
};

constexpr int GRID_CELLS = 100;     // the grid is 100 x 100
constexpr int MAX_ENEMIES = 50;
constexpr int MAX_NAME = 199;       // longest name a map may carry
constexpr int TAKEN_KEY = 666;      // a key cell once collected

struct LevelWorld {
    int tileGrid[GRID_CELLS * GRID_CELLS] = {};  // cell (x, y) at x * 100 + y
    int gridWidth = 0, gridHeight = 0;
    float gravity = 0;
    std::string levelTitle, tileSetName, backgroundName, enemyImageName;
    int enemiesMoveOffScreen = 0;
    int enemySpin = 0;
    int timeLimit = 0;
    int mapDarkness = 0;
    int darkness = 0;
    int timeLeft = 0;
    int keysTotal = 0, keysLeft = 0;
    EnemyRecord enemyTable[MAX_ENEMIES];
    int enemyCount = 0;
    int checkpointScrollX = 0, checkpointScrollY = 0;
    int checkpointShipX = 0, checkpointShipY = 0;
    int checkpointTime = 0;
    // Entry values of the last entry cell read; kept when a map has none.
    int entryScrollX = 0, entryScrollY = 0;
    int entryShipX = 0, entryShipY = 0;
    // The level's three images.
    Image* tileSet = nullptr;
    Image* backDrop = nullptr;
    Image* spikeimg = nullptr;

    int& cell(int x, int y) { return tileGrid[x * GRID_CELLS + y]; }
};

extern LevelWorld world;

void loadMap(const std::string& path);
