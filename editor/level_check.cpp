/*
 * Scans the shown map, clamped to the grid, for entries (4), exits (5), enemies (6, 7) and pickups
 * (8, 9), and CheckLevel turns what it finds into LevelProblem entries in a fixed order.
 * Reachability is a flood from the last entry through the cells Passable allows. An exit counts as
 * reached when a side neighbour is reached. Names are checked for being one word and, when a game
 * folder is given, for existing PNG files. StartViewOf decides which items sit under the flight
 * display.
 */
#include "level_check.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string At(Cell c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// An empty name counts as not one word. Only the six ASCII white-space characters are treated as
// blanks.
bool OneWord(const std::string& name) {
    if (name.empty()) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    });
}

}  // namespace

// Only codes 1, 2, 3 and 5 block. Every other code, including 0, the entry and enemies, is
// passable.
bool Passable(int code) { return code != 1 && code != 2 && code != 3 && code != 5; }

std::vector<char> ReachableFrom(const MapDocument& doc, Cell start) {
    std::vector<char> reached(static_cast<std::size_t>(kGridCells * kGridCells), 0);
    const int w = std::clamp<int>(doc.mapWidth, 0, kGridCells);
    const int h = std::clamp<int>(doc.mapHeight, 0, kGridCells);
    auto inside = [&](Cell c) { return c.x >= 0 && c.y >= 0 && c.x < w && c.y < h; };
    auto flag = [&](Cell c) -> char& { return reached[static_cast<std::size_t>(c.x * kGridCells + c.y)]; };
    // An off-map or blocked start returns the all-zero grid.
    if (!inside(start) || !Passable(doc.mapTiles[start.x][start.y])) return reached;
    std::vector<Cell> todo{start};
    // Flags are set when a cell is pushed, so each cell is expanded at most once.
    flag(start) = 1;
    while (!todo.empty()) {
        const Cell c = todo.back();
        todo.pop_back();
        for (Cell n : {Cell{c.x + 1, c.y}, Cell{c.x - 1, c.y}, Cell{c.x, c.y + 1}, Cell{c.x, c.y - 1}}) {
            if (!inside(n) || flag(n) || !Passable(doc.mapTiles[n.x][n.y])) continue;
            flag(n) = 1;
            todo.push_back(n);
        }
    }
    return reached;
}

// Each code-4 cell overwrites out, so the last one in reading order wins. out is left untouched
// when there is none.
bool GameEntry(const MapDocument& doc, Cell& out) {
    bool found = false;
    const int w = std::clamp<int>(doc.mapWidth, 0, kGridCells);
    const int h = std::clamp<int>(doc.mapHeight, 0, kGridCells);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (doc.mapTiles[x][y] == 4) {
                out = {x, y};
                found = true;
            }
    return found;
}

StartView StartViewOf(Cell entry) {
    // The game centres an entry far from the map's top-left corner: from
    // column 10 the view puts it at screen x 226, from row 6 at screen y 151.
    StartView v;
    // For example, entry (12, 3): 384 >= 305 gives scrollX -174, so the entry's left edge is drawn
    // at 210, while 96 < 172 leaves scrollY at 0. Column 9 (288) and row 5 (160) stay unscrolled.
    if (32 * entry.x >= 305) v.scrollX = 210 - 32 * entry.x;
    if (32 * entry.y >= 172) v.scrollY = 135 - 32 * entry.y;
    return v;
}

std::vector<Cell> UnderFlightDisplay(const MapDocument& doc, Cell entry) {
    constexpr int kScreenWidth = 480, kTile = 32;
    const StartView v = StartViewOf(entry);
    const int w = std::clamp<int>(doc.mapWidth, 0, kGridCells);
    const int h = std::clamp<int>(doc.mapHeight, 0, kGridCells);
    std::vector<Cell> hidden;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int code = doc.mapTiles[x][y];
            const bool item = code == 2 || code == 3 || (code >= 6 && code <= 9);
            const int left = kTile * x + v.scrollX, top = kTile * y + v.scrollY;
            // A cell counts when its 32-pixel square overlaps the strip 480 wide and
            // kFlightDisplayHeight tall. With no scroll, rows 0 and 1 (tops 0 and 32) count, and
            // row 2 (top 64) does not.
            if (item && left < kScreenWidth && left + kTile > 0 && top < kFlightDisplayHeight && top + kTile > 0)
                hidden.push_back({x, y});
        }
    }
    return hidden;
}

std::vector<std::string> NamesNotOneWord(const MapProperties& p) {
    std::vector<std::string> bad;
    if (!OneWord(p.title)) bad.push_back("title");
    if (!OneWord(p.tileset)) bad.push_back("tile set");
    if (!OneWord(p.background)) bad.push_back("background");
    if (!OneWord(p.enemyImage)) bad.push_back("enemy image");
    return bad;
}

