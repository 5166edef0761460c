// The level world built from a map file, and the loader.
#pragma once

#include <string>

struct Image;

// The codes a grid cell holds. Any other value is drawn as frame 0 and does nothing.
enum CellCode : int {
    CELL_EMPTY = 0,
    CELL_WALL = 1,
    CELL_PLATFORM_LEFT = 2,  // fuel platforms
    CELL_PLATFORM_RIGHT = 3,
    CELL_ENTRY = 4,  // the lander's entry point; empty in play
    CELL_EXIT = 5,
    CELL_ENEMY_HORIZONTAL = 6,  // an enemy starting to the left; empty in play
    CELL_ENEMY_VERTICAL = 7,    // an enemy starting downwards; empty in play
    CELL_EXTRA_LIFE = 8,
    CELL_KEY = 9,
    TAKEN_KEY = 666,  // a key cell once collected (never in a map file)
};

enum EnemyMotion : int { EM_NONE = 0, EM_UP = 1, EM_DOWN = 2, EM_LEFT = 3, EM_RIGHT = 4 };

// An enemy: position and start position in world pixels, and its motion.
struct EnemyRecord {
    float x = 0, y = 0;
    float startX = 0, startY = 0;
    EnemyMotion motion = EM_NONE;
};

constexpr int GRID_CELLS = 100;  // the grid is 100 x 100
constexpr int MAX_ENEMIES = 50;
constexpr int MAX_NAME = 199;  // longest name a map may carry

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
    // The path loadMap read the level from (the fallback map's when the one
    // asked for could not be read).
    std::string mapSource;
    // The level's three images.
    Image* tileSet = nullptr;
    Image* backDrop = nullptr;
    Image* spikeimg = nullptr;

    int& cell(int x, int y) { return tileGrid[x * GRID_CELLS + y]; }
};

extern LevelWorld world;

void loadMap(const std::string& path);
