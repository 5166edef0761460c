// The user's data folder over the game folder: reads look in the user's
// folder first, listings show both, writes go to the user's folder only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/platform_internal.h"
#include "platform/run_options.h"

namespace {
namespace fs = std::filesystem;

void put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string readVia(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!sysReadFile(path, bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
}

class UserFolders : public ::testing::Test {
protected:
    fs::path root;
    void SetUp() override {
        root = fs::temp_directory_path() / ("tuk_userdir_" + std::to_string(::getpid()));
        fs::remove_all(root);
        put(root / "game/data/saves/slot_1.sav", "shipped 1");
        put(root / "game/data/saves/slot_2.sav", "shipped 2");
        put(root / "game/name.cfg", "Shipped");
        put(root / "user/data/saves/slot_1.sav", "mine 1");
        put(root / "user/data/saves/slot_9.sav", "mine 9");
        platformConfigureForTests((root / "game").string(), (root / "ms0").string(), {});
    }
    void TearDown() override {
        runOptionsMutable().userDir.clear();
        fs::remove_all(root);
    }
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
    for (const Case& c : cases) EXPECT_EQ(readVia(c.path), c.content) << c.path;

    std::vector<DirEntry> list;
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
    EXPECT_EQ(get(root / "user/name.cfg"), "Pilot");
    EXPECT_EQ(get(root / "user/data/saves/slot_2.sav"), "saved");
    EXPECT_EQ(get(root / "game/name.cfg"), "Shipped");
    EXPECT_EQ(get(root / "game/data/saves/slot_2.sav"), "shipped 2");
    // ...and the next read sees the new copy.
    EXPECT_EQ(readVia("name.cfg"), "Pilot");
    EXPECT_EQ(readVia("data/saves/slot_2.sav"), "saved");
    FILE* f = sysOpen("data/new/thing.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(root / "user/data/new/thing.txt"));
    EXPECT_FALSE(fs::exists(root / "game/data/new"));
    // The memory stick is its own folder, untouched by the overlay.
    EXPECT_EQ(sysResolveWritePath("ms0:/PICTURE/a.png"), (root / "ms0/PICTURE/a.png").string());
}

TEST_F(UserFolders, WithoutAUserFolderEverythingStaysInTheGameFolder) {
    std::string err;
    ASSERT_TRUE(sysWriteFileAtomic("name.cfg", "Pilot", 5, &err)) << err;
    EXPECT_EQ(get(root / "game/name.cfg"), "Pilot");
    EXPECT_EQ(readVia("data/saves/slot_1.sav"), "shipped 1");
    EXPECT_FALSE(fs::exists(root / "user/name.cfg"));
}

// Scripted and headless runs of the real program never create the user's
// folders under $HOME or the XDG folders unless an option names them.
TEST(UserFoldersRun, ScriptedRunLeavesTheHomeAlone) {
    const fs::path root = fs::temp_directory_path() / ("tuk_home_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home");
    put(root / "script.txt", "- x5\n");
    const std::string env = "HOME='" + (root / "home").string() + "' XDG_DATA_HOME='" +
                            (root / "home/data").string() + "' XDG_CONFIG_HOME='" +
                            (root / "home/config").string() +
                            "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 '" + TUK_GAME_EXE + "'";
    const fs::path game = root / "game";
    fs::copy(TUK_GAMEDIR, game, fs::copy_options::recursive);
    const std::string base = " --game-dir '" + game.string() + "' --seed 1 --skip-intro >/dev/null 2>&1";
    EXPECT_EQ(std::system((env + " --headless --frames 3" + base).c_str()), 0);
    EXPECT_EQ(std::system((env + " --input '" + (root / "script.txt").string() + "'" + base).c_str()), 0);
    EXPECT_TRUE(fs::is_empty(root / "home"));
    // With --user-dir the run keeps its memory stick there.
    EXPECT_EQ(std::system((env + " --headless --frames 3 --user-dir '" + (root / "mine").string() + "'" + base)
                              .c_str()),
              0);
    EXPECT_TRUE(fs::is_directory(root / "mine/ms0/PICTURE"));
    EXPECT_TRUE(fs::is_empty(root / "home"));
    fs::remove_all(root);
}
