// The editor's single map document: the grid of tile codes and the level
// properties that a map file carries, plus the two pieces of pointer state
// the canvas shares with the menus. Plain C++ so it can be tested without Qt.
#pragma once

#include <cstdint>
#include <string>

// The grid is fixed at 101 x 101 cells (indices 0..100). Resizing the map only
// changes which top-left part is shown and saved; hidden cells keep their codes.
constexpr int kGridCells = 101;
constexpr int kGridMaxIndex = kGridCells - 1;
// Largest map the Properties dialog and the loader allow, in tiles.
constexpr int kMaxMapSize = 100;
constexpr int kMinLoadedMapSize = 1;

struct MapDocument {
    int16_t mapTiles[kGridCells][kGridCells] = {};  // [x][y], x = column, y = row
    int16_t mapWidth = 16;
    int16_t mapHeight = 12;
    int16_t mapGravity = 10;  // thousandths of the file's gravity number
    std::string mapTitle = "Untitled";
    std::string mapTileset = "t_moon";
    std::string mapBackground = "b_stars";
    std::string mapEnemyImage = "e_star";
    int16_t mapMoveOffScreen = 1;
    int16_t mapEnemyRotation = 6;
    int16_t mapTimeLimit = 0;
    int16_t mapDarkness = 0;
    int16_t currentTile = 1;  // palette choice the mouse paints
    bool painting = false;    // left button held on the canvas
};

// Every field of the document but the grid: what the Properties dialog
// shows and returns.
struct MapProperties {
    int16_t width = 16, height = 12, gravity = 10;
    std::string title = "Untitled", tileset = "t_moon", background = "b_stars", enemyImage = "e_star";
    int16_t moveOffScreen = 1, enemyRotation = 6, timeLimit = 0, darkness = 0;
    bool operator==(const MapProperties&) const = default;
};
MapProperties PropertiesOf(const MapDocument& doc);
void ApplyProperties(const MapProperties& p, MapDocument& doc);

// The one document of the running editor. Tests reset it with `mapDoc = {}`.
extern MapDocument mapDoc;

// Start-up values of every property and of the palette choice. The grid is
// left alone: the document is created with all cells 0.
void ApplyStartupDefaults(MapDocument& doc = mapDoc);

bool InGrid(int x, int y);
// Code of cell (x, y), or 0 for a position outside the grid.
int16_t GetTile(int x, int y, const MapDocument& doc = mapDoc);
// Stores a code; returns false (and changes nothing) outside the grid.
bool SetTile(int x, int y, int code, MapDocument& doc = mapDoc);

// The grid part of FillMap: cells 0..99 in both directions. The cells of
// index 100 are deliberately left as they are.
void FillMapGrid(int code, MapDocument& doc = mapDoc);

// Name of a tile code as the palette and the hover text use it; "Unknown"
// for any other code.
std::string TileName(int code);

// The canvas caption while the mouse hovers over cell (x, y) with no button:
// " (x, y) Name ".
std::string HoverText(int x, int y, const MapDocument& doc = mapDoc);

struct MarkerRgb {
    uint8_t r, g, b;
};
// Marker colour of a tile code; false for codes that have no marker. Walls
// are a light steel grey so they never look like the dark grey grid lines.
bool MarkerColour(int code, MarkerRgb& out);
