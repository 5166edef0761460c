// Save's text and its atomic write, and the source view's text and estimate.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstring>
#include <functional>
#include <ostream>

#include "editor_test_util.h"
#include "map_document.h"
#include "map_file.h"

namespace {

const std::string kDefaultHeader = "16 12\r\n0.0100\r\nUntitled\r\nt_moon\r\nb_stars\r\ne_star\r\n1 6\r\n0 0\r\n";
const std::string kEmptyRow16 = Repeat("0 ", 16) + "\r\n";

// Line n (1-based) of a CR LF text.
std::string Line(const std::string& text, int n) {
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) start = text.find("\r\n", start) + 2;
    return text.substr(start, text.find("\r\n", start) - start);
}

class MapSave : public ::testing::Test {
protected:
    void SetUp() override { mapDoc = MapDocument{}; }
};

TEST_F(MapSave, StartUpDocumentIsThe468ByteDefaultFile) {
    const std::string expected = kDefaultHeader + Repeat(kEmptyRow16, 12);
    ASSERT_EQ(kDefaultHeader.size(), 60u);
    ASSERT_EQ(expected.size(), 468u);
    EXPECT_EQ(BuildSaveText(), expected);
    EXPECT_EQ(BuildSourceText(), expected);

    TempDir dir;
    const SaveResult r = SaveMapFile(dir.file("start.map"));
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(ReadBytes(dir.file("start.map")), expected);
}

