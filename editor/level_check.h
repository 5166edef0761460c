// Checks a level for what makes it unplayable or surprising in the game:
// entries and exits, pickups the lander cannot reach, too many enemies, names
// the game would read differently or cannot find, a title too long for the
// flight display, items hidden under the flight display at the start. Plain C++: no windows, so it runs in the document tests.
#pragma once

#include <string>
#include <vector>

#include "grid_tools.h"
#include "map_document.h"

// The game keeps at most this many enemies per level.
inline constexpr int kMaxEnemies = 50;
// Characters of a title that fit the flight display's "{title}" on a single
// map: 15 characters of 8 pixels from x 360 to the screen's right edge, less
// the two braces.
inline constexpr int kMaxTitleLength = 13;

struct LevelProblem {
    enum class Kind {
        NoEntry,
        ManyEntries,
        NoExit,
        Unreachable,
        TooManyEnemies,
        NameNotOneWord,
        ImageMissing,
        TitleTooLong,
        UnderFlightDisplay,
    };
    Kind kind;
    std::string message;
    std::vector<Cell> cells;  // where on the map, when it is about cells
};

// Cells the lander's box can fly through: everything but walls, fuel
// platforms (it lands on them, it cannot pass them) and the exit.
bool Passable(int code);

// Cells of the shown map joined to `start` by sides through passable cells,
// as a width-major flag grid ([x][y] at x * kGridCells + y). A start outside
// the map reaches nothing.
std::vector<char> ReachableFrom(const MapDocument& doc, Cell start);

// The entry the game starts at: the last code-4 cell in reading order (rows
// from the top, left to right). False when the map has none.
bool GameEntry(const MapDocument& doc, Cell& out);

// The screen the game shows when the level starts: the entry cell decides the
// first scroll offsets, which place world pixel (wx, wy) at (wx + scrollX,
// wy + scrollY) on the 480 x 272 screen.
struct StartView {
    int scrollX = 0, scrollY = 0;
};
StartView StartViewOf(Cell entry);

// The flight display covers the top 40 pixels of the screen in play.
inline constexpr int kFlightDisplayHeight = 40;

// Fuel platforms, enemies, keys and extra lives whose cell the flight display
// covers, wholly or in part, in the start view from `entry`, in reading order.
std::vector<Cell> UnderFlightDisplay(const MapDocument& doc, Cell entry);

// Every problem of the shown map, in a fixed order. `gameDir` is the game
// folder whose data/ holds the pictures; empty skips the picture checks.
std::vector<LevelProblem> CheckLevel(const MapDocument& doc, const std::string& gameDir);

// Which of the four names the game would not read back as they stand: empty,
// or holding a blank or other white space. Each entry is "title", "tile set",
// "background" or "enemy image".
std::vector<std::string> NamesNotOneWord(const MapProperties& p);
