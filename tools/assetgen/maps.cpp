// The maps of the game folder: the fallback map, kept here as a readable
// picture (one character per cell) and written exactly as the editor writes
// map files; the story pack copied from the repository's levels folder; and
// the five save slots derived from the pack's first level.
#include <cstdio>
#include <filesystem>
#include <fstream>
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
const MapDef kFallback{"data/maps/level_1.map",
                       "Training",
                       "t_moon",
                       "b_stars",
                       "e_star",
                       0.005,
                       1,
                       6,
                       0,
                       0,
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

// The parts of a map file a start-of-level save needs.
struct StoryMap {
    bool ok = false;
    int width = 0, height = 0, timeLimit = 0, entryCol = 0, entryRow = 0, keys = 0;
    double gravity = 0;
};

StoryMap readStoryMap(const std::string& path) {
    StoryMap m;
    std::ifstream in(path, std::ios::binary);
    std::string title, tiles, backdrop, enemy;
    int move = 0, spin = 0, dark = 0;
    if (!(in >> m.width >> m.height >> m.gravity >> title >> tiles >> backdrop >> enemy >> move >>
          spin >> m.timeLimit >> dark))
        return m;
    int entries = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            int c = 0;
            if (!(in >> c)) return m;
            if (c == 4) {
                m.entryCol = x;
                m.entryRow = y;
                ++entries;
            }
            m.keys += c == 9;
        }
    m.ok = entries == 1;
    return m;
}

// A saved game at the very start of the level: the lander at the map's entry
// (placed by the loader's rule), full fuel, easy difficulty, five lives,
// every key still to take.
std::string startSave(const StoryMap& m, int level) {
    const int col = m.entryCol, row = m.entryRow;
    const int scrollX = 32 * col < 305 ? 0 : 210 - 32 * col;
    const int shipX = 32 * col < 305 ? 32 * col + 16 : 226;
    const int scrollY = 32 * row < 172 ? 0 : 135 - 32 * row;
    const int shipY = 32 * row < 172 ? 32 * row + 16 : 147;
    const int angle = m.gravity < 0 ? 180 : 0;
    char buf[512];
    std::snprintf(buf, sizeof buf, "level_%d \n%f %f \n%f %f \n%d %d \n%f %d \n%f %f \n%d %d \n",
                  level, double(scrollX), double(scrollY), double(shipX), double(shipY),
                  m.timeLimit, angle, 100.0, 2, 0.0, 0.0, 5, m.keys);
    return buf;
}

}  // namespace

int writeMapsAndSaves(Output& out, const std::string& storyDir) {
    if (!validMap(kFallback)) {
        std::fprintf(stderr, "assetgen: map %s is malformed\n", kFallback.rel);
        out.ok = false;
    } else if (!writeText(out.full(kFallback.rel), mapText(kFallback))) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", out.full(kFallback.rel).c_str());
        out.ok = false;
    }
    // The story pack is data made in the editor: copied byte for byte,
    // level_1.map, level_2.map, ... up to the first number missing.
    int levels = 0;
    for (int n = 1;; ++n) {
        const std::string src = storyDir + "/level_" + std::to_string(n) + ".map";
        if (storyDir.empty() || !std::filesystem::exists(src)) break;
        const std::string dst = out.full("data/maps/tuk_story/level_" + std::to_string(n) + ".map");
        makeParentDirs(dst);
        std::error_code ec;
        std::filesystem::copy_file(src, dst, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "assetgen: cannot copy %s: %s\n", src.c_str(),
                         ec.message().c_str());
            out.ok = false;
        }
        levels = n;
    }
    // The campaign's pack.ini (its level list and author times) goes with it.
    if (levels > 0) {
        std::error_code ec;
        std::filesystem::copy_file(storyDir + "/pack.ini", out.full("data/maps/tuk_story/pack.ini"),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "assetgen: cannot copy %s/pack.ini: %s\n", storyDir.c_str(),
                         ec.message().c_str());
            out.ok = false;
        }
    }
    if (levels == 0) {
        std::fprintf(stderr, "assetgen: no story maps in \"%s\"\n", storyDir.c_str());
        out.ok = false;
        return 0;
    }
    const StoryMap first = readStoryMap(storyDir + "/level_1.map");
    if (!first.ok) {
        std::fprintf(stderr, "assetgen: %s/level_1.map is malformed\n", storyDir.c_str());
        out.ok = false;
        return levels;
    }
    std::filesystem::create_directories(out.full("data/saves"));
    const std::string save = startSave(first, 1);
    for (int slot = 1; slot <= 5; ++slot) {
        const std::string rel = "data/saves/slot_" + std::to_string(slot) + ".sav";
        if (!writeText(out.full(rel), save)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", out.full(rel).c_str());
            out.ok = false;
        }
    }
    return levels;
}

}  // namespace assetgen