struct LineCase {
    const char* name;
    std::function<void(MapDocument&)> change;
    int line;
    const char* saved;   // the line as Save writes it
    const char* source;  // the line as the source view shows it
};
// Names the case in test output instead of dumping its raw bytes.
inline void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class MapSaveLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(MapSaveLines, HeaderLine) {
    const LineCase& c = GetParam();
    MapDocument doc;
    c.change(doc);
    EXPECT_EQ(Line(BuildSaveText(doc), c.line), c.saved);
    EXPECT_EQ(Line(BuildSourceText(doc), c.line), c.source);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapSaveLines,
    ::testing::Values(LineCase{"GravityMinus20", [](MapDocument& d) { d.mapGravity = -20; }, 2, "-0.0200", "-0.0200"},
                      LineCase{"GravityZero", [](MapDocument& d) { d.mapGravity = 0; }, 2, "0.0000", "0.0000"},
                      LineCase{"GravityMinus1", [](MapDocument& d) { d.mapGravity = -1; }, 2, "-0.0010", "-0.0010"},
                      LineCase{"GravityLargest", [](MapDocument& d) { d.mapGravity = 32767; }, 2, "32.7670", "32.7670"},
                      LineCase{"GravitySmallest", [](MapDocument& d) { d.mapGravity = -32768; }, 2, "-32.7680",
                               "-32.7680"},
                      LineCase{"TimeLimit1200",
                               [](MapDocument& d) {
                                   d.mapTimeLimit = 1200;
                                   d.mapDarkness = 200;
                               },
                               8, "1200 200", "1200 200"},
                      LineCase{"EnemySettings",
                               [](MapDocument& d) {
                                   d.mapMoveOffScreen = 0;
                                   d.mapEnemyRotation = 10;
                               },
                               7, "0 10", "0 10"},
                      LineCase{"TitleBlanksStripped", [](MapDocument& d) { d.mapTitle = "  Deep  Cave  "; }, 3,
                               "Deep  Cave", "  Deep  Cave  "},
                      LineCase{"EmptyName", [](MapDocument& d) { d.mapEnemyImage = ""; }, 6, "", ""},
                      LineCase{"BackgroundTrailingBlank", [](MapDocument& d) { d.mapBackground = "b_cave "; }, 5,
                               "b_cave", "b_cave "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapSave, GridRowsCarryTheShownMapOnlyWithTrailingBlanks) {
    MapDocument doc;
    doc.mapWidth = 10;
    doc.mapHeight = 10;
    doc.mapTiles[9][0] = 9;
    doc.mapTiles[0][9] = 4;
    doc.mapTiles[10][0] = 5;  // hidden: right of the map
    doc.mapTiles[0][10] = 5;  // hidden: below the map
    doc.mapTiles[3][2] = -7;  // the editor never stores one, but Save writes it plainly
    const std::string text = BuildSaveText(doc);
    EXPECT_EQ(Line(text, 9), "0 0 0 0 0 0 0 0 0 9 ");
    EXPECT_EQ(Line(text, 11), "0 0 0 -7 0 0 0 0 0 0 ");
    EXPECT_EQ(Line(text, 18), "4 0 0 0 0 0 0 0 0 0 ");
    EXPECT_EQ(text.size(), 60u + 10u * 22u + 1u);  // "10 10" is as long as "16 12"; "-7" adds one
    EXPECT_EQ(text.substr(text.size() - 4), "0 \r\n");

    doc.mapWidth = 11;
    doc.mapHeight = 11;
    const std::string grown = BuildSaveText(doc);
    EXPECT_EQ(Line(grown, 9), "0 0 0 0 0 0 0 0 0 9 5 ");
    EXPECT_EQ(Line(grown, 19), "5 0 0 0 0 0 0 0 0 0 0 ");
}

TEST_F(MapSave, TrailingBlankInTitleMakesEstimateOneLargerThanFile) {
    mapDoc.mapTitle = "Untitled ";
    EXPECT_EQ(BuildSourceText().size(), 469u);
    EXPECT_EQ(BuildSaveText().size(), 468u);
    EXPECT_EQ(EstimateText(BuildSourceText().size()), "Estimated filesize: 469 bytes");
    EXPECT_EQ(EstimateText(468), "Estimated filesize: 468 bytes");
}

TEST_F(MapSave, FullMapShows100RowsOf200Characters) {
    mapDoc.mapWidth = 100;
    mapDoc.mapHeight = 100;
    const std::string text = BuildSourceText();
    for (int row = 9; row <= 108; ++row) ASSERT_EQ(Line(text, row).size(), 200u) << "line " << row;
    EXPECT_EQ(text.size(), std::string("100 100\r\n").size() + 53u + 100u * 202u);
}

TEST_F(MapSave, OverwritesAnExistingFileKeepingItsModeAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("level.map");
    WriteBytes(path, std::string(5000, 'x'));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    ASSERT_TRUE(SaveMapFile(path).ok);
    EXPECT_EQ(ReadBytes(path), BuildSaveText());
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(MapSave, SavingThroughASymbolicLinkReplacesTheTargetAndKeepsTheLink) {
    TempDir dir;
    const std::string target = dir.file("real.map");
    const std::string link = dir.file("link.map");
    WriteBytes(target, "old");
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(SaveMapFile(link).ok);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), BuildSaveText());
}

struct FailureCase {
    const char* name;
    const char* relativePath;  // inside a temp folder
    const char* reason;
};
// Names the case in test output instead of dumping its raw bytes.
inline void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class MapSaveFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MapSaveFailure, ReportsPathAndReasonAndLeavesDocumentAndFolderAlone) {
    const FailureCase& c = GetParam();
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "a_folder");
    WriteBytes(dir.file("plain_file"), "keep");

    mapDoc = MapDocument{};
    mapDoc.mapTiles[3][4] = 7;
    mapDoc.mapTitle = " Spaced ";
    const MapDocument before = mapDoc;

    const std::string path = dir.file(c.relativePath);
    const SaveResult r = SaveMapFile(path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(std::memcmp(before.mapTiles, mapDoc.mapTiles, sizeof before.mapTiles), 0);
    EXPECT_EQ(mapDoc.mapTitle, before.mapTitle);
    EXPECT_EQ(ReadBytes(dir.file("plain_file")), "keep");
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2) << "no temporary file may be left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, MapSaveFailure,
                         ::testing::Values(FailureCase{"MissingFolder", "no_such_folder/x.map",
                                                       "No such file or directory"},
                                           FailureCase{"PathIsAFolder", "a_folder", "Is a directory"},
                                           FailureCase{"ParentIsAFile", "plain_file/x.map", "Not a directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
