// The drawing tools' shapes, the reachability search and the level check,
// on small maps drawn as text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "editor_test_util.h"
#include "grid_tools.h"
#include "level_check.h"
#include "map_document.h"

namespace {

// A map from rows of characters: '#' wall, '.' empty, digits their code.
MapDocument MapOf(std::initializer_list<const char*> rows) {
    MapDocument doc;
    int y = 0;
    int width = 0;
    for (const char* row : rows) {
        int x = 0;
        for (const char* c = row; *c; ++c, ++x)
            doc.mapTiles[x][y] = static_cast<int16_t>(*c == '#' ? 1 : (*c == '.' ? 0 : *c - '0'));
        width = std::max(width, x);
        ++y;
    }
    doc.mapWidth = static_cast<int16_t>(width);
    doc.mapHeight = static_cast<int16_t>(y);
    return doc;
}

// The same, with two rows of wall on top: the cells below them are clear of
// the flight display in the start view, and nothing new can be reached.
MapDocument LowMapOf(std::initializer_list<const char*> rows) {
    MapDocument doc = MapOf(rows);
    for (int x = 0; x < kGridCells; ++x) {
        for (int y = kGridCells - 1; y >= 2; --y) doc.mapTiles[x][y] = doc.mapTiles[x][y - 2];
        doc.mapTiles[x][0] = doc.mapTiles[x][1] = 1;
    }
    doc.mapHeight = static_cast<int16_t>(doc.mapHeight + 2);
    return doc;
}

std::set<std::pair<int, int>> AsSet(const std::vector<Cell>& cells) {
    std::set<std::pair<int, int>> out;
    for (const Cell& c : cells) out.insert({c.x, c.y});
    return out;
}

std::vector<LevelProblem::Kind> Kinds(const std::vector<LevelProblem>& problems) {
    std::vector<LevelProblem::Kind> out;
    for (const auto& p : problems) out.push_back(p.kind);
    return out;
}

TEST(GridTools, LinesHaveNoGapsAndBothEnds) {
    const std::pair<Cell, Cell> lines[] = {{{0, 0}, {9, 0}},  {{0, 0}, {0, 7}}, {{2, 3}, {11, 7}},
                                           {{11, 7}, {2, 3}}, {{5, 5}, {5, 5}}, {{0, 9}, {9, 0}}};
    for (const auto& [a, b] : lines) {
        const std::vector<Cell> cells = LineCells(a, b);
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.front(), a);
        EXPECT_EQ(cells.back(), b);
        EXPECT_EQ(static_cast<int>(cells.size()), std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + 1);
        for (std::size_t i = 1; i < cells.size(); ++i) {
            EXPECT_LE(std::abs(cells[i].x - cells[i - 1].x), 1);
            EXPECT_LE(std::abs(cells[i].y - cells[i - 1].y), 1);
        }
    }
}

TEST(GridTools, RectanglesOutlineAndFilled) {
    EXPECT_EQ(RectCells({1, 1}, {4, 3}, true).size(), 12u);
    const auto outline = AsSet(RectCells({4, 3}, {1, 1}, false));  // corners in any order
    EXPECT_EQ(outline.size(), 10u);
    EXPECT_TRUE(outline.count({1, 1}) && outline.count({4, 3}) && outline.count({1, 2}));
    EXPECT_FALSE(outline.count({2, 2}));
    EXPECT_EQ(RectCells({2, 2}, {2, 2}, false).size(), 1u);
}

