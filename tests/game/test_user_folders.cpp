// The user's data folder over the game folder: reads look in the user's
// folder first, listings show both, writes go to the user's folder only.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "platform/system/trace.h"
#include "run_program.h"
#include "temp_dir.h"

namespace {
namespace fs = std::filesystem;

using support::readFile;
using support::writeFile;

// Goes through sysReadFile so the user-over-game lookup applies; "<missing>" tells a failed read
// apart from an empty file.
std::string readVia(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!sysReadFile(path, bytes, FileKind::Save)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
}

// Lays out a game folder and a user folder under one temporary root: slot_1 exists in both, slot_2
// only in the game folder, slot_9 only in the user's; each test sets userDir itself or leaves it
// unset.
class UserFolders : public ::testing::Test {
protected:
    support::TempDir temp{"tuk_userdir"};
    const fs::path root = temp.path();
    void SetUp() override {
        writeFile(root / "game/data/saves/slot_1.sav", "shipped 1");
        writeFile(root / "game/data/saves/slot_2.sav", "shipped 2");
        writeFile(root / "game/name.cfg", "Shipped");
        writeFile(root / "user/data/saves/slot_1.sav", "mine 1");
        writeFile(root / "user/data/saves/slot_9.sav", "mine 9");
        platformConfigureForTests((root / "game").string(), (root / "ms0").string(), {});
    }
    // Run options are shared by the whole process, so the user folder is cleared or it would
    // follow into later tests.
    void TearDown() override { runOptionsMutable().userDir.clear(); }
};
}  // namespace

TEST_F(UserFolders, ReadsLookInTheUsersFolderFirst) {
    runOptionsMutable().userDir = (root / "user").string();
    struct Case {
        const char* path;
        const char* content;
    };
    const Case cases[] = {
        {"data/saves/slot_1.sav", "mine 1"},     // both: the user's copy
        {"data/saves/slot_2.sav", "shipped 2"},  // only shipped
        {"data/saves/slot_9.sav", "mine 9"},     // only the user's
        {"./data/saves/slot_2.sav", "shipped 2"},
        {"data/saves/slot_5.sav", "<missing>"},
        {"name.cfg", "Shipped"},
    };
    // A path starting with "./" resolves the same as one without it.
    for (const Case& c : cases) EXPECT_EQ(readVia(c.path), c.content) << c.path;

    std::vector<DirEntry> list;
    // The listing merges both folders, names slot_1 once and comes sorted by name.
    ASSERT_TRUE(sysListDir("data/saves/", list));
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"slot_1.sav", "slot_2.sav", "slot_9.sav"}));
}

TEST_F(UserFolders, WritesGoToTheUsersFolderOnly) {
    runOptionsMutable().userDir = (root / "user").string();
    std::string err;
    ASSERT_TRUE(sysWriteFileAtomic("name.cfg", "Pilot", 5, &err)) << err;
    ASSERT_TRUE(sysWriteFileAtomic("data/saves/slot_2.sav", "saved", 5, &err)) << err;
    EXPECT_EQ(readFile(root / "user/name.cfg"), "Pilot");
    EXPECT_EQ(readFile(root / "user/data/saves/slot_2.sav"), "saved");
    EXPECT_EQ(readFile(root / "game/name.cfg"), "Shipped");
    EXPECT_EQ(readFile(root / "game/data/saves/slot_2.sav"), "shipped 2");
    // ...and the next read sees the new copy.
    EXPECT_EQ(readVia("name.cfg"), "Pilot");
    EXPECT_EQ(readVia("data/saves/slot_2.sav"), "saved");
    // Opening for writing creates the missing data/new folder, and it does so under the user's
    // folder only.
    FILE* f = sysOpen("data/new/thing.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(root / "user/data/new/thing.txt"));
    EXPECT_FALSE(fs::exists(root / "game/data/new"));
    // The memory stick is its own folder, untouched by the overlay.
    EXPECT_EQ(sysResolveWritePath("ms0:/PICTURE/a.png"), (root / "ms0/PICTURE/a.png").string());
}

TEST_F(UserFolders, WithoutAUserFolderEverythingStaysInTheGameFolder) {
    // No user folder is set here, so writes land in the game folder itself.
    std::string err;
    ASSERT_TRUE(sysWriteFileAtomic("name.cfg", "Pilot", 5, &err)) << err;
    EXPECT_EQ(readFile(root / "game/name.cfg"), "Pilot");
    EXPECT_EQ(readVia("data/saves/slot_1.sav"), "shipped 1");
    EXPECT_FALSE(fs::exists(root / "user/name.cfg"));
}

// Scripted and headless runs of the real program never create the user's
// folders under $HOME or the XDG folders unless an option names them.
TEST(UserFoldersRun, ScriptedRunLeavesTheHomeAlone) {
    const support::TempDir root("tuk_home");
    fs::create_directories(root / "home");
    writeFile(root / "script.txt", "- x5\n");
    // HOME and the XDG folders all point inside the temporary root, so anything the program made
    // for the user would show up under root/home.
    const support::ProgramRun home{.env = {{"HOME", root.file("home")},
                                           {"XDG_DATA_HOME", (root / "home/data").string()},
                                           {"XDG_CONFIG_HOME", (root / "home/config").string()}},
                                   .timeLimit = std::chrono::seconds(120)};
    const fs::path game = root / "game";
    // The runs use their own copy of the game folder and leave the shared one as the build made
    // it.
    fs::copy(TUK_GAMEDIR, game, fs::copy_options::recursive);
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--game-dir", game.string(), "--seed", "1", "--skip-intro"});
        return support::runGame(args, home).status;
    };
    EXPECT_EQ(run({"--headless", "--frames", "3"}), 0);
    EXPECT_EQ(run({"--input", root.file("script.txt")}), 0);
    EXPECT_TRUE(fs::is_empty(root / "home"));
    // With --user-dir the run keeps its memory stick there.
    EXPECT_EQ(run({"--headless", "--frames", "3", "--user-dir", root.file("mine")}), 0);
    EXPECT_TRUE(fs::is_directory(root / "mine/ms0/PICTURE"));
    EXPECT_TRUE(fs::is_empty(root / "home"));
}
