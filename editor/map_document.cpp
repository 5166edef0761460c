/*
 * Holds the editor's map document and the small operations on it: start-up values, copying the
 * non-grid properties to and from the MapProperties the dialog edits, bounds-checked cell access,
 * grid filling, and the name and marker colour of tile codes 0 to 9. Each function takes the
 * document by reference, so tests can pass their own instead of mapDoc.
 */
#include "map_document.h"

MapDocument mapDoc;

// Assigns the same values as MapDocument's member initializers, so a used document's properties
// and palette choice end up as a fresh one's; painting is not reset.
void ApplyStartupDefaults(MapDocument& doc) {
    doc.mapWidth = 16;
    doc.mapHeight = 12;
    doc.mapGravity = 10;
    doc.mapTitle = "Untitled";
    doc.mapTileset = "t_moon";
    doc.mapBackground = "b_stars";
    doc.mapEnemyImage = "e_star";
    doc.mapTimeLimit = 0;
    doc.mapDarkness = 0;
    doc.mapMoveOffScreen = 1;
    doc.mapEnemyRotation = 6;
    doc.currentTile = 1;
}

// Copies the eleven non-grid properties; ApplyProperties copies them back, so
// ApplyProperties(PropertiesOf(d), d) changes nothing. currentTile and painting are in neither
// direction.
MapProperties PropertiesOf(const MapDocument& doc) {
    MapProperties p;
    p.width = doc.mapWidth;
    p.height = doc.mapHeight;
    p.gravity = doc.mapGravity;
    p.title = doc.mapTitle;
    p.tileset = doc.mapTileset;
    p.background = doc.mapBackground;
    p.enemyImage = doc.mapEnemyImage;
    p.moveOffScreen = doc.mapMoveOffScreen;
    p.enemyRotation = doc.mapEnemyRotation;
    p.timeLimit = doc.mapTimeLimit;
    p.darkness = doc.mapDarkness;
    return p;
}

void ApplyProperties(const MapProperties& p, MapDocument& doc) {
    doc.mapWidth = p.width;
    doc.mapHeight = p.height;
    doc.mapGravity = p.gravity;
    doc.mapTitle = p.title;
    doc.mapTileset = p.tileset;
    doc.mapBackground = p.background;
    doc.mapEnemyImage = p.enemyImage;
    doc.mapMoveOffScreen = p.moveOffScreen;
    doc.mapEnemyRotation = p.enemyRotation;
    doc.mapTimeLimit = p.timeLimit;
    doc.mapDarkness = p.darkness;
}

// Bounds are inclusive, 0 to 100, so index 100 is inside even where FillMapGrid leaves it alone.
bool InGrid(int x, int y) { return x >= 0 && y >= 0 && x <= kGridMaxIndex && y <= kGridMaxIndex; }

int16_t GetTile(int x, int y, const MapDocument& doc) { return InGrid(x, y) ? doc.mapTiles[x][y] : int16_t{0}; }

bool SetTile(int x, int y, int code, MapDocument& doc) {
    if (!InGrid(x, y)) return false;
    doc.mapTiles[x][y] = static_cast<int16_t>(code);
    return true;
}

void FillMapGrid(int code, MapDocument& doc) {
    // Stops at 99 on purpose: row and column 100 keep whatever they hold.
    for (int x = 0; x < kMaxMapSize; ++x)
        for (int y = 0; y < kMaxMapSize; ++y) doc.mapTiles[x][y] = static_cast<int16_t>(code);
}

std::string TileName(int code) {
    static const char* const names[10] = {
        "Empty Space", "Solid Wall",         "Fuel Platform (Left)", "Fuel Platform (Right)", "Player Entry",
        "Player Exit", "Enemy (Horizontal)", "Enemy (Vertical)",     "Player Extra Life",     "Player Exit Key",
    };
    if (code < 0 || code > 9) return "Unknown";
    return names[code];
}

std::string HoverText(int x, int y, const MapDocument& doc) {
    // For cell (3, 4) holding 1 this gives " (3, 4) Solid Wall "; a position outside the grid
    // reads as code 0, Empty Space.
    return " (" + std::to_string(x) + ", " + std::to_string(y) + ") " + TileName(GetTile(x, y, doc)) + " ";
}

bool MarkerColour(int code, MarkerRgb& out) {
    static const MarkerRgb colours[10] = {
        {0, 0, 0},   {154, 154, 166}, {255, 255, 0}, {255, 255, 0}, {0, 255, 0},
        {255, 0, 0}, {255, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    // Code 0 also gets a colour, black, and returns true; only codes outside 0..9 return false and
    // leave out unchanged.
    if (code < 0 || code > 9) return false;
    out = colours[code];
    return true;
}
