// The maps of the game folder, kept here as readable pictures (one character
// per cell), written exactly as the editor writes map files, and the five
// save slots derived from the first level of the starter pack.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets.h"

namespace assetgen {

namespace {

// Cell characters and the tile codes they stand for.
//   .  0 empty          #  1 wall            [  2 fuel platform, left half
//   ]  3 right half     S  4 entry           X  5 exit
//   h  6 enemy moving horizontally           v  7 enemy moving vertically
//   +  8 extra life     k  9 key
int codeOf(char ch) {
    switch (ch) {
        case '#': return 1;
        case '[': return 2;
        case ']': return 3;
        case 'S': return 4;
        case 'X': return 5;
        case 'h': return 6;
        case 'v': return 7;
        case '+': return 8;
        case 'k': return 9;
        default: return 0;
    }
}

struct MapDef {
    const char* rel;
    const char* title;  // one word: the game reads names as single tokens
    const char* tiles;
    const char* backdrop;
    const char* enemy;
    double gravity;
    int moveOffScreen, spin;
    int timeLimit, darkness;
    std::vector<std::string> rows;
};

// Fallback map, used whenever a map file cannot be opened.
const MapDef kFallback{
    "data/maps/level_1.map", "Training", "t_moon", "b_stars", "e_star", 0.005, 1, 6, 0, 0,
    {
        "################",
        "#..............#",
        "#..............#",
        "#..S...........#",
        "#..[]..........#",
        "#####..........#",
        "#..............#",
        "#.........k....#",
        "#..............#",
        "#....#####.....#",
        "#..............#",
        "#..............#",
        "#..X.......[]..#",
        "################",
    }};

// Starter pack, level 1: open caves, gentle gravity, two keys.
const MapDef kLevel1{
    "data/maps/tuk_story/level_1.map", "First_Flight", "t_cave", "b_cave", "e_rock", 0.006, 1, 6, 0, 0,
    {
        "##########################",
        "#.........###............#",
        "#.........###........k...#",
        "#..S.....................#",
        "#..[]....................#",
        "######...................#",
        "######.......#######.....#",
        "#............#######.....#",
        "#..+.........#######.....#",
        "#............#######.....#",
        "#######..................#",
        "#........................#",
        "#.k......................#",
        "#...........#####.[]..X..#",
        "##########################",
    }};

// Level 2: a dark zigzag descent with a refuelling ledge half way.
const MapDef kLevel2{
    "data/maps/tuk_story/level_2.map", "Dark_Descent", "t_cave", "b_cave", "e_rock", 0.008, 1, 6, 0, 200,
    {
        "####################",
        "#..................#",
        "#..................#",
        "#..S...............#",
        "#..[]..............#",
        "############.......#",
        "#k.................#",
        "#..................#",
        "#..................#",
        "#.......############",
        "#..................#",
        "#..................#",
        "#..............+...#",
        "########.......[]..#",
        "#............#######",
        "#..................#",
        "#.k................#",
        "#..................#",
        "#####.......########",
        "#..................#",
        "#..................#",
        "#..............k...#",
        "##########.........#",
        "#..................#",
        "#..................#",
        "#..X...........[]..#",
        "####################",
    }};

// Level 3: patrols. A horizontal patrol guards the key chamber (cross its
// row between passes), a vertical one sweeps across the corridor to the exit,
// and a third keeps the optional extra life in the lower-left pocket.
const MapDef kLevel3{
    "data/maps/tuk_story/level_3.map", "Star_Patrol", "t_moon", "b_stars", "e_star", 0.010, 1, 6, 300, 0,
    {
        "##################################",
        "#..........#.............#########",
        "#..........#.......k.....#########",
        "#..S.......#.............##.######",
        "#..[]......#.............##.######",
        "#######....#..h..........##v######",
        "#................................#",
        "#................................#",
        "#................................#",
        "#.........####...........##.#....#",
        "#.........####...........##.#....#",
        "######....####...........####....#",
        "#.........####...........####....#",
        "#+....h...####...........####....#",
        "#.........####...........####....#",
        "#.........####..[]...k...####..X.#",
        "##################################",
    }};

std::string mapText(const MapDef& m) {
    const int h = int(m.rows.size()), w = int(m.rows[0].size());
    char line[64];
    std::string s;
    std::snprintf(line, sizeof line, "%d %d\r\n", w, h);
    s += line;
    std::snprintf(line, sizeof line, "%.4f\r\n", m.gravity);
    s += line;
    s += std::string(m.title) + "\r\n" + m.tiles + "\r\n" + m.backdrop + "\r\n" + m.enemy + "\r\n";
    std::snprintf(line, sizeof line, "%d %d\r\n%d %d\r\n", m.moveOffScreen, m.spin, m.timeLimit,
                  m.darkness);
    s += line;
    for (const std::string& row : m.rows) {
        for (char ch : row) s += std::to_string(codeOf(ch)) + " ";
        s += "\r\n";
    }
    return s;
}

bool writeText(const std::string& path, const std::string& text) {
    makeParentDirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

bool validMap(const MapDef& m) {
    const size_t w = m.rows.empty() ? 0 : m.rows[0].size();
    int entries = 0;
    for (const std::string& row : m.rows) {
        if (row.size() != w) return false;
        for (char ch : row) entries += ch == 'S';
    }
    return w >= 10 && w <= 100 && m.rows.size() >= 10 && m.rows.size() <= 100 && entries == 1;
}

// A saved game at the very start of the level: the lander at the map's entry
// (placed by the loader's rule), full fuel, easy difficulty, five lives,
// every key still to take.
std::string startSave(const MapDef& m, int level) {
    int col = 0, row = 0, keys = 0;
    for (size_t y = 0; y < m.rows.size(); ++y)
        for (size_t x = 0; x < m.rows[y].size(); ++x) {
            if (m.rows[y][x] == 'S') {
                col = int(x);
                row = int(y);
            }
            keys += m.rows[y][x] == 'k';
        }
    const int scrollX = 32 * col < 305 ? 0 : 210 - 32 * col;
    const int shipX = 32 * col < 305 ? 32 * col + 16 : 226;
    const int scrollY = 32 * row < 172 ? 0 : 135 - 32 * row;
    const int shipY = 32 * row < 172 ? 32 * row + 16 : 147;
    const int angle = m.gravity < 0 ? 180 : 0;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "level_%d \n%f %f \n%f %f \n%d %d \n%f %d \n%f %f \n%d %d \n", level,
                  double(scrollX), double(scrollY), double(shipX), double(shipY), m.timeLimit,
                  angle, 100.0, 2, 0.0, 0.0, 5, keys);
    return buf;
}

}  // namespace

void writeMapsAndSaves(Output& out) {
    for (const MapDef* m : {&kFallback, &kLevel1, &kLevel2, &kLevel3}) {
        if (!validMap(*m)) {
            std::fprintf(stderr, "assetgen: map %s is malformed\n", m->rel);
            out.ok = false;
            continue;
        }
        if (!writeText(out.full(m->rel), mapText(*m))) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", out.full(m->rel).c_str());
            out.ok = false;
        }
    }
    std::filesystem::create_directories(out.full("data/saves"));
    const std::string save = startSave(kLevel1, 1);
    for (int slot = 1; slot <= 5; ++slot) {
        const std::string rel = "data/saves/slot_" + std::to_string(slot) + ".sav";
        if (!writeText(out.full(rel), save)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", out.full(rel).c_str());
            out.ok = false;
        }
    }
}

}  // namespace assetgen
