// Export Pack's writer: the pack.ini text, the zip read back by a reader of
// its own, the folder and its replacement, and what the checks refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>

#include "editor_test_util.h"
#include "pack_export.h"
#include "zip_reader.h"

namespace fs = std::filesystem;

namespace {

// The paths are built by pasting the TUK_SOURCE_DIR macro onto the literal, so they point into the
// source tree's levels.
const std::string kLevel1 = TUK_SOURCE_DIR "/levels/tuk_story/level_1.map";
const std::string kLevel2 = TUK_SOURCE_DIR "/levels/tuk_story/level_2.map";
// Enough of a PNG for the check, which reads only the signature.
const std::string kPngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "not really a picture";

// The meta fields go in this order: id, version, title, author, licence. The title's spaces are
// trimmed on output. The pack's first level is the level_2 source, with target 4146, and its
// second is the level_1 source, with no target and no bonus. The position in levels, not the
// source file name, sets each level's number.
PackRequest TwoLevels() {
    PackRequest r;
    r.meta = {"cave_tour", 3, "  Cave Tour ", "Ana Pilot", "CC-BY-SA 4.0"};
    r.levels = {{kLevel2, 4146, ""}, {kLevel1, 0, ""}};
    return r;
}

// The names are sorted because directory_iterator gives no set order.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(PackIni, TextOfSmallPacks) {
    PackRequest plain = TwoLevels();
    // An author of a single space is written as "author =", with nothing after the equals sign.
    // With the first level's target set to 0 no level has a target, so no [targets] section is
    // written.
    plain.meta.author = " ";
    plain.levels[0].target = 0;
    EXPECT_EQ(PackIniText(plain),
              "; A Tuk Lander level pack, written by the map editor.\n"
              "[pack]\n"
              "id = cave_tour\n"
              "version = 3\n"
              "title = Cave Tour\n"
              "author =\n"
              "licence = CC-BY-SA 4.0\n"
              "[levels]\n"
              "1 = level_1.map\n"
              "2 = level_2.map\n");

    // Targets and bonus pictures only for the levels that have them.
    PackRequest full = TwoLevels();
    // The third level reuses the level_1 source with a target of 977. Its bonus is renamed
    // bonus_3.png after its level number, whatever the source file is called, and only levels 1
    // and 3 appear under [targets].
    full.levels.push_back({kLevel1, 977, "/somewhere/else/picture.png"});
    EXPECT_EQ(PackIniText(full),
              "; A Tuk Lander level pack, written by the map editor.\n"
              "[pack]\n"
              "id = cave_tour\n"
              "version = 3\n"
              "title = Cave Tour\n"
              "author = Ana Pilot\n"
              "licence = CC-BY-SA 4.0\n"
              "[levels]\n"
              "1 = level_1.map\n"
              "2 = level_2.map\n"
              "3 = level_3.map\n"
              "[targets]\n"
              "1 = 4146\n"
              "3 = 977\n"
              "[bonus]\n"
              "3 = bonus_3.png\n");
}

// The zip holds every file under ID/, deflated, with the sources' bytes in
// the chosen order; its headers agree with one another and with the CRC.
TEST(PackZip, ReadsBackToTheSameBytes) {
    TempDir dir;
    WriteBytes(dir.file("art.png"), kPngBytes);
    PackRequest r = TwoLevels();
    // The bonus goes on the second level, so it must be stored as bonus_2.png.
    r.levels[1].bonusPath = dir.file("art.png");
    const std::string zipPath = dir.file("cave tour.zip");
    const PackWriteResult w = WritePackZip(r, zipPath);
    ASSERT_TRUE(w.ok()) << w.message;
    // Nothing but the zip is left beside the picture, and the space in the zip's name is kept.
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"art.png", "cave tour.zip"}));

    std::vector<ziptest::Entry> entries;
    std::string error;
    ASSERT_TRUE(ziptest::ReadZip(ReadBytes(zipPath), entries, error)) << error;
    // The pack.ini comes first, then the maps in level order, then the bonus.
    ASSERT_EQ(entries.size(), 4u);
    const std::pair<std::string, std::string> expected[] = {{"cave_tour/pack.ini", PackIniText(r)},
                                                            {"cave_tour/level_1.map", ReadBytes(kLevel2)},
                                                            {"cave_tour/level_2.map", ReadBytes(kLevel1)},
                                                            {"cave_tour/bonus_2.png", kPngBytes}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].first);
        EXPECT_EQ(entries[i].bytes, expected[i].second) << entries[i].name;
        // Method 8 is deflate. The top 16 bits of the external attributes carry the Unix mode,
        // here a plain file with rw-r--r-- permissions.
        EXPECT_EQ(entries[i].method, 8) << entries[i].name;
        EXPECT_EQ(entries[i].externalAttributes >> 16, 0100644u) << entries[i].name;
    }
    // Deflating must make the whole zip smaller than the two maps' raw bytes added together.
    EXPECT_LT(fs::file_size(zipPath), ReadBytes(kLevel1).size() + ReadBytes(kLevel2).size());

    // Another reader's opinion, where there is one.
    if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("unzip -tqq '" + zipPath + "' >/dev/null").c_str()), 0);
    }

    // Written again over itself: replaced whole.
    r.meta.version = 4;
    ASSERT_TRUE(WritePackZip(r, zipPath).ok());
    ASSERT_TRUE(ziptest::ReadZip(ReadBytes(zipPath), entries, error)) << error;
    EXPECT_NE(entries[0].bytes.find("version = 4\n"), std::string::npos);
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"art.png", "cave tour.zip"}));
}

