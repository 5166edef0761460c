// Builds the level world from a map file: header, images, grid, enemies,
// keys and the lander's entry point.
#include <cstdio>
#include <string>
#include <vector>

#include "level/level_world.h"
#include "level/session.h"
#include "level/token_reader.h"
#include "platform/desktop/boxes.h"
#include "platform/kit.h"

LevelWorld world;

namespace {

const char* const kFallbackMap = "data/maps/level_1.map";
// A gravity beyond this would carry the lander out of any representable
// position within a few frames; real maps use a few thousandths.
constexpr float kMaxGravity = 1.0f;
constexpr uint32_t kLevelImageKey = 0xFFFFFF00;  // opaque cyan

void warn(const std::string& path, const std::string& what) {
    std::fprintf(stderr, "loadMap: %s: %s\n", path.c_str(), what.c_str());
}

void readName(TokenReader& in, std::string& name, const char* field, const std::string& path) {
    bool clipped = false;
    in.readWord(name, MAX_NAME, &clipped);
    if (clipped)
        warn(path, std::string(field) + " longer than " + std::to_string(MAX_NAME) +
                       " characters, clipped");
}

// Image names come from the map file; a name must not climb out of its
// asset folder.
bool isSafeAssetName(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Reads a grid size, clipping it to what the level world can hold.
int clipSize(int& size, const char* what, const std::string& path) {
    const int inFile = size;
    if (size > GRID_CELLS) {
        warn(path, std::string(what) + " " + std::to_string(size) + " clipped to " +
                       std::to_string(GRID_CELLS));
        size = GRID_CELLS;
    } else if (size < 0) {
        warn(path, std::string(what) + " " + std::to_string(size) + " clipped to 0");
        size = 0;
    }
    return inFile < 0 ? 0 : inFile;
}

Image* loadLevelImage(const std::string& name, const std::string& imagePath, int line,
                      const char* role, const std::string& mapPath) {
    Image* img = nullptr;
    if (isSafeAssetName(name))
        img = gfxLoadImage(imagePath, PF_5551);
    else
        warn(mapPath, std::string("image name \"") + name + "\" leaves its folder, refused");
    if (!img) fatalBox("main", line, role);
    return img;
}

void placeEntry(int x, int y) {
    if (32 * x < 305) {
        world.entryScrollX = 0;
        world.entryShipX = 32 * x + 16;
    } else {
        world.entryScrollX = 210 - 32 * x;
        world.entryShipX = 226;
    }
    if (32 * y < 172) {
        world.entryScrollY = 0;
        world.entryShipY = 32 * y + 16;
    } else {
        // 147, not the 151 at which the tile's centre then lies: deliberate,
        // levels are built around it.
        world.entryScrollY = 135 - 32 * y;
        world.entryShipY = 147;
    }
}

}  // namespace

void loadMap(const std::string& path) {
    world.keysTotal = 0;

    std::vector<uint8_t> bytes;
    std::string source = path;
    if (!sysReadFile(path, bytes, FileKind::Map)) {
        source = kFallbackMap;
        if (!sysReadFile(source, bytes, FileKind::Map)) {
            fatalBox("main", __LINE__, "level");  // ends the run
            return;
        }
    }
    world.mapSource = source;
    TokenReader in(std::move(bytes));

    in.readInt(world.gridWidth);
    in.readInt(world.gridHeight);
    in.readFloat(world.gravity);
    if (world.gravity > kMaxGravity || world.gravity < -kMaxGravity) {
        const float clamped = world.gravity > 0 ? kMaxGravity : -kMaxGravity;
        warn(source,
             "gravity " + std::to_string(world.gravity) + " clamped to " + std::to_string(clamped));
        world.gravity = clamped;
    }
    readName(in, world.levelTitle, "title", source);
    readName(in, world.tileSetName, "tile set name", source);
    readName(in, world.backgroundName, "background name", source);
    readName(in, world.enemyImageName, "enemy image name", source);
    in.readInt(world.enemiesMoveOffScreen);
    in.readInt(world.enemySpin);
    in.readInt(world.timeLimit);
    in.readInt(world.darkness);
    world.mapDarkness = world.darkness;
    world.timeLeft = world.timeLimit;

    // The file's own size decides how its grid tokens are laid out; only the
    // part that fits the world is kept.
    const int fileWidth = clipSize(world.gridWidth, "width", source);
    const int fileHeight = clipSize(world.gridHeight, "height", source);

    const std::string tilePath = "data/tiles/" + world.tileSetName + ".png";
    const std::string backPath = "data/backgrounds/" + world.backgroundName + ".png";
    const std::string enemyPath = "data/sprites/enemies/" + world.enemyImageName + ".png";

    if (session.debugMode == 1) {
        debugBox("loadMap", __LINE__, "main", "Map Tiles: " + tilePath);
        debugBox("loadMap", __LINE__, "main", "Map Background: " + backPath);
        debugBox("loadMap", __LINE__, "main", "Map Enemy: " + enemyPath);
    }

    for (Image* img : {world.tileSet, world.backDrop, world.spikeimg})
        if (img) gfxDeleteImage(img);
    world.tileSet = world.backDrop = world.spikeimg = nullptr;

    gfxSetTransparentColor(kLevelImageKey);
    world.tileSet = loadLevelImage(world.tileSetName, tilePath, __LINE__, "tileSet", source);
    world.backDrop = loadLevelImage(world.backgroundName, backPath, __LINE__, "backDrop", source);
    world.spikeimg = loadLevelImage(world.enemyImageName, enemyPath, __LINE__, "spikeimg", source);
    gfxDisableTransparentColor();

    if (world.spikeimg) {
        world.spikeimg->pivotX = world.spikeimg->width / 2;
        world.spikeimg->pivotY = world.spikeimg->height / 2;
    }
    if (world.tileSet) {
        world.tileSet->frameWidth = 32;
        world.tileSet->frameHeight = 32;
    }

    bool gridEnded = false;
    // A file of width 0 holds no cells, however many rows it claims.
    for (int y = 0; y < fileHeight && fileWidth > 0 && !gridEnded; ++y) {
        for (int x = 0; x < fileWidth; ++x) {
            const bool inside = x < world.gridWidth && y < world.gridHeight;
            int scratch = 0;
            int& cell = inside ? world.cell(x, y) : scratch;
            // A token that does not convert leaves the cell as it was.
            if (in.readInt(cell) == TokenReader::End) {
                gridEnded = true;
                break;
            }
        }
    }

    // Every cell of the new size acts, read or not: a cell a short file did
    // not reach still holds the previous level's code, and a key there that
    // went uncounted would drive keysLeft below zero when taken.
    int enemies = 0;
    bool enemiesClipped = false;
    for (int y = 0; y < world.gridHeight; ++y) {
        for (int x = 0; x < world.gridWidth; ++x) {
            const int code = world.cell(x, y);
            switch (code) {
            case CELL_ENTRY: placeEntry(x, y); break;
            case CELL_ENEMY_HORIZONTAL:
            case CELL_ENEMY_VERTICAL:
                if (enemies == MAX_ENEMIES) {
                    enemiesClipped = true;
                    break;
                }
                world.enemyTable[enemies].startX = (float)(32 * x + 16);
                world.enemyTable[enemies].startY = (float)(32 * y + 16);
                world.enemyTable[enemies].motion =
                    code == CELL_ENEMY_HORIZONTAL ? EM_LEFT : EM_DOWN;
                ++enemies;
                break;
            case CELL_KEY: ++world.keysTotal; break;
            default: break;
            }
        }
    }
    if (enemiesClipped)
        warn(source, "more than " + std::to_string(MAX_ENEMIES) + " enemies, the rest ignored");

    world.checkpointScrollX = world.entryScrollX;
    world.checkpointScrollY = world.entryScrollY;
    world.checkpointTime = world.timeLimit;
    world.enemyCount = enemies;
    world.checkpointShipX = world.entryShipX;
    world.checkpointShipY = world.entryShipY;
    world.keysLeft = world.keysTotal;
}
