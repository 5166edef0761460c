// Paths, listings and atomic writes of the platform layer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "platform/system/trace.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

using support::TempDir;

// The game folder is /game and the stick is /stick. The ms0: prefix is matched in any case, a bare
// or slash-ended ms0: maps to /stick with no trailing slash, relative paths are joined to the game
// folder without normalising "./", and absolute paths pass through unchanged.
TEST(SysFiles, ResolvesMemoryStickAndGameFolderPaths) {
    platformConfigureForTests("/game", "/stick", {});
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ms0:/MUSIC", "/stick/MUSIC"},
        {"MS0:/PICTURE/Snapshot_0.png", "/stick/PICTURE/Snapshot_0.png"},
        {"ms0:", "/stick"},
        {"ms0:/", "/stick"},
        {"data/maps/level_1.map", "/game/data/maps/level_1.map"},
        {"./data/saves", "/game/./data/saves"},
        {"/abs/file.map", "/abs/file.map"},
    };
    for (const auto& c : cases) EXPECT_EQ(sysResolvePath(c.in), c.out) << c.in;
}

// Names are sorted by byte value, so "Beta.map" comes before "alpha.map". Folders are mixed in by
// name with isDir set. A failed listing returns false and empties a vector that held four entries.
TEST(SysFiles, ListingDropsDotEntriesAndIsSortedByName) {
    TempDir t;
    for (const char* n : {"zeta.map", "alpha.map", "Beta.map"}) std::ofstream(t.path() / n) << "x";
    fs::create_directories(t.path() / "mid");
    platformConfigureForTests(t.path().string(), t.path().string(), {});
    std::vector<DirEntry> list;
    ASSERT_TRUE(sysListDir(".", list));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "Beta.map");
    EXPECT_EQ(list[1].name, "alpha.map");
    EXPECT_EQ(list[2].name, "mid");
    EXPECT_TRUE(list[2].isDir);
    EXPECT_EQ(list[3].name, "zeta.map");
    EXPECT_FALSE(sysListDir("missing", list));
    EXPECT_TRUE(list.empty());
}

TEST(SysFiles, AtomicWriteReplacesWholeFileOrLeavesItAlone) {
    TempDir t;
    platformConfigureForTests(t.path().string(), t.path().string(), {});
    std::ofstream(t.path() / "save.sav") << "old contents";
    const std::string data = "new";
    std::string err;
    // The old contents are longer than "new", so reading back exactly "new" shows the whole file
    // was replaced, not overwritten in place.
    ASSERT_TRUE(sysWriteFileAtomic("save.sav", data.data(), data.size(), &err)) << err;
    std::vector<uint8_t> back;
    ASSERT_TRUE(sysReadFile("save.sav", back, FileKind::Save));
    EXPECT_EQ(std::string(back.begin(), back.end()), "new");

    // A folder that does not exist: failure with a reason, no stray file.
    EXPECT_FALSE(sysWriteFileAtomic("nofolder/save.sav", data.data(), data.size(), &err));
    // The reason is the text of the failing errno; the write neither creates the missing folder
    // nor leaves a .tmp file behind.
    EXPECT_EQ(err, std::strerror(ENOENT));
    EXPECT_FALSE(fs::exists(t.path() / "nofolder"));
    for (auto& e : fs::directory_iterator(t.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);
}

// Temporaries are hidden from listings; at start-up those whose writer is
// gone are removed, while one being written by a live process and every
// other file stay.
TEST(SysFiles, TemporariesAreHiddenAndStaleOnesRemoved) {
    TempDir t;
    // The parent process stands for another running game that is saving.
    const std::string live = ".slot_2.sav.tmp" + std::to_string(::getppid());
    const char* stale = ".slot_1.sav.tmp99999998";
    for (const std::string& n :
         {std::string(stale), live, std::string("slot_1.sav"), std::string(".hidden"),
          std::string("x.tmp123"), std::string(".y.tmp")})
        std::ofstream(t.path() / n) << "x";
    platformConfigureForTests(t.path().string(), t.path().string(), {});
    std::vector<DirEntry> list;
    ASSERT_TRUE(sysListDir(".", list));
    std::vector<std::string> names;
    for (const DirEntry& e : list) names.push_back(e.name);
    // Only names shaped as a dot, a name, ".tmp" and digits are hidden. ".y.tmp", with no digits,
    // and "x.tmp123", with no leading dot, are listed like any other file, and so is ".hidden".
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", ".y.tmp", "slot_1.sav", "x.tmp123"}));

    // Only the stale temporary is removed; the live writer's temporary and every ordinary file
    // stay.
    sysRemoveStaleTemporaries(".");
    EXPECT_FALSE(fs::exists(t.path() / stale));
    for (const std::string& n : {live, std::string("slot_1.sav"), std::string(".hidden"),
                                 std::string("x.tmp123"), std::string(".y.tmp")})
        EXPECT_TRUE(fs::exists(t.path() / n)) << n;
}

TEST(TraceJson, FloatsReadBackAndTextIsEscaped) {
    for (float f : {0.7f, 0.4f, -0.02f, 1.0f / 3.0f, 100.0f}) {
        // Each float must be written with enough digits to read back to the same float, including
        // 1/3, which has no short decimal.
        const std::string s = JsonObject::number(f);
        EXPECT_EQ(std::strtof(s.c_str(), nullptr), f) << s;
    }
    JsonObject o;
    o.add("text", std::string("a\"b\\c\nd\x01"));
    EXPECT_EQ(o.str(), "{\"text\":\"a\\\"b\\\\c\\nd\\u0001\"}");
}