TEST(PackFolder, WrittenWholeAndReplacedOnlyWhenAsked) {
    TempDir dir;
    PackRequest r = TwoLevels();
    PackWriteResult w = WritePackFolder(r, dir.path().string(), false);
    ASSERT_TRUE(w.ok()) << w.message;
    // The pack is written as a folder named after the id, inside the given parent.
    EXPECT_EQ(w.path, dir.file("cave_tour"));
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"cave_tour"}));
    EXPECT_EQ(Listing(dir / "cave_tour"), (std::vector<std::string>{"level_1.map", "level_2.map", "pack.ini"}));
    EXPECT_EQ(ReadBytes(dir.file("cave_tour/level_1.map")), ReadBytes(kLevel2));
    EXPECT_EQ(ReadBytes(dir.file("cave_tour/level_2.map")), ReadBytes(kLevel1));
    EXPECT_EQ(ReadBytes(dir.file("cave_tour/pack.ini")), PackIniText(r));

    // An existing pack stays until replacing it is asked for; then the new
    // one takes its place whole, and nothing of the old one is left.
    WriteBytes(dir.file("cave_tour/notes.txt"), "old");
    r.meta.title = "Cave Tour Two";
    r.levels.pop_back();
    // Without replace the write gives Exists and the old folder is left exactly as it was.
    w = WritePackFolder(r, dir.path().string(), false);
    EXPECT_EQ(w.status, PackWriteResult::Exists);
    EXPECT_EQ(ReadBytes(dir.file("cave_tour/notes.txt")), "old");
    // With replace the folder ends up holding only the new pack, one level now after pop_back, and
    // notes.txt is gone.
    w = WritePackFolder(r, dir.path().string(), true);
    ASSERT_TRUE(w.ok()) << w.message;
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"cave_tour"}));
    EXPECT_EQ(Listing(dir / "cave_tour"), (std::vector<std::string>{"level_1.map", "pack.ini"}));
    EXPECT_NE(ReadBytes(dir.file("cave_tour/pack.ini")).find("title = Cave Tour Two\n"), std::string::npos);

    // A folder of that name that is not a pack is never replaced.
    TempDir other;
    fs::create_directory(other / "cave_tour");
    WriteBytes(other.file("cave_tour/mine.txt"), "keep");
    w = WritePackFolder(r, other.path().string(), true);
    EXPECT_EQ(w.status, PackWriteResult::Failed);
    EXPECT_NE(w.message.find("is not a level pack"), std::string::npos) << w.message;
    EXPECT_EQ(Listing(other / "cave_tour"), (std::vector<std::string>{"mine.txt"}));
}

// Writing that fails half way leaves nothing behind: the parent is a file,
// so neither the temporary folder nor the temporary zip can be made.
TEST(PackWrite, AFailedWriteLeavesNothing) {
    TempDir dir;
    WriteBytes(dir.file("file"), "x");
    const PackRequest r = TwoLevels();
    // The parent given is a regular file, so the write fails and reports a message.
    PackWriteResult w = WritePackFolder(r, dir.file("file"), false);
    EXPECT_EQ(w.status, PackWriteResult::Failed);
    EXPECT_FALSE(w.message.empty());
    w = WritePackZip(r, dir.file("file/pack.zip"));
    EXPECT_EQ(w.status, PackWriteResult::Failed);
    w = WritePackZip(r, dir.path().string());  // a folder is not replaced by a zip
    EXPECT_EQ(w.status, PackWriteResult::Failed);
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"file"}));
}

