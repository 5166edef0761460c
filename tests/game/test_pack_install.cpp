// Installing a level pack from a zip, and playing it with --pack: the zips
// are made here, a good one installs and plays, bad ones are refused with
// nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pack_zip_writer.h"
#include "platform/kit.h"
#include "run_program.h"
#include "shell/pack_install.h"
#include "temp_dir.h"
#include "trace_reader.h"

namespace {
namespace fs = std::filesystem;
using packzip::File;
using support::readFile;

// A two-level pack whose target is set for level 1 only. The upgrade tests vary just the version.
std::string packIni(const std::string& id, int version) {
    return "[pack]\nid = " + id + "\nversion = " + std::to_string(version) +
           "\ntitle = Two Caves\nauthor = Tester\n[levels]\n1 = first.map\n2 = second.map\n"
           "[targets]\n1 = 1255\n";
}

// Real campaign maps make the installed pack playable.
std::string campaignMap(int n) {
    return readFile(fs::path(TUK_GAMEDIR) /
                    ("data/maps/tuk_story/level_" + std::to_string(n) + ".map"));
}

// folder is the zip's top folder with its trailing slash, or "" for files at the root.
std::vector<File> goodPack(const std::string& folder = "two/", int version = 1) {
    return {{folder + "pack.ini", packIni("two", version)},
            {folder + "first.map", campaignMap(1)},
            {folder + "second.map", campaignMap(2), false}};
}

// Every file under `dir`, as paths relative to it.
std::vector<std::string> filesUnder(const fs::path& dir) {
    // Directories are listed as well as files. An error while opening or stepping ends the walk
    // quietly, so a missing folder gives an empty list.
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(fs::relative(it->path(), dir).string());
    return out;
}

class PackInstall : public ::testing::Test {
protected:
    support::TempDir temp{"tuk_install"};
    // This folder does not exist until an install writes it, which lets the refusal cases check
    // that nothing was created.
    const std::string user = temp.file("user");
    std::string zip(const std::vector<File>& files, const std::string& name = "pack.zip") {
        // Builds the archive in memory, writes it into temp under name and returns its path.
        support::writeFile(temp / name, packzip::make(files));
        return temp.file(name);
    }
    InstallResult install(const std::vector<File>& files) {
        // Passes the real game folder, so a pack claiming the campaign's id can be refused.
        return installPackZip(zip(files), user, TUK_GAMEDIR);
    }
};
}  // namespace