TEST(GridTools, FloodFillStopsAtOtherCodesAndTheMapEdge) {
    MapDocument doc = MapOf({
        "..#..",
        "..#..",
        "###..",
        "9....",
    });
    doc.mapTiles[5][0] = 0;  // hidden, outside the 5-wide map
    const auto filled = AsSet(FloodCells(doc, {0, 0}));
    EXPECT_EQ(filled, (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    const auto right = AsSet(FloodCells(doc, {4, 0}));
    EXPECT_EQ(right.size(), 10u);  // the right part and the bottom row but the key
    EXPECT_FALSE(right.count({0, 3}));
    EXPECT_FALSE(right.count({5, 0}));
    EXPECT_TRUE(FloodCells(doc, {7, 7}).empty());
}

TEST(Reachability, FollowsSidesThroughPassableCellsOnly) {
    const MapDocument doc = MapOf({
        "4.#9",
        "#.#.",
        "#...",
        "###8",
        "#.2.",
    });
    const std::vector<char> reached = ReachableFrom(doc, {0, 0});
    auto at = [&](int x, int y) { return reached[static_cast<std::size_t>(x * kGridCells + y)] != 0; };
    EXPECT_TRUE(at(0, 0));
    EXPECT_TRUE(at(3, 0));  // round the wall
    EXPECT_TRUE(at(3, 3));  // the extra life
    EXPECT_TRUE(at(3, 4));
    EXPECT_FALSE(at(2, 0));  // walls are not passed
    EXPECT_FALSE(at(2, 4));  // nor platforms
    EXPECT_FALSE(at(1, 4));
    EXPECT_FALSE(at(0, 1));

    // Corners do not join: the lander's box is almost a whole cell.
    const MapDocument diagonal = MapOf({"4#", "#9"});
    EXPECT_FALSE(ReachableFrom(diagonal, {0, 0})[1 * kGridCells + 1]);
}

struct CheckCase {
    const char* name;
    MapDocument doc;
    std::vector<LevelProblem::Kind> expected;
};

TEST(LevelCheck, FindsEachProblemOfSmallBrokenMaps) {
    using K = LevelProblem::Kind;
    MapDocument crowded = LowMapOf({"4.........5"});
    crowded.mapHeight = 8;
    for (int x = 0; x < 10; ++x)
        for (int y = 3; y < 8; ++y) crowded.mapTiles[x][y] = static_cast<int16_t>(6 + (x + y) % 2);
    crowded.mapTiles[10][7] = 7;  // 51 enemies
    MapDocument blankName = MapOf({"4.5"});
    blankName.mapTitle = "The Pit";
    MapDocument longTitle = MapOf({"4.5"});
    longTitle.mapTitle = "A_Very_Long_Title";
    MapDocument fits = MapOf({"4.5"});
    fits.mapTitle = "Thirteen_char";
    const CheckCase cases[] = {
        {"playable", LowMapOf({"4..9", "##.#", "5..8"}), {}},
        {"no entry", MapOf({"...9", "5..."}), {K::NoEntry}},
        {"two entries", MapOf({"4..4", "5..."}), {K::ManyEntries}},
        {"no exit", LowMapOf({"4..9"}), {K::NoExit}},
        {"walled-in key", LowMapOf({"4.#9", "5.##"}), {K::Unreachable}},
        {"extra life behind a platform", LowMapOf({"4.5", "222", "8.."}), {K::Unreachable}},
        {"walled-in exit", MapOf({"4.#.", "..#5", "..##"}), {K::Unreachable}},
        {"51 enemies", crowded, {K::TooManyEnemies}},
        {"a title with a blank", blankName, {K::NameNotOneWord}},
        {"a title too long", longTitle, {K::TitleTooLong}},
        {"a title of 13 characters", fits, {}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Kinds(CheckLevel(c.doc, "")), c.expected);
    }
}

TEST(LevelCheck, MessagesNameTheCellsAndTheRule) {
    const auto problems = CheckLevel(LowMapOf({"4.#9", "5.##"}), "");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, "The key at (3, 2) cannot be reached from the entry.");
    ASSERT_EQ(problems[0].cells.size(), 1u);
    EXPECT_EQ(problems[0].cells[0], (Cell{3, 2}));
    // The game starts at the entry read last, so that is where the search starts.
    const auto two = CheckLevel(LowMapOf({"49#", "###", "5.4"}), "");
    ASSERT_EQ(Kinds(two),
              (std::vector<LevelProblem::Kind>{LevelProblem::Kind::ManyEntries, LevelProblem::Kind::Unreachable}));
    EXPECT_EQ(two[0].message, "There are 2 entries; the game starts at the last one, (2, 4).");
}

TEST(LevelCheck, StartViewFollowsTheEntry) {
    // Near the top-left corner the view does not scroll; further in, the
    // entry is brought to screen x 226 and y 151.
    const struct {
        Cell entry;
        int scrollX, scrollY;
    } cases[] = {
        {{0, 0}, 0, 0}, {{9, 5}, 0, 0}, {{10, 5}, -110, 0}, {{9, 6}, 0, -57}, {{28, 2}, -686, 0}, {{4, 25}, 0, -665},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry.x << "," << c.entry.y);
        const StartView v = StartViewOf(c.entry);
        EXPECT_EQ(v.scrollX, c.scrollX);
        EXPECT_EQ(v.scrollY, c.scrollY);
    }
}