// name labels the case in test output, change alters a good request, and message must be the start
// of the first problem reported.
struct RefusalCase {
    const char* name;
    std::function<void(PackRequest&, const TempDir&)> change;
    const char* message;  // the first problem reported
};
// gtest uses PrintTo to show each parameter by its name.
inline void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PackRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Each refused request writes nothing, neither a folder nor a zip.
TEST_P(PackRefusals, NamedAndNothingWritten) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    // A file of bytes that are not a map, used by the NotAMap case.
    WriteBytes(dir.file("not-a-map.map"), std::string("\x7f"
                                                      "ELF\x02\x01\x01",
                                                      7) +
                                              std::string(64, '\0'));
    // Holds GIF text rather than the PNG signature, used by the BonusNotPng case.
    WriteBytes(dir.file("not-a-png.png"), "GIF89a");
    PackRequest r = TwoLevels();
    c.change(r, dir);
    const std::vector<std::string> problems = ValidatePack(r);
    ASSERT_FALSE(problems.empty());
    // rfind with a start of 0 is 0 only when the first problem begins with the expected text.
    EXPECT_EQ(problems.front().rfind(c.message, 0), 0u) << problems.front();
    TempDir out;
    // Even with replace set, the folder write fails with exactly the first problem as its message,
    // the zip write fails too, and out stays empty.
    const PackWriteResult folder = WritePackFolder(r, out.path().string(), true);
    EXPECT_EQ(folder.status, PackWriteResult::Failed);
    EXPECT_EQ(folder.message, problems.front());
    EXPECT_EQ(WritePackZip(r, out.file("p.zip")).status, PackWriteResult::Failed);
    EXPECT_TRUE(Listing(out.path()).empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PackRefusals, ::testing::Values(
    RefusalCase{"EmptyId", [](PackRequest& r, const TempDir&) { r.meta.id = ""; }, "The pack needs an id."},
    RefusalCase{"UpperCaseId", [](PackRequest& r, const TempDir&) { r.meta.id = "Cave"; }, "The id may only hold a-z, 0-9, _ and -"},
    RefusalCase{"IdWithSlash", [](PackRequest& r, const TempDir&) { r.meta.id = "../up"; }, "The id may only hold"},
    RefusalCase{"IdTooLong", [](PackRequest& r, const TempDir&) { r.meta.id = std::string(41, 'a'); }, "The id is longer than 40 characters."},
    RefusalCase{"VersionZero", [](PackRequest& r, const TempDir&) { r.meta.version = 0; }, "The version must be a whole number of at least 1."},
    RefusalCase{"BlankTitle", [](PackRequest& r, const TempDir&) { r.meta.title = "   "; }, "The pack needs a title."},
    RefusalCase{"TitleTooLong", [](PackRequest& r, const TempDir&) { r.meta.title = std::string(61, 't'); }, "The title is longer than 60 characters."},
    RefusalCase{"TitleOfTwoLines", [](PackRequest& r, const TempDir&) { r.meta.title = "Cave\nTour"; }, "The title must be one line of plain text."},
    RefusalCase{"AuthorNotUtf8", [](PackRequest& r, const TempDir&) { r.meta.author = "Ana \xff"; }, "The author must be one line"},
    RefusalCase{"LicenceWithComment", [](PackRequest& r, const TempDir&) { r.meta.licence = "GPL; or not"; }, "The licence may not hold ; or #"},
    RefusalCase{"NoLevels", [](PackRequest& r, const TempDir&) { r.levels.clear(); }, "The pack has no levels."},
    RefusalCase{"MissingMap", [](PackRequest& r, const TempDir& d) { r.levels[1].mapPath = d.file("gone.map"); }, "Level 2: gone.map cannot be used. The file could not be opened"},
    RefusalCase{"NotAMap", [](PackRequest& r, const TempDir& d) { r.levels[0].mapPath = d.file("not-a-map.map"); }, "Level 1: not-a-map.map cannot be used."},
    RefusalCase{"MapIsAFolder", [](PackRequest& r, const TempDir& d) { r.levels[0].mapPath = d.path().string(); }, "Level 1: "},
    RefusalCase{"NegativeTarget", [](PackRequest& r, const TempDir&) { r.levels[1].target = -5; }, "Level 2: the target time must be a number of passes above 0."},
    RefusalCase{"BonusNotPng", [](PackRequest& r, const TempDir& d) { r.levels[0].bonusPath = d.file("not-a-png.png"); }, "Level 1: the bonus picture not-a-png.png is not a PNG picture."},
    RefusalCase{"BonusMissing", [](PackRequest& r, const TempDir& d) { r.levels[1].bonusPath = d.file("none.png"); }, "Level 2: the bonus picture none.png cannot be read"}
));
// clang-format on

TEST(PackId, FromTitles) {
    // The cases show lower-casing, the apostrophe and each space turned into underscores, the "--"
    // kept, the ends trimmed with nothing at the start or end, ï becoming one underscore, and the
    // long title cut to 40 characters.
    const std::pair<const char*, std::string> cases[] = {
        {"Cave Tour", "cave_tour"},
        {"  Tuk's -- Best!  ", "tuk_s_--_best"},
        {"Ünïcode ok 2", "n_code_ok_2"},
        {"!!!", ""},
        {"A very long title that goes on and on past forty", "a_very_long_title_that_goes_on_and_on_pa"},
    };
    for (const auto& [title, id] : cases) {
        EXPECT_EQ(PackIdFromTitle(title), id) << title;
        // Every id made this way passes IsPackId, except the empty one made from "!!!".
        EXPECT_TRUE(id.empty() || IsPackId(id)) << id;
    }
}
