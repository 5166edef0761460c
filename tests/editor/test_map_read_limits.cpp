// The reader never holds more than one map line: a line longer than any map
// can hold ends the read with a message, so a huge file cannot fill memory;
// what is no plain file is not read at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor_test_util.h"
#include "map_document.h"
#include "map_file.h"

namespace {

// Only a plain file of a sane size is read: a device never ends, a FIFO
// would wait for a writer for ever. Each is refused at once with a message,
// and the document keeps what it held.
TEST(MapReadLimits, NoPlainFileOrAHugeOneIsRefused) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.map").c_str(), 0644), 0);
    {
        const int fd = ::open(dir.file("huge.map").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, kMaxMapFileBytes + 1), 0);
        ::close(fd);
    }
    const struct {
        std::string path;
        const char* why;
    } cases[] = {{"/dev/zero", "not a regular file"},
                 {dir.file("pipe.map"), "not a regular file"},
                 {dir.file("huge.map"), "larger than 16777216 bytes"}};
    for (const auto& c : cases) {
        MapDocument doc;
        doc.mapTiles[0][0] = 7;
        const ReadResult r = ReadMapFile(c.path, doc);
        EXPECT_TRUE(r.refused) << c.path;
        EXPECT_FALSE(r.stoppedAtLongLine) << c.path;
        EXPECT_EQ(r.message, c.path + ": " + c.why + ", not read");
        EXPECT_EQ(doc.mapWidth, 16);  // nothing read
        EXPECT_EQ(doc.mapTiles[0][0], 7);
    }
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
                                             "\r\nt_cave\r\nb_cave\r\ne_rock\r\n0 2\r\n30 40\r\n" + Repeat("1 ", 20) +
                                             "\r\n");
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
