// pack.ini as the game reads it, the packs it finds in the game folder and
// the user's folder, and the campaign's own pack.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "level/pack_ini.h"
#include "level/pack_list.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "temp_dir.h"

namespace {
namespace fs = std::filesystem;
using support::writeFile;

const std::string kHead = "[pack]\nid = caves\nversion = 3\ntitle = Deep Caves\n";
// Both levels are listed in order; the sound cases expect a.map then b.map.
const std::string kTwoLevels = "[levels]\n1 = a.map\n2 = b.map\n";
}  // namespace

TEST(PackIni, ReadsGoodFilesAndNamesTheFaultOfBrokenOnes) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // "" for a sound file, else a part of the reason
    };
    const Case cases[] = {
        {"plain", kHead + kTwoLevels, ""},
        {"comments, blanks, CRLF, BOM and unknown keys",
         "\xEF\xBB\xBF; made by hand\r\n# another\r\n[pack]\r\nid=caves ; the folder\r\n"
         "version= 3\r\ntitle =Deep Caves\r\nfuture = yes\r\n[extras]\r\nx = 1\r\n"
         "[levels]\r\n2 = b.map\r\n1 = a.map\r\n",
         ""},
        {"targets and bonus", kHead + kTwoLevels + "[targets]\n1 = 4146\n[bonus]\n2 = pic.png\n",
         ""},
        {"missing id", "[pack]\nversion = 1\ntitle = T\n" + kTwoLevels, "pack.ini has no id"},
        {"missing version", "[pack]\nid = a\ntitle = T\n" + kTwoLevels, "no version"},
        {"missing title", "[pack]\nid = a\nversion = 1\n" + kTwoLevels, "no title"},
        {"no levels", kHead, "no [levels]"},
        {"version not a number", "[pack]\nid = a\nversion = 1.5\ntitle = T\n" + kTwoLevels,
         "pack.ini line 3: version must be a whole number"},
        {"version zero", "[pack]\nid = a\nversion = 0\ntitle = T\n" + kTwoLevels,
         "line 3: version"},
        {"id with capitals", "[pack]\nid = Caves\nversion = 1\ntitle = T\n" + kTwoLevels,
         "line 2: id must be"},
        {"id too long",
         "[pack]\nid = " + std::string(41, 'a') + "\nversion = 1\ntitle = T\n" + kTwoLevels,
         "line 2: id"},
        {"title too long",
         "[pack]\nid = a\nversion = 1\ntitle = " + std::string(61, 't') + "\n" + kTwoLevels,
         "line 4: title"},
        {"id twice", kHead + "id = other\n" + kTwoLevels, "line 5: id is given twice"},
        {"gap in levels", kHead + "[levels]\n1 = a.map\n3 = c.map\n", "level 2 is missing"},
        {"levels from 2", kHead + "[levels]\n2 = b.map\n", "level 1 is missing"},
        {"level twice", kHead + "[levels]\n1 = a.map\n1 = b.map\n", "level 1 is given twice"},
        {"level key not a number", kHead + "[levels]\none = a.map\n", "level numbers"},
        {"level in a subfolder", kHead + "[levels]\n1 = sub/a.map\n", "must name a file"},
        {"level up a folder", kHead + "[levels]\n1 = ..a.map\n", "must name a file"},
        {"level with a backslash", kHead + "[levels]\n1 = a\\b.map\n", "must name a file"},
        {"target of zero", kHead + kTwoLevels + "[targets]\n1 = 0\n", "target 1 must be"},
        {"target past the last level", kHead + kTwoLevels + "[targets]\n3 = 100\n",
         "[targets] names level 3"},
        {"bonus not a png", kHead + kTwoLevels + "[bonus]\n2 = pic.jpg\n", "bonus 2 must name"},
        {"line without =", kHead + "just words\n" + kTwoLevels, "line 5: expected"},
        {"unclosed section", "[pack\n", "line 1: a section name"},
    };
    for (const Case& c : cases) {
        const PackIni ini = parsePackIni(c.text);
        // An empty error marks a case whose file must be accepted.
        if (c.error[0] == '\0') {
            EXPECT_TRUE(ini.ok()) << c.name << ": " << ini.error;
            EXPECT_EQ(ini.id, "caves") << c.name;
            EXPECT_EQ(ini.version, 3) << c.name;
            EXPECT_EQ(ini.title, "Deep Caves") << c.name;
            EXPECT_EQ(ini.levels, (std::vector<std::string>{"a.map", "b.map"})) << c.name;
        } else {
            EXPECT_FALSE(ini.ok()) << c.name;
            EXPECT_NE(ini.error.find(c.error), std::string::npos)
                << c.name << ": got \"" << ini.error << "\"";
            // A refused file leaves no levels behind.
            EXPECT_TRUE(ini.levels.empty()) << c.name;
        }
    }
    const PackIni extras =
        parsePackIni(kHead + kTwoLevels + "[targets]\n1 = 4146\n[bonus]\n2 = pic.png\n");
    // targets maps a level number to a whole number, and bonus maps a level number to a picture
    // file name.
    EXPECT_EQ(extras.targets, (std::map<int, int>{{1, 4146}}));
    EXPECT_EQ(extras.bonus, (std::map<int, std::string>{{2, "pic.png"}}));
    // A '#' inside a value is kept; a ';' after a blank starts a comment.
    const PackIni hash =
        parsePackIni("[pack]\nid = a\nversion = 1\ntitle = Caves #2 ; note\n[levels]\n1 = a.map\n");
    // The blank before ';' is trimmed along with the comment.
    EXPECT_EQ(hash.title, "Caves #2");
}

