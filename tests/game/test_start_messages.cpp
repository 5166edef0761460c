// What the game says when it cannot start as asked: no display to open a
// window on, and no game folder where it looked. The real binary, as the
// player would start it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace {

// A home of the test's own, so a windowed start never touches the user's.
support::ProgramRun inOwnHome(const support::TempDir& dir) {
    support::ProgramRun how;
    how.env = {{"HOME", dir.file("home")},
               {"XDG_DATA_HOME", dir.file("home/data")},
               {"XDG_CONFIG_HOME", dir.file("home/config")}};
    how.timeLimit = std::chrono::seconds(60);
    return how;
}

bool mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(StartMessages, NoDisplayWithoutHeadlessSaysSoAndStops) {
    support::TempDir dir("no-display");
    support::ProgramRun how = inOwnHome(dir);
    // As on a machine without a desktop: no driver asked for, no display set.
    how.env.push_back({"SDL_VIDEODRIVER", ""});
    how.env.push_back({"DISPLAY", ""});
    how.env.push_back({"WAYLAND_DISPLAY", ""});
    const support::ProgramResult r = support::runGame({"--skip-intro", "--frames", "5"}, how);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(mentions(r.err, "no display")) << r.err;
    EXPECT_TRUE(mentions(r.err, "--headless")) << r.err;
}

TEST(StartMessages, AMissingGameFolderNamesWhereTheGameLooked) {
    support::TempDir dir("no-game-folder");
    // The game alone in a folder of its own, with no data anywhere near it.
    std::filesystem::create_directories(dir / "prefix/games");
    const std::string exe = dir.file("prefix/games/tuklander");
    std::filesystem::copy_file(support::gameExe(), exe);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    support::ProgramRun how = inOwnHome(dir);
    how.env.push_back({"SDL_VIDEODRIVER", "dummy"});
    how.env.push_back({"SDL_AUDIODRIVER", "dummy"});
    const support::ProgramResult r = support::runProgram(
        {exe, "--headless", "--skip-intro", "--frames", "5", "--ms-root", dir.file("ms")}, how);
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.status, 0) << r.err;
    for (const std::string& looked :
         {dir.file("prefix/games/gamedir"), dir.file("prefix/share/games/tuklander"),
          dir.file("prefix/share/tuklander")})
        EXPECT_TRUE(mentions(r.err, looked)) << looked << " not in: " << r.err;
    EXPECT_TRUE(mentions(r.err, "--game-dir")) << r.err;

    // Named with --game-dir, the folder it was given is the one named.
    const support::ProgramResult given =
        support::runGame({"--headless", "--skip-intro", "--frames", "5", "--game-dir",
                          dir.file("empty"), "--ms-root", dir.file("ms")},
                         inOwnHome(dir));
    EXPECT_TRUE(mentions(given.err, dir.file("empty") + " (from --game-dir)")) << given.err;
}

}  // namespace
