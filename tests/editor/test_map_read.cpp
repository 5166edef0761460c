// The tolerant reader behind Load, and the number rule it parses with.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>

#include "editor_test_util.h"
#include "map_document.h"
#include "map_file.h"

namespace {

// Line ends as Save writes them; one case feeds bare line feeds to show those are read too.
const std::string kCrLf = "\r\n";

// A complete header: size line, gravity, four names, then the pair moveOffScreen and enemy
// rotation and the pair time limit and darkness, as the HeaderOnlyResetsNothing case maps them
// field by field.
std::string Header(const std::string& size, const std::string& gravity = "0.0100") {
    return size + kCrLf + gravity + kCrLf + "Untitled\r\nt_moon\r\nb_stars\r\ne_star\r\n1 6\r\n0 0\r\n";
}

// A grid row as Save writes it: each digit followed by a blank.
std::string Row(const std::string& digits) {
    std::string row;
    for (char c : digits) {
        row += c;
        row += ' ';
    }
    return row + kCrLf;
}

// Every cell of the grid set to `code`, hidden ones included.
void FillAll(MapDocument& d, int code) {
    // Goes over the whole array, cells outside the map size included, so a test can tell a cell
    // the reader wrote from one it left alone.
    for (auto& column : d.mapTiles)
        for (auto& cell : column) cell = static_cast<int16_t>(code);
}

// before prepares the document ahead of the read and check examines it afterwards; file is written
// out byte for byte.
struct ReadCase {
    const char* name;
    std::function<void(MapDocument&)> before;
    std::string file;
    std::function<void(const MapDocument&)> check;
};
// Names the case in test output instead of dumping its raw bytes.
inline void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class MapRead : public ::testing::TestWithParam<ReadCase> {};

// Each case starts from a fresh MapDocument, 16 wide with gravity 10 and title Untitled, changed
// only by the case's before function.
TEST_P(MapRead, Reads) {
    const ReadCase& c = GetParam();
    TempDir dir;
    WriteBytes(dir.file("in.map"), c.file);
    MapDocument doc;
    c.before(doc);
    ReadMapFile(dir.file("in.map"), doc);
    c.check(doc);
}

// A before function that leaves the constructed document as it is.
auto Keep = [](MapDocument&) {};

INSTANTIATE_TEST_SUITE_P(Cases, MapRead,
                         ::testing::
                             Values(ReadCase{"GrowingKeepsHiddenCellsTheFileDoesNotSupply",
                                             [](MapDocument& d) { FillAll(d, 7); },
                                             // 20 x 15, but only the first two rows are 20 wide: the rest
                                             // of the new area comes from the old hidden cells.
                                             Header("20 15") + Row(std::string(20, '1')) + Row(std::string(20, '2')),
                                             [](const MapDocument& d) {
                                                 EXPECT_EQ(d.mapWidth, 20);
                                                 EXPECT_EQ(d.mapHeight, 15);
                                                 // The two rows of ones and twos fill columns 0 to 19
                                                 // of rows 0 and 1; rows 2 to 14 are not in the file
                                                 // and keep the 7s.
                                                 EXPECT_EQ(d.mapTiles[19][0], 1);
                                                 EXPECT_EQ(d.mapTiles[19][1], 2);
                                                 EXPECT_EQ(d.mapTiles[17][2], 7);
                                                 EXPECT_EQ(d.mapTiles[0][14], 7);
                                                 // Outside the loaded size nothing of the old grid stays.
                                                 EXPECT_EQ(d.mapTiles[20][0], 0);
                                                 // The 7s at row 15 and at cell 100, 100 lie beyond
                                                 // the new 20 x 15 size and are cleared to 0.
                                                 EXPECT_EQ(d.mapTiles[0][15], 0);
                                                 EXPECT_EQ(d.mapTiles[100][100], 0);
                                             }},
                                    ReadCase{"ShortFileLeavesTheRemainingRows", [](MapDocument& d) { FillAll(d, 8); },
                                             Header("16 12") + Repeat(Row("1234567890123456"), 5),
                                             [](const MapDocument& d) {
                                                 // Each of the five rows ends in the digit 6 at
                                                 // column 15; rows 5 to 11 are missing from the file
                                                 // and keep the 8s.
                                                 for (int y = 0; y < 5; ++y) EXPECT_EQ(d.mapTiles[15][y], 6) << y;
                                                 for (int y = 5; y < 12; ++y) EXPECT_EQ(d.mapTiles[0][y], 8) << y;
                                             }},
                                    ReadCase{"LetterAtAnOddPositionLeavesOnlyThatCell",
                                             [](MapDocument& d) { FillAll(d, 4); },
                                             Header("16 12") + "1 x 3 1 1 1 1 1 1 1 1 1 1 1 1 1 \r\n",
                                             [](const MapDocument& d) {
                                                 // The x sits where the second code belongs; only
                                                 // cell 1 keeps its 4, the 3 after it still lands in
                                                 // cell 2, and row 1, not in the file, keeps 4
                                                 // throughout.
                                                 EXPECT_EQ(d.mapTiles[0][0], 1);
                                                 EXPECT_EQ(d.mapTiles[1][0], 4);
                                                 EXPECT_EQ(d.mapTiles[2][0], 3);
                                                 EXPECT_EQ(d.mapTiles[15][0], 1);
                                                 EXPECT_EQ(d.mapTiles[0][1], 4);
                                             }},
                                    ReadCase{"RowWithoutTrailingBlankReadsEveryCode",
                                             [](MapDocument& d) { FillAll(d, 4); },
                                             Header("16 12") + "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6\r\n",
                                             [](const MapDocument& d) {
                                                 // The last code 6 has no blank after it and is still
                                                 // read; column 16 lies past the width 16 and is set
                                                 // to 0 although it held 4.
                                                 EXPECT_EQ(d.mapTiles[15][0], 6);
                                                 EXPECT_EQ(d.mapTiles[16][0], 0);  // beyond the width: cleared
                                             }},
                                    ReadCase{"RowLongerThanTheWidthIsCutAtTheWidth",
                                             [](MapDocument& d) { FillAll(d, 0); },
                                             Header("10 10") + Row("111111111199"),
                                             [](const MapDocument& d) {
                                                 // Twelve codes on a row of width 10: the two 9s
                                                 // meant for columns 10 and 11 are not written.
                                                 EXPECT_EQ(d.mapWidth, 10);
                                                 EXPECT_EQ(d.mapTiles[9][0], 1);
                                                 EXPECT_EQ(d.mapTiles[10][0], 0);
                                                 EXPECT_EQ(d.mapTiles[11][0], 0);
                                             }},
                                    ReadCase{"LineOver200CharactersStopsTheGrid", [](MapDocument& d) { FillAll(d, 3); },
                                             Header("100 100") + Row(std::string(100, '1')) + Repeat("1 ", 100) +
                                                 "1\r\n" + Row(std::string(100, '2')),
                                             [](const MapDocument& d) {
                                                 // The first grid line, 100 codes with blanks, is 200
                                                 // characters and is read; the second is 201, so the
                                                 // grid stops there and the third line of 2s is not
                                                 // read either, leaving rows 1 and 2 at 3.
                                                 EXPECT_EQ(d.mapTiles[99][0], 1);
                                                 EXPECT_EQ(d.mapTiles[0][1], 3);
                                                 EXPECT_EQ(d.mapTiles[0][2], 3);
                                             }},
                                    ReadCase{
                                        "HeaderOnlyResetsNothing",
                                        [](MapDocument& d) {
                                            FillAll(d, 9);
                                            d.currentTile = 6;
                                        },
                                        "30 20\r\n-0.005\r\nCave\r\nt_cave\r\nb_cave\r\ne_rock\r\n0 3\r\n600 128\r\n",
                                        [](const MapDocument& d) {
                                            // A file with a header and no grid sets every header
                                            // field, gravity -0.005 scaled by 1000 to -5 among
                                            // them, yet keeps the 9s in the grid and the current
                                            // tile 6.
                                            EXPECT_EQ(d.mapWidth, 30);
                                            EXPECT_EQ(d.mapHeight, 20);
                                            EXPECT_EQ(d.mapGravity, -5);
                                            EXPECT_EQ(d.mapTitle, "Cave");
                                            EXPECT_EQ(d.mapTileset, "t_cave");
                                            EXPECT_EQ(d.mapBackground, "b_cave");
                                            EXPECT_EQ(d.mapEnemyImage, "e_rock");
                                            EXPECT_EQ(d.mapMoveOffScreen, 0);
                                            EXPECT_EQ(d.mapEnemyRotation, 3);
                                            EXPECT_EQ(d.mapTimeLimit, 600);
                                            EXPECT_EQ(d.mapDarkness, 128);
                                            EXPECT_EQ(d.mapTiles[0][0], 9);
                                            EXPECT_EQ(d.currentTile, 6);
                                        }},
                                    ReadCase{"FileEndingInsideTheHeaderIsRefusedWhole",
                                             [](MapDocument& d) {
                                                 d.mapTileset = "keep";
                                                 FillAll(d, 2);
                                             },
                                             "30 20\r\n0.005\r\nCave\r\n",
                                             [](const MapDocument& d) {
                                                 // The file ends after the title, so none of its
                                                 // values is taken: width, gravity and title keep
                                                 // their defaults, the tileset keeps its value, and
                                                 // the grid keeps its 2s both inside and outside the
                                                 // 30 x 20 size.
                                                 EXPECT_EQ(d.mapWidth, 16);
                                                 EXPECT_EQ(d.mapGravity, 10);
                                                 EXPECT_EQ(d.mapTitle, "Untitled");
                                                 EXPECT_EQ(d.mapTileset, "keep");
                                                 EXPECT_EQ(d.mapTiles[29][19], 2);
                                                 EXPECT_EQ(d.mapTiles[100][100], 2);
                                             }},
                                    ReadCase{"EmptyFileChangesNothing", Keep, "",
                                             [](const MapDocument& d) {
                                                 // An empty file leaves the defaults as they were.
                                                 EXPECT_EQ(d.mapWidth, 16);
                                                 EXPECT_EQ(d.mapTitle, "Untitled");
                                             }},
                                    ReadCase{"LineWithoutBlankGoesToTheSecondNumber", Keep,
                                             "20\r\n0.0100\r\nA\r\nB\r\nC\r\nD\r\n5\r\n300\r\n",
                                             [](const MapDocument& d) {
                                                 // A line with one number fills the second field of
                                                 // its pair: 20 becomes the height, 5 the enemy
                                                 // rotation and 300 the darkness, while width,
                                                 // moveOffScreen and time limit keep 16, 1 and 0.
                                                 EXPECT_EQ(d.mapWidth, 16);
                                                 EXPECT_EQ(d.mapHeight, 20);
                                                 EXPECT_EQ(d.mapMoveOffScreen, 1);
                                                 EXPECT_EQ(d.mapEnemyRotation, 5);
                                                 EXPECT_EQ(d.mapTimeLimit, 0);
                                                 EXPECT_EQ(d.mapDarkness, 300);
                                             }},
                                    ReadCase{"HalvesRoundToEven", Keep,
                                             "16.5 17.5\r\n0.0125\r\nA\r\nB\r\nC\r\nD\r\n0.5 2.5\r\n-2.5 3.49\r\n",
                                             [](const MapDocument& d) {
                                                 // Halves go to the even neighbour after scaling:
                                                 // 16.5 to 16, 17.5 to 18, gravity 0.0125 times 1000
                                                 // is 12.5 and gives 12, 0.5 to 0, 2.5 to 2, -2.5 to
                                                 // -2; 3.49 rounds down to 3.
                                                 EXPECT_EQ(d.mapWidth, 16);
                                                 EXPECT_EQ(d.mapHeight, 18);
                                                 EXPECT_EQ(d.mapGravity, 12);
                                                 EXPECT_EQ(d.mapMoveOffScreen, 0);
                                                 EXPECT_EQ(d.mapEnemyRotation, 2);
                                                 EXPECT_EQ(d.mapTimeLimit, -2);
                                                 EXPECT_EQ(d.mapDarkness, 3);
                                             }},
                                    ReadCase{"Signed16BitRange", Keep,
                                             "40000 12\r\n40\r\nA\r\nB\r\nC\r\nD\r\n32767 -32768\r\n32768 -32769\r\n",
                                             [](const MapDocument& d) {
                                                 // 40000 is beyond the int16 range and gravity 40
                                                 // times 1000 is too, so both fields keep their
                                                 // values; 32767 and -32768 are the bounds and are
                                                 // taken, 32768 and -32769 are not and leave 0.
                                                 EXPECT_EQ(d.mapWidth, 16);    // does not parse
                                                 EXPECT_EQ(d.mapGravity, 10);  // 40000 does not fit
                                                 EXPECT_EQ(d.mapMoveOffScreen, 32767);
                                                 EXPECT_EQ(d.mapEnemyRotation, -32768);
                                                 EXPECT_EQ(d.mapTimeLimit, 0);
                                                 EXPECT_EQ(d.mapDarkness, 0);
                                             }},
                                    ReadCase{"NumbersThatDoNotParseKeepTheirFields", Keep,
                                             "wide 20\r\nheavy\r\nA\r\nB\r\nC\r\nD\r\n1 x\r\n \r\n",
                                             [](const MapDocument& d) {
                                                 // A number that does not parse leaves only its own
                                                 // field: wide keeps width 16 while 20 is still taken
                                                 // as height, heavy keeps gravity 10, x keeps
                                                 // rotation 6 and a lone blank keeps darkness 0.
                                                 EXPECT_EQ(d.mapWidth, 16);
                                                 EXPECT_EQ(d.mapHeight, 20);
                                                 EXPECT_EQ(d.mapGravity, 10);
                                                 EXPECT_EQ(d.mapEnemyRotation, 6);
                                                 EXPECT_EQ(d.mapDarkness, 0);
                                             }},
                                    ReadCase{"NamesAreTakenWholeWithBlanks", Keep,
                                             "16 12\r\n0.01\r\n  Big Cave \r\nt moon\r\n\r\ne_star\t\r\n1 6\r\n0 0\r\n",
                                             [](const MapDocument& d) {
                                                 // Name lines are taken as they stand, with leading
                                                 // and trailing blanks, an inner blank, a tab, or
                                                 // nothing at all.
                                                 EXPECT_EQ(d.mapTitle, "  Big Cave ");
                                                 EXPECT_EQ(d.mapTileset, "t moon");
                                                 EXPECT_EQ(d.mapBackground, "");
                                                 EXPECT_EQ(d.mapEnemyImage, "e_star\t");
                                             }},
                                    ReadCase{"SizesAboveTheGridAreClampedTo100", Keep, Header("250 101"),
                                             [](const MapDocument& d) {
                                                 // Width 250 and height 101 both exceed the largest
                                                 // map size and become 100.
                                                 EXPECT_EQ(d.mapWidth, 100);
                                                 EXPECT_EQ(d.mapHeight, 100);
                                             }},
                                    ReadCase{"SizesBelowOneAreClampedToOne", Keep, Header("0 -4"),
                                             [](const MapDocument& d) {
                                                 // Zero and -4 are both raised to 1.
                                                 EXPECT_EQ(d.mapWidth, 1);
                                                 EXPECT_EQ(d.mapHeight, 1);
                                             }},
                                    ReadCase{"LineFeedEndsAreAccepted", [](MapDocument& d) { FillAll(d, 0); },
                                             "10 10\n0.0200\nT\nS\nB\nE\n1 2\n15 9\n1 2 3 4 5 6 7 8 9 1 \n",
                                             [](const MapDocument& d) {
                                                 // With bare line feeds: gravity 0.0200 gives 20, the
                                                 // time pair 15 9 gives darkness 9, and the grid row
                                                 // puts its 9 at column 8.
                                                 EXPECT_EQ(d.mapGravity, 20);
                                                 EXPECT_EQ(d.mapTitle, "T");
                                                 EXPECT_EQ(d.mapDarkness, 9);
                                                 EXPECT_EQ(d.mapTiles[8][0], 9);
                                             }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ReadMapFile on a path that cannot be opened leaves the grid, title and width exactly as before;
// the grid is compared byte for byte.
TEST(MapReadFile, MissingFileChangesNothing) {
    MapDocument doc;
    FillAll(doc, 5);
    doc.mapTitle = "Mine";
    const MapDocument before = doc;
    ReadMapFile("/nonexistent/folder/none.map", doc);
    EXPECT_EQ(std::memcmp(before.mapTiles, doc.mapTiles, sizeof doc.mapTiles), 0);
    EXPECT_EQ(doc.mapTitle, "Mine");
    EXPECT_EQ(doc.mapWidth, before.mapWidth);
}

TEST(MapReadFile, FullMapRoundTrip) {
    TempDir dir;
    MapDocument saved;
    saved.mapWidth = 100;
    saved.mapHeight = 100;
    saved.mapGravity = -17;
    saved.mapTitle = "  Long Way Down ";
    saved.mapTileset = "t_cave";
    saved.mapBackground = "b_cave";
    saved.mapEnemyImage = "e_rock";
    saved.mapMoveOffScreen = 0;
    saved.mapEnemyRotation = 9;
    saved.mapTimeLimit = 1200;
    saved.mapDarkness = 255;
    // Codes (x * 7 + y * 3) % 10 spread every digit over all 100 x 100 cells; cell 1, 1 for
    // example holds 10 % 10 = 0.
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y) saved.mapTiles[x][y] = static_cast<int16_t>((x * 7 + y * 3) % 10);
    ASSERT_TRUE(SaveMapFile(dir.file("big.map"), saved).ok);

    MapDocument loaded;
    // The grid starts all 0 so a cell the reader skipped would differ from the saved one in the
    // comparison below.
    FillAll(loaded, 0);
    ReadMapFile(dir.file("big.map"), loaded);
    EXPECT_EQ(std::memcmp(saved.mapTiles, loaded.mapTiles, sizeof saved.mapTiles), 0);
    EXPECT_EQ(loaded.mapWidth, 100);
    EXPECT_EQ(loaded.mapHeight, 100);
    EXPECT_EQ(loaded.mapGravity, -17);
    EXPECT_EQ(loaded.mapTitle, "Long Way Down");  // leading and trailing blanks are lost
    EXPECT_EQ(loaded.mapTileset, "t_cave");
    EXPECT_EQ(loaded.mapBackground, "b_cave");
    EXPECT_EQ(loaded.mapEnemyImage, "e_rock");
    EXPECT_EQ(loaded.mapMoveOffScreen, 0);
    EXPECT_EQ(loaded.mapEnemyRotation, 9);
    EXPECT_EQ(loaded.mapTimeLimit, 1200);
    EXPECT_EQ(loaded.mapDarkness, 255);
    // Saving the loaded document gives the same bytes as the file, so the title's outer blanks are
    // already absent from the saved text.
    EXPECT_EQ(BuildSaveText(loaded), ReadBytes(dir.file("big.map")));
}

// One ParseInt16 case: the text, the factor it is multiplied by before rounding, whether it parses
// and the int16 result.
struct NumberCase {
    const char* text;
    double scale;
    bool ok;
    int value;
};
// Names the case in test output instead of dumping its raw bytes.
inline void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }

class ParseNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumber, FollowsTheRule) {
    const NumberCase& c = GetParam();
    // v starts at 1234 so a failing parse can be seen to leave the target untouched.
    int16_t v = 1234;
    EXPECT_EQ(ParseInt16(c.text, v, c.scale), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 1234) << c.text;
}

// 32767.5 rounds to the even 32768 and fails, while -32768.5 rounds to the even -32768 and fits;
// 0.0135 with scale 1000 gives 14; 33 times 1000 is 33000 and fails; blanks around a number are
// allowed but not inside it, and hex, inf, nan, a comma and a doubled sign are all refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumber,
    ::testing::Values(NumberCase{"12", 1, true, 12}, NumberCase{"  12  ", 1, true, 12}, NumberCase{"+7", 1, true, 7},
                      NumberCase{"-0", 1, true, 0}, NumberCase{"0.5", 1, true, 0}, NumberCase{"1.5", 1, true, 2},
                      NumberCase{"-1.5", 1, true, -2}, NumberCase{".5", 1, true, 0}, NumberCase{"1e2", 1, true, 100},
                      NumberCase{"32767.4", 1, true, 32767}, NumberCase{"32767.5", 1, false, 0},
                      NumberCase{"-32768.5", 1, true, -32768}, NumberCase{"-32769", 1, false, 0},
                      NumberCase{"0.0135", 1000, true, 14}, NumberCase{"-0.0200", 1000, true, -20},
                      NumberCase{"33", 1000, false, 0}, NumberCase{"", 1, false, 0}, NumberCase{" ", 1, false, 0},
                      NumberCase{"1 2", 1, false, 0}, NumberCase{"12a", 1, false, 0}, NumberCase{"--1", 1, false, 0},
                      NumberCase{"inf", 1, false, 0}, NumberCase{"nan", 1, false, 0}, NumberCase{"0x10", 1, false, 0},
                      NumberCase{"1,5", 1, false, 0}));

}  // namespace
