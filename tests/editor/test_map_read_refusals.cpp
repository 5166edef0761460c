// What Load does with files that are not maps, or not whole ones: a file that
// stops being a map before its grid is refused and leaves the document as it
// was; a map file whose size or rows had to be cut says what was cut; and
// the cells outside the loaded size never keep an earlier map's codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "editor_test_util.h"
#include "map_document.h"
#include "map_file.h"

namespace {

const std::string kHeaderTail = "0.0100\r\nT\r\nt_moon\r\nb_stars\r\ne_star\r\n1 6\r\n0 0\r\n";

std::string Rows(int count, int width, char digit) {
    std::string rows;
    for (int y = 0; y < count; ++y) rows += Repeat(std::string(1, digit) + " ", width) + "\r\n";
    return rows;
}

// A document whose every cell, hidden ones too, holds 7 and whose title is
// its own, so any change shows.
MapDocument Busy() {
    MapDocument d;
    for (auto& column : d.mapTiles)
        for (auto& cell : column) cell = 7;
    d.mapWidth = 100;
    d.mapHeight = 100;
    d.mapTitle = "Mine";
    return d;
}

bool SameDocument(const MapDocument& a, const MapDocument& b) {
    return std::memcmp(a.mapTiles, b.mapTiles, sizeof a.mapTiles) == 0 && PropertiesOf(a) == PropertiesOf(b);
}

// A literal's bytes, NULs included, without the closing one.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

std::string RandomBytes(std::size_t n) {
    std::mt19937 gen(23);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

struct Refusal {
    const char* name;
    std::string bytes;
    const char* says;  // part of the message
};

TEST(MapReadRefusal, FilesThatAreNotMapsLeaveTheDocumentAsItWas) {
    const std::string elf = Bytes(
                                "\x7f"
                                "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0") +
                            RandomBytes(4000);
    const std::string png =
        Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x20\0\0\0\x20\x08\x06\0\0\0") + RandomBytes(2000);
    const Refusal cases[] = {
        {"ELF program", elf, "control characters"},
        {"PNG picture", png, "control characters"},
        {"random bytes", RandomBytes(100000), ""},
        {"plain text", "# Notes\nThe cave levels\nare in data/maps\nand more\nlines\nof\ntext\nhere\n",
         "Line 1 gives neither a width nor a height"},
        {"empty file", "", "empty"},
        {"header cut short", "20 15\r\n0.0100\r\nTitle\r\n", "ends after line 3"},
        {"endless first line", std::string(5000, '1'), "line 1"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir.file("not.map"), c.bytes);
        MapDocument doc = Busy();
        const ReadResult r = ReadMapFile(dir.file("not.map"), doc);
        EXPECT_TRUE(r.refused);
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        EXPECT_TRUE(SameDocument(doc, Busy()));
    }
    MapDocument doc = Busy();
    const ReadResult missing = ReadMapFile("/nonexistent/folder/none.map", doc);
    EXPECT_TRUE(missing.refused);
    EXPECT_NE(missing.message.find("could not be opened"), std::string::npos) << missing.message;
    EXPECT_TRUE(SameDocument(doc, Busy()));
}

TEST(MapReadRefusal, AMapSavedByTheEditorReadsWithoutComplaint) {
    TempDir dir;
    MapDocument saved;
    saved.mapWidth = 30;
    saved.mapHeight = 20;
    saved.mapTiles[29][19] = 5;
    ASSERT_TRUE(SaveMapFile(dir.file("ok.map"), saved).ok);
    MapDocument doc = Busy();
    const ReadResult r = ReadMapFile(dir.file("ok.map"), doc);
    EXPECT_FALSE(r.refused);
    EXPECT_TRUE(r.cuts.empty());
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(doc.mapTiles[29][19], 5);
}

TEST(MapReadCuts, EverythingCutIsNamed) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<const char*> says;  // one entry per expected sentence
    };
    const Case cases[] = {
        {"size too large",
         "1000 1000\r\n" + kHeaderTail + Rows(100, 100, '1'),
         {"1000 x 1000, lies outside 1 to 100: the map was read as 100 x 100"}},
        {"negative size",
         "-5 -7\r\n" + kHeaderTail + Rows(1, 1, '1'),
         {"-5 x -7, lies outside 1 to 100: the map was read as 1 x 1"}},
        {"missing rows",
         "10 12\r\n" + kHeaderTail + Rows(5, 10, '1'),
         {"holds 5 of the map's 12 rows: rows 5 to 11 keep the cells they held before"}},
        {"short and long rows and a letter",
         "10 3\r\n" + kHeaderTail + "1 1 1 \r\n1 1 1 1 1 1 1 1 1 1 9 9 \r\n1 x 1 1 1 1 1 1 1 1 \r\n",
         {"1 row holds fewer than 10 cells (the first is row 0)",
          "1 row holds more than 10 cells (the first is row 1): the cells beyond the width were left out",
          "1 cell holds no code from 0 to 9"}},
        {"grid line over 200 characters",
         "10 3\r\n" + kHeaderTail + Rows(1, 10, '1') + std::string(300, '1') + "\r\n" + Rows(1, 10, '1'),
         {"Line 10 is longer than 200 characters", "holds 1 of the map's 3 rows: rows 1 to 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir.file("cut.map"), c.bytes);
        MapDocument doc;
        const ReadResult r = ReadMapFile(dir.file("cut.map"), doc);
        EXPECT_FALSE(r.refused);
        ASSERT_EQ(r.cuts.size(), c.says.size());
        for (std::size_t i = 0; i < c.says.size(); ++i)
            EXPECT_NE(r.cuts[i].find(c.says[i]), std::string::npos) << r.cuts[i];
    }
}

// Open a 100 x 100 map, then an 82 x 82 one, then enlarge to 100 x 100: the
// first map's cells must not come back.
TEST(MapReadCuts, EnlargingAfterLoadShowsEmptyCellsNotTheEarlierMap) {
    TempDir dir;
    WriteBytes(dir.file("big.map"), "100 100\r\n" + kHeaderTail + Rows(100, 100, '1'));
    WriteBytes(dir.file("small.map"), "82 82\r\n" + kHeaderTail + Rows(82, 82, '9'));
    MapDocument doc;
    ReadMapFile(dir.file("big.map"), doc);
    ReadMapFile(dir.file("small.map"), doc);
    ASSERT_EQ(doc.mapTiles[0][0], 9);
    MapProperties p = PropertiesOf(doc);
    p.width = 100;
    p.height = 100;
    ApplyProperties(p, doc);
    int left = 0;
    for (int x = 0; x <= kGridMaxIndex; ++x)
        for (int y = 0; y <= kGridMaxIndex; ++y)
            if ((x >= 82 || y >= 82) && doc.mapTiles[x][y] != 0) ++left;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(doc.mapTiles[81][81], 9);
    // What Save writes then holds no wall of the first map.
    EXPECT_EQ(GridText(doc).find('1'), std::string::npos);
}

}  // namespace