std::vector<LevelProblem> CheckLevel(const MapDocument& doc, const std::string& gameDir) {
    using Kind = LevelProblem::Kind;
    std::vector<LevelProblem> problems;
    const int w = std::clamp<int>(doc.mapWidth, 0, kGridCells);
    const int h = std::clamp<int>(doc.mapHeight, 0, kGridCells);

    // A single pass collects each kind of cell in reading order, so entries.back() matches
    // GameEntry.
    std::vector<Cell> entries, exits, pickups, enemies;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            switch (doc.mapTiles[x][y]) {
            case 4: entries.push_back({x, y}); break;
            case 5: exits.push_back({x, y}); break;
            case 6:
            case 7: enemies.push_back({x, y}); break;
            case 8:
            case 9: pickups.push_back({x, y}); break;
            default: break;
            }
        }
    }

    if (entries.empty()) {
        problems.push_back(
            {Kind::NoEntry, "There is no entry (4 - Player Entry): the lander has nowhere to start.", {}});
    } else if (entries.size() > 1) {
        // All entries go into cells, so each of them can be marked.
        problems.push_back({Kind::ManyEntries,
                            "There are " + std::to_string(entries.size()) +
                                " entries; the game starts at the last one, " + At(entries.back()) + ".",
                            entries});
    }
    if (exits.empty())
        problems.push_back({Kind::NoExit, "There is no exit (5 - Player Exit): the level cannot be finished.", {}});

    // The reachability checks need an entry, and they flood from the last one.
    if (!entries.empty()) {
        const Cell start = entries.back();
        const std::vector<char> reached = ReachableFrom(doc, start);
        auto isReached = [&](Cell c) { return reached[static_cast<std::size_t>(c.x * kGridCells + c.y)] != 0; };
        for (Cell c : pickups) {
            if (isReached(c)) continue;
            // Pickups are codes 8 and 9 only.
            const char* what = doc.mapTiles[c.x][c.y] == 9 ? "The key" : "The extra life";
            problems.push_back(
                {Kind::Unreachable, std::string(what) + " at " + At(c) + " cannot be reached from the entry.", {c}});
        }
        // The exit itself is not passable, so the flood never flags it. That is why its neighbours
        // are tested instead.
        for (Cell c : exits) {
            // The exit is touched, not entered: a reached neighbour is enough.
            bool touched = false;
            for (Cell n : {Cell{c.x + 1, c.y}, Cell{c.x - 1, c.y}, Cell{c.x, c.y + 1}, Cell{c.x, c.y - 1}})
                if (n.x >= 0 && n.y >= 0 && n.x < w && n.y < h && isReached(n)) touched = true;
            if (!touched)
                problems.push_back(
                    {Kind::Unreachable, "The exit at " + At(c) + " cannot be reached from the entry.", {c}});
        }
    }

    if (static_cast<int>(enemies.size()) > kMaxEnemies) {
        problems.push_back({Kind::TooManyEnemies,
                            "There are " + std::to_string(enemies.size()) + " enemies; the game keeps at most " +
                                std::to_string(kMaxEnemies) + ".",
                            {}});
    }

    const MapProperties props = PropertiesOf(doc);
    for (const std::string& which : NamesNotOneWord(props)) {
        problems.push_back({Kind::NameNotOneWord,
                            "The " + which + " name is empty or holds a blank; the game reads each name as one word.",
                            {}});
    }

    // A name that failed the one-word check is still looked up here, so it can also add an
    // ImageMissing problem.
    if (!gameDir.empty()) {
        namespace fs = std::filesystem;
        // The entries hold references into props, which outlives the loop.
        const struct {
            const char* what;
            const std::string& name;
            const char* folder;
        } images[] = {
            {"tile set", props.tileset, "data/tiles"},
            {"background", props.background, "data/backgrounds"},
            {"enemy picture", props.enemyImage, "data/sprites/enemies"},
        };
        for (const auto& image : images) {
            const std::string rel = std::string(image.folder) + "/" + image.name + ".png";
            // The error_code overload makes a filesystem error count as missing rather than throw.
            std::error_code ec;
            if (!fs::is_regular_file(fs::path(gameDir) / rel, ec)) {
                problems.push_back({Kind::ImageMissing,
                                    "The " + std::string(image.what) + " \"" + image.name +
                                        "\" is not in the game folder (" + rel + ").",
                                    {}});
            }
        }
    }

    // size() counts bytes, so a character taking several bytes counts more than once.
    if (static_cast<int>(props.title.size()) > kMaxTitleLength) {
        problems.push_back({Kind::TitleTooLong,
                            "The title \"" + props.title + "\" has " + std::to_string(props.title.size()) +
                                " characters; the flight display shows " + std::to_string(kMaxTitleLength) + ".",
                            {}});
    }

    if (!entries.empty()) {
        for (Cell c : UnderFlightDisplay(doc, entries.back())) {
            const int code = doc.mapTiles[c.x][c.y];
            // The label follows the codes UnderFlightDisplay accepts: 9 key, 8 extra life, 2 and 3
            // fuel platform, 6 and 7 enemy.
            const char* what = code == 9   ? "The key"
                               : code == 8 ? "The extra life"
                               : code <= 3 ? "The fuel platform"
                                           : "The enemy";
            problems.push_back(
                {Kind::UnderFlightDisplay,
                 std::string(what) + " at " + At(c) + " is under the flight display when the level starts.",
                 {c}});
        }
    }
    return problems;
}
