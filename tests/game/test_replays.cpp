// Recorded flights through the starter pack, played back by the real program:
// each level on its own reaches the exit, and the whole run from the start
// prompt reaches the credits and returns to the main menu. The recordings
// come from tools/autopilot (scripts/record-replays.sh).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct Pass {
    int pass = 0, gameState = 0, pendingAction = 0, playState = 0, inPlay = 0, keysLeft = -1, level = 0,
        menuScreen = 0;
};

// Reads an integer field of a flat JSON object line.
bool intField(const std::string& line, const std::string& key, int& out) {
    const std::string k = "\"" + key + "\":";
    const auto at = line.find(k);
    if (at == std::string::npos) return false;
    out = std::atoi(line.c_str() + at + k.size());
    return true;
}

struct Replay {
    int status = -1;
    std::vector<Pass> passes;
    std::vector<std::string> events;
};

Replay play(const std::string& script, const std::string& extra) {
    const fs::path dir = fs::temp_directory_path() / ("tuk_replay_" + std::to_string(::getpid()));
    fs::create_directories(dir / "ms0");
    const fs::path trace = dir / "trace.jsonl";
    const std::string cmd = "timeout 240 '" + std::string(TUK_GAME_EXE) + "' --headless --seed 1 --game-dir '" +
                            std::string(TUK_GAMEDIR) + "' --ms-root '" + (dir / "ms0").string() +
                            "' --input '" + std::string(TUK_SOURCE_DIR) + "/tests/replays/" + script +
                            "' --trace '" + trace.string() + "' " + extra + " >/dev/null 2>&1";
    Replay r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("{\"pass\":", 0) == 0) {
            Pass p;
            intField(line, "pass", p.pass);
            intField(line, "gameState", p.gameState);
            intField(line, "pendingAction", p.pendingAction);
            intField(line, "playState", p.playState);
            intField(line, "inPlay", p.inPlay);
            intField(line, "keysLeft", p.keysLeft);
            intField(line, "level", p.level);
            intField(line, "menuScreen", p.menuScreen);
            r.passes.push_back(p);
        } else {
            r.events.push_back(line);
        }
    }
    fs::remove_all(dir);
    return r;
}

// Passes in which play turns to a fade-out for `action` with the lander whole.
std::vector<Pass> exits(const Replay& r, int action) {
    std::vector<Pass> out;
    for (size_t i = 1; i < r.passes.size(); ++i) {
        const Pass &a = r.passes[i - 1], &b = r.passes[i];
        if (a.inPlay == 1 && a.gameState == 102 && b.gameState == 100 && b.pendingAction == action &&
            b.playState != 3)
            out.push_back(b);
    }
    return out;
}

int crashes(const Replay& r) {
    int n = 0;
    for (size_t i = 1; i < r.passes.size(); ++i)
        if (r.passes[i - 1].playState != 3 && r.passes[i].playState == 3) ++n;
    return n;
}
}  // namespace

class StarterLevelReplay : public ::testing::TestWithParam<int> {};

TEST_P(StarterLevelReplay, ReachesTheExitWithEveryKey) {
    const int n = GetParam();
    const std::string map = std::string(TUK_GAMEDIR) + "/data/maps/tuk_story/level_" + std::to_string(n) + ".map";
    const Replay r = play("story_level_" + std::to_string(n) + ".txt", "--skip-intro --map '" + map + "'");
    ASSERT_EQ(r.status, 0);
    ASSERT_FALSE(r.passes.empty());
    const auto ex = exits(r, 9);  // a single map returns to the menu
    ASSERT_EQ(ex.size(), 1u) << "level " << n;
    EXPECT_EQ(ex[0].keysLeft, 0);
    EXPECT_EQ(crashes(r), 0);
    EXPECT_EQ(r.passes.back().inPlay, 0);
    EXPECT_EQ(r.passes.back().menuScreen, 4);
}

INSTANTIATE_TEST_SUITE_P(StoryPack, StarterLevelReplay, ::testing::Values(1, 2, 3));

TEST(FullRunReplay, FromTheStartPromptToTheCredits) {
    const Replay r = play("full_run.txt", "");
    ASSERT_EQ(r.status, 0);
    // The start prompt answered, the sponsor logo shown.
    ASSERT_FALSE(r.events.empty());
    bool prompt = false, logo = false, end = false, credits = false;
    for (const auto& e : r.events) {
        if (e.find("\"messageBox\"") != std::string::npos && e.find("Initiate Tuk Lander v.1?") != std::string::npos)
            prompt = true;
        if (e.find("logo/zenthra.png") != std::string::npos) logo = true;
        if (e.find("logo/end.png") != std::string::npos) end = credits ? end : true;
        if (e.find("logo/credits.png") != std::string::npos && end) credits = true;
    }
    EXPECT_TRUE(prompt);
    EXPECT_TRUE(logo);
    EXPECT_TRUE(end);
    EXPECT_TRUE(credits);
    // Levels 1, 2 and 3 each completed in order, without losing a life.
    const auto done = exits(r, 8);
    ASSERT_EQ(done.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(done[size_t(i)].level, i + 1);
        EXPECT_EQ(done[size_t(i)].keysLeft, 0);
    }
    EXPECT_EQ(crashes(r), 0);
    // Back on the main menu at the end.
    EXPECT_EQ(r.passes.back().inPlay, 0);
    EXPECT_EQ(r.passes.back().menuScreen, 4);
    EXPECT_EQ(r.passes.back().gameState, 102);
}
