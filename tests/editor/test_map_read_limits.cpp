// The reader never holds more than one map line: a line longer than any map
// can hold ends the read with a message, so an endless file cannot fill memory.
#include <gtest/gtest.h>

#include "editor_test_util.h"
#include "map_document.h"
#include "map_file.h"

namespace {

TEST(MapReadLimits, EndlessFileStopsAtItsFirstLine) {
    MapDocument doc;
    doc.mapTiles[0][0] = 7;
    const ReadResult r = ReadMapFile("/dev/zero", doc);
    EXPECT_TRUE(r.stoppedAtLongLine);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.line, 1);
    EXPECT_NE(r.message.find("line 1"), std::string::npos);
    EXPECT_NE(r.message.find("1024"), std::string::npos);
    EXPECT_EQ(doc.mapWidth, 16);  // nothing read
    EXPECT_EQ(doc.mapTiles[0][0], 7);
}

TEST(MapReadLimits, LongLineStopsTheReadAndKeepsWhatCameBefore) {
    struct Case {
        const char* name;
        std::size_t titleLength;
        bool stops;
    };
    const Case cases[] = {
        {"a title of the longest line length is read", kMaxMapLineLength, false},
        {"one character more stops at line 3 and refuses the file", kMaxMapLineLength + 1, true},
        {"a very long title stops at line 3 and refuses the file", 100000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir.file("long.map"), "20 15\r\n0.0050\r\n" + std::string(c.titleLength, 'T') +
                                             "\r\nt_cave\r\nb_cave\r\ne_rock\r\n0 2\r\n30 40\r\n" +
                                             Repeat("1 ", 20) + "\r\n");
        MapDocument doc;
        const ReadResult r = ReadMapFile(dir.file("long.map"), doc);
        EXPECT_EQ(r.stoppedAtLongLine, c.stops);
        EXPECT_EQ(r.refused, c.stops);
        if (c.stops) {
            // A header line no map can hold: the file is no map, nothing is taken.
            EXPECT_EQ(r.line, 3);
            EXPECT_NE(r.message.find("line 3"), std::string::npos);
            EXPECT_EQ(doc.mapWidth, 16);
            EXPECT_EQ(doc.mapTitle, "Untitled");
            EXPECT_EQ(doc.mapTiles[0][0], 0);
        } else {
            EXPECT_EQ(doc.mapWidth, 20);
            EXPECT_EQ(doc.mapGravity, 5);
            EXPECT_TRUE(r.message.empty());
            EXPECT_EQ(doc.mapTitle.size(), c.titleLength);
            EXPECT_EQ(doc.mapDarkness, 40);
            EXPECT_EQ(doc.mapTiles[19][0], 1);
        }
    }
}

TEST(MapReadLimits, LongGridRowStopsWithAMessageToo) {
    TempDir dir;
    WriteBytes(dir.file("row.map"), "10 10\r\n0.0050\r\nT\r\nt\r\nb\r\ne\r\n0 2\r\n30 40\r\n" + Repeat("1 ", 10) +
                                        "\r\n" + std::string(5000, '2') + "\r\n" + Repeat("3 ", 10) + "\r\n");
    MapDocument doc;
    const ReadResult r = ReadMapFile(dir.file("row.map"), doc);
    EXPECT_TRUE(r.stoppedAtLongLine);
    EXPECT_FALSE(r.refused);  // the header was whole: the rows before the long line are kept
    EXPECT_EQ(r.line, 10);
    EXPECT_EQ(doc.mapTiles[9][0], 1);
    EXPECT_EQ(doc.mapTiles[0][1], 0);
    EXPECT_EQ(doc.mapTiles[0][2], 0);
}

}  // namespace