TEST(LevelCheck, WarnsAboutItemsUnderTheFlightDisplayAtTheStart) {
    // Row 0 lies wholly under the 40-pixel display, row 1 in part (8 pixels),
    // row 2 is clear; walls, the exit and the entry are not items.
    const MapDocument near = MapOf({
        "#23#5.",
        "..9.8.",
        "6.7.4.",
    });
    EXPECT_EQ(AsSet(UnderFlightDisplay(near, {4, 2})), (std::set<std::pair<int, int>>{{1, 0}, {2, 0}, {2, 1}, {4, 1}}));

    // An entry at row 10 scrolls the view down by 185 pixels: the display then
    // covers rows 5 (y -25..6), 6 (7..38) and 7 (39..70), not 4 (-57..-26) or 8.
    MapDocument deep = MapOf({"."});
    deep.mapWidth = 40;
    deep.mapHeight = 12;
    for (int y : {4, 5, 6, 7, 8}) deep.mapTiles[2][y] = 9;
    deep.mapTiles[14][5] = 8;  // the last column on screen (x 448..479)
    deep.mapTiles[39][5] = 8;  // off the screen's right edge while the view starts at x 0
    EXPECT_EQ(AsSet(UnderFlightDisplay(deep, {3, 10})),
              (std::set<std::pair<int, int>>{{2, 5}, {2, 6}, {2, 7}, {14, 5}}));
    // An entry far right scrolls the view left by 910 pixels: column 39 is on
    // screen (x 338..369), columns 2 and 14 are not.
    EXPECT_EQ(AsSet(UnderFlightDisplay(deep, {35, 10})), (std::set<std::pair<int, int>>{{39, 5}}));

    const auto problems = CheckLevel(LowMapOf({"4.5"}), "");
    EXPECT_TRUE(problems.empty());
    const auto hidden = CheckLevel(MapOf({"#23#", "4..5"}), "");
    ASSERT_EQ(Kinds(hidden), (std::vector<LevelProblem::Kind>(2, LevelProblem::Kind::UnderFlightDisplay)));
    EXPECT_EQ(hidden[0].message, "The fuel platform at (1, 0) is under the flight display when the level starts.");
    EXPECT_EQ(hidden[1].cells, (std::vector<Cell>{{2, 0}}));
}

TEST(LevelCheck, ImagesAreLookedUpInTheGameFolder) {
    TempDir dir;
    for (const char* rel : {"data/tiles", "data/backgrounds", "data/sprites/enemies"})
        std::filesystem::create_directories(dir.path() / rel);
    WriteBytes(dir.file("data/tiles/t_moon.png"), "png");
    WriteBytes(dir.file("data/sprites/enemies/e_star.png"), "png");
    MapDocument doc = MapOf({"4.5"});  // default names: t_moon, b_stars, e_star
    const auto problems = CheckLevel(doc, dir.path().string());
    ASSERT_EQ(Kinds(problems), (std::vector<LevelProblem::Kind>{LevelProblem::Kind::ImageMissing}));
    EXPECT_EQ(problems[0].message,
              "The background \"b_stars\" is not in the game folder (data/backgrounds/b_stars.png).");
    EXPECT_TRUE(CheckLevel(doc, "").empty());  // no game folder: no picture checks
}

}  // namespace