namespace {
// Points the platform at a temporary game folder and the run options at a temporary user folder.
// The run options are shared, so TearDown clears userDir before it can reach later tests.
class PackFolders : public ::testing::Test {
protected:
    support::TempDir temp{"tuk_packs"};
    void SetUp() override {
        platformConfigureForTests(temp.file("game"), temp.file("ms0"), {});
        runOptionsMutable().userDir = temp.file("user");
    }
    void TearDown() override { runOptionsMutable().userDir.clear(); }
    // Writes pack.ini under dir with the given id and a title built from it, then each listed file
    // with placeholder content. By default the ini lists a.map and b.map, so a pack given only
    // a.map has level 2 missing.
    void pack(const std::string& dir, const std::string& id, const std::vector<std::string>& files,
              const std::string& levels = kTwoLevels) {
        writeFile(temp / dir / "pack.ini",
                  "[pack]\nid = " + id + "\nversion = 1\ntitle = Pack " + id + "\n" + levels);
        for (const std::string& f : files) writeFile(temp / dir / f, "map");
    }
};
}  // namespace

TEST_F(PackFolders, FindsTheGameFoldersAndTheUsersPacksAndSaysWhyOnesAreBroken) {
    pack("game/data/maps/tuk_story", "tuk_story", {"a.map", "b.map"});
    writeFile(temp / "game/data/maps/old/level_1.map", "map");  // no pack.ini: not a pack
    pack("user/packs/caves", "caves", {"a.map", "b.map"});
    pack("user/packs/holes", "holes", {"a.map"});
    pack("user/packs/named", "other", {"a.map", "b.map"});
    pack("user/packs/tuk_story", "tuk_story", {"a.map", "b.map"});
    fs::create_directories(temp / "user/packs/empty");
    // A dot-named folder does not appear in the listing below.
    fs::create_directories(temp / "user/packs/.install-x-1");  // an install under way
    writeFile(temp / "user/packs/bad/pack.ini", "[pack]\nid = bad\nversion = x\n");

    std::map<std::string, std::string> got;
    std::vector<std::string> order;
    for (const PackEntry& p : discoverPacks()) {
        // Keys carry their origin because both the game and the user hold a tuk_story folder.
        const std::string key = (p.userPack ? "user:" : "game:") + p.folder;
        order.push_back(key);
        got[key] = p.broken;
    }
    // The game folder's packs come first, then the user's in folder-name order. A game folder
    // without pack.ini is left out, while the user's empty folder is listed as broken.
    EXPECT_EQ(order,
              (std::vector<std::string>{"game:tuk_story", "user:bad", "user:caves", "user:empty",
                                        "user:holes", "user:named", "user:tuk_story"}));
    EXPECT_EQ(got["game:tuk_story"], "");
    EXPECT_EQ(got["user:caves"], "");
    EXPECT_EQ(got["user:holes"], "level 2: b.map is missing");
    EXPECT_EQ(got["user:empty"], "no pack.ini");
    // The folder name differs from the id inside its pack.ini.
    EXPECT_NE(got["user:named"].find("names the id other"), std::string::npos);
    // A user pack may not take the campaign's id.
    EXPECT_NE(got["user:tuk_story"].find("the game's own pack"), std::string::npos);
    EXPECT_EQ(got["user:bad"], "pack.ini line 3: version must be a whole number from 1");

    // Without a user's folder only the game's packs are there.
    runOptionsMutable().userDir.clear();
    // Without the user's folder only game:tuk_story remains. findPack then finds neither the
    // user's caves nor an id written as a relative path.
    EXPECT_EQ(discoverPacks().size(), 1u);
    PackEntry found;
    EXPECT_FALSE(findPack("caves", found));
    EXPECT_FALSE(findPack("../maps", found));
}

TEST(CampaignPack, ListsTheTwentyLevelsWithTheHardFlightsAsAuthorTimes) {
    const std::string dir = std::string(TUK_GAMEDIR) + "/data/maps/tuk_story";
    platformConfigureForTests(TUK_GAMEDIR, "/nonexistent", {});
    const PackEntry p = readPackFolder(dir, "tuk_story", false);
    ASSERT_EQ(p.broken, "");
    // Twenty levels, named level_1.map to level_20.map in order.
    ASSERT_EQ(p.ini.levels.size(), 20u);
    for (size_t i = 0; i < p.ini.levels.size(); ++i)
        EXPECT_EQ(p.ini.levels[i], "level_" + std::to_string(i + 1) + ".map");
    // gamePath is relative to the game folder.
    EXPECT_EQ(p.gamePath(), "data/maps/tuk_story");
    EXPECT_TRUE(p.ini.bonus.empty());  // the game's own bonus pictures

    std::ifstream stats(std::string(TUK_SOURCE_DIR) + "/tests/replays/campaign_stats.jsonl");
    std::map<int, int> hard;
    // Each stats line starts with {"level":N,"passes":M. The pack's targets must equal these pass
    // counts level by level, with no extra or missing entries.
    for (std::string line; std::getline(stats, line);) {
        int level = 0, passes = 0;
        // A line in any other form fails the test and is printed.
        ASSERT_EQ(std::sscanf(line.c_str(), "{\"level\":%d,\"passes\":%d", &level, &passes), 2)
            << line;
        hard[level] = passes;
    }
    EXPECT_EQ(p.ini.targets, hard);
}