TEST_F(PackInstall, RefusesUnsafeOrBrokenZipsAndWritesNothing) {
    // files is taken by value, so each case gets its own copy of goodPack plus one extra entry.
    auto with = [](std::vector<File> files, File extra) {
        files.push_back(std::move(extra));
        return files;
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        const char* reason;
    };
    // The pack files sit at the zip root; adding a file inside a folder makes the layout mixed.
    std::vector<File> rooted = goodPack("");
    const Case cases[] = {
        {"a ../ entry", with(goodPack(), {"two/../../evil.map", "x"}), "\"..\" is not allowed"},
        {"an absolute path", with(goodPack(), {"/tmp/evil.map", "x"}), "absolute paths"},
        {"a backslash", with(goodPack(), {"two\\evil.map", "x"}), "backslashes"},
        {"a drive letter", with(goodPack(), {"C:/evil.map", "x"}), "drive letters"},
        {"a link", with(goodPack(), {"two/link.map", "/etc/passwd", false, 0120777}), "links"},
        {"a FIFO", with(goodPack(), {"two/fifo", "", false, 0010644}), "only plain files"},
        {"a name twice", with(goodPack(), {"two/first.map", "again"}), "in the zip twice"},
        {"a second top folder", with(goodPack(), {"three/x.map", "x"}), "outside the zip's single"},
        {"a file beside the folder", with(goodPack(), {"stray.map", "x"}), "outside"},
        {"a subfolder", with(goodPack(), {"two/sub/x.map", "x"}), "directly in its folder"},
        {"root and folder mixed", with(rooted, {"two/x.map", "x"}), "all sit at the root"},
        {"no pack.ini", {{"two/first.map", campaignMap(1)}}, "no pack.ini"},
        {"a broken pack.ini",
         {{"two/pack.ini", "[pack]\nid = two\nversion = one\n"}},
         "pack.ini line 3: version"},
        {"a listed map missing", {goodPack()[0], goodPack()[1]}, "level 2: second.map is missing"},
        {"a folder not named by the id", goodPack("other/"), "is not the pack's id two"},
        {"the campaign's id",
         {{"pack.ini", "[pack]\nid = tuk_story\nversion = 9\ntitle = T\n[levels]\n1 = a.map\n"},
          {"a.map", "x"}},
         "the game's own pack"},
        {"more data than it claims",
         with(goodPack(), {"two/x.map", std::string(5000, 'a'), true, 0, -100}),
         "does not give the size"},
        {"a wrong checksum", with(goodPack(), {"two/x.map", "abc", true, 0, 0, true}), "checksum"},
        {"a file beyond the size cap",
         with(goodPack(), {"two/x.map", "abc", false, 0, int(kMaxPackFileBytes)}), "larger"},
    };
    for (const Case& c : cases) {
        const InstallResult r = install(c.files);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.message.find(c.reason), std::string::npos)
            << c.name << ": got \"" << r.message << "\"";
        // Not even the user folder may appear.
        EXPECT_FALSE(fs::exists(user)) << c.name << ": something was written";
    }
    // Starts with PK but holds no archive; it is still refused.
    support::writeFile(temp / "junk.zip", "PK not a zip at all");
    EXPECT_FALSE(installPackZip(temp.file("junk.zip"), user, TUK_GAMEDIR).ok);
}

TEST_F(PackInstall, AHigherVersionReplacesAnInstalledPackAndNoOtherDoes) {
    // Files at the zip root still install into packs/two, the folder named by the id.
    const InstallResult first = install(goodPack("", 2));  // files at the root
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_EQ(readFile(fs::path(user) / "packs/two/second.map"), campaignMap(2));
    std::vector<std::string> files = filesUnder(fs::path(user) / "packs");
    std::sort(files.begin(), files.end());
    // The listing includes the folder "two" itself, four entries in all.
    EXPECT_EQ(files,
              (std::vector<std::string>{"two", "two/first.map", "two/pack.ini", "two/second.map"}));

    // Version 1 is older and version 2 is the same, so both are refused while version 2 is
    // installed.
    for (int older : {1, 2}) {
        const InstallResult r = install(goodPack("two/", older));
        EXPECT_FALSE(r.ok) << older;
        EXPECT_NE(r.message.find("version 2 of two is installed already"), std::string::npos)
            << r.message;
    }
    std::vector<File> v3 = goodPack("two/", 3);
    // Version 3 carries map 3 as first.map, so the replacement shows in the file's content.
    v3[1].data = campaignMap(3);
    const InstallResult r = install(v3);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(readFile(fs::path(user) / "packs/two/first.map"), campaignMap(3));
    EXPECT_NE(readFile(fs::path(user) / "packs/two/pack.ini").find("version = 3"),
              std::string::npos);
    // Still four entries, so neither the old copy nor any staging folder is left.
    EXPECT_EQ(filesUnder(fs::path(user) / "packs").size(), 4u);  // nothing left beside it
}

TEST_F(PackInstall, TheGameInstallsAZipAndPlaysItsFirstLevelWithPack) {
    const std::string good = zip(goodPack());
    support::ProgramResult r =
        support::runGame({"--install-pack", good, "--user-dir", user, "--game-dir", TUK_GAMEDIR});
    ASSERT_EQ(r.status, 0) << r.err;
    // Standard output names the installed pack by its title.
    EXPECT_NE(r.out.find("installed Two Caves"), std::string::npos) << r.out;

    support::writeFile(temp / "input.txt",
                       "- x40\nCROSS\n- x60\nCROSS\n- x80\n");  // SINGLE PLAYER, EASY
    r = support::runGame({"--headless", "--skip-intro", "--seed", "1", "--game-dir", TUK_GAMEDIR,
                          "--user-dir", user, "--pack", "two", "--input", temp.file("input.txt"),
                          "--trace", temp.file("trace.jsonl")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> trace = support::readTraceFile(temp / "trace.jsonl");
    bool loadedFirst = false;
    // If first.map is read more than once, the last matching file event decides, and it must
    // report ok.
    for (const std::string& e : support::eventsOf(trace, "file"))
        if (support::jsonField(e, "path") == user + "/packs/two/first.map")
            loadedFirst = support::jsonField(e, "ok") == "true";
    EXPECT_TRUE(loadedFirst);
    const std::string last = support::passRecords(trace).back();
    EXPECT_EQ(support::intField(last, "inPlay"), 1);
    EXPECT_EQ(support::intField(last, "level"), 1);
    // maxLevel 2 comes from the pack's two levels.
    EXPECT_EQ(support::intField(last, "maxLevel"), 2);
    // The pack's own autosave and progress; the campaign's saves untouched.
    EXPECT_TRUE(fs::exists(fs::path(user) / "data/saves/two/continue.sav"));
    // The pack's slot 5 save must match the game's own slot 5 save byte for byte.
    EXPECT_EQ(readFile(fs::path(user) / "data/saves/two/slot_5.sav"),
              readFile(fs::path(TUK_GAMEDIR) / "data/saves/slot_5.sav"));
    // The campaign's autosave is not created by a pack run.
    EXPECT_FALSE(fs::exists(fs::path(user) / "data/saves/continue.sav"));
    // Progress is kept in a file named by the pack id.
    EXPECT_EQ(readFile(fs::path(user) / "progress/two.txt"), "highest=1\n");
}

TEST_F(PackInstall, TheGameRefusesADotDotZipAndABrokenOrUnknownPack) {
    // The "../" entry points outside the pack. The program must exit 1 and write neither the user
    // folder nor a file beside the zip.
    const std::string bad = zip({{"two/pack.ini", packIni("two", 1)},
                                 {"two/first.map", campaignMap(1)},
                                 {"two/second.map", campaignMap(2)},
                                 {"../second.map", "x"}},
                                "evil.zip");
    support::ProgramResult r =
        support::runGame({"--install-pack", bad, "--user-dir", user, "--game-dir", TUK_GAMEDIR});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"..\" is not allowed"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(user));
    EXPECT_FALSE(fs::exists(temp / "second.map"));

    // An installed pack whose listed second.map is missing.
    support::writeFile(fs::path(user) / "packs/two/pack.ini", packIni("two", 1));
    support::writeFile(fs::path(user) / "packs/two/first.map", campaignMap(1));
    // Both a broken pack and an unknown one make the program exit 1 with a message naming the flag
    // and the id.
    for (const char* id : {"two", "nothere"}) {
        r = support::runGame({"--headless", "--skip-intro", "--frames", "5", "--game-dir",
                              TUK_GAMEDIR, "--user-dir", user, "--pack", id});
        EXPECT_EQ(r.status, 1) << id;
        EXPECT_NE(r.err.find(std::string("--pack ") + id), std::string::npos) << r.err;
    }
    // r holds the run for "nothere", the last id in the loop.
    EXPECT_NE(r.err.find("no such pack"), std::string::npos) << r.err;
    // Runs "two" again to check its own reason.
    r = support::runGame({"--headless", "--skip-intro", "--frames", "5", "--game-dir", TUK_GAMEDIR,
                          "--user-dir", user, "--pack", "two"});
    EXPECT_NE(r.err.find("level 2: second.map is missing"), std::string::npos) << r.err;
}
