// Recorded flights through the campaign, played back by the real program:
// each proven level on its own, on HARD, reaches the exit with every key and
// without losing a life, once flown directly and once with every sample
// reaching the game 12 passes late; and a run on EASY from the start prompt
// through the levels and their bonus pictures reaches the end and credits
// pictures and returns to the main menu. The recordings come from tools/autopilot
// (scripts/record-replays.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"
#include "trace_reader.h"

namespace fs = std::filesystem;

namespace {
struct Pass {
    int pass = 0, gameState = 0, pendingAction = 0, playState = 0, inPlay = 0, keysLeft = -1,
        level = 0, menuScreen = 0, difficulty = -1, gameMode = -1;
};

struct Replay {
    int status = -1;
    std::vector<Pass> passes;
    std::vector<std::string> events;
};

Replay play(const std::string& script, const std::vector<std::string>& extra,
            const std::string& gameDir = TUK_GAMEDIR,
            std::chrono::seconds timeLimit = support::ProgramRun{}.timeLimit) {
    const support::TempDir dir("tuk_replay");
    fs::create_directories(dir / "ms0");
    std::vector<std::string> args = {"--headless",
                                     "--seed",
                                     "1",
                                     "--game-dir",
                                     gameDir,
                                     "--ms-root",
                                     dir.file("ms0"),
                                     "--input",
                                     std::string(TUK_SOURCE_DIR) + "/tests/replays/" + script,
                                     "--trace",
                                     dir.file("trace.jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    Replay r;
    support::ProgramRun how;
    how.timeLimit = timeLimit;
    const support::ProgramResult run = support::runGame(args, how);
    r.status = run.status;
    if (run.timedOut) {
        // Its trace ends mid-line: say what happened rather than misread it.
        ADD_FAILURE() << script << " did not end within " << timeLimit.count() << " s";
        return r;
    }
    for (const std::string& line : support::readTraceFile(dir / "trace.jsonl")) {
        if (support::isPassRecord(line)) {
            using support::intField;
            r.passes.push_back({intField(line, "pass"), intField(line, "gameState"),
                                intField(line, "pendingAction"), intField(line, "playState"),
                                intField(line, "inPlay"), intField(line, "keysLeft"),
                                intField(line, "level"), intField(line, "menuScreen"),
                                intField(line, "difficulty"), intField(line, "gameMode")});
        } else {
            r.events.push_back(line);
        }
    }
    return r;
}

// Passes in which play turns to a fade-out for `action` with the lander whole.
std::vector<Pass> exits(const Replay& r, int action) {
    std::vector<Pass> out;
    for (size_t i = 1; i < r.passes.size(); ++i) {
        const Pass &a = r.passes[i - 1], &b = r.passes[i];
        if (a.inPlay == 1 && a.gameState == 102 && b.gameState == 100 &&
            b.pendingAction == action && b.playState != 3)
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

// The arguments a replay is played with, from its NAME.args file.
std::string argsOf(const std::string& name) {
    std::ifstream in(std::string(TUK_SOURCE_DIR) + "/tests/replays/" + name + ".args");
    std::string args;
    std::getline(in, args);
    const std::string token = "@GAMEDIR@";
    for (size_t at; (at = args.find(token)) != std::string::npos;)
        args.replace(at, token.size(), TUK_GAMEDIR);
    return args;
}

// The words of an arguments line (the files quote nothing).
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::vector<std::string> campaignReplays() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(std::string(TUK_SOURCE_DIR) + "/tests/replays")) {
        const std::string n = e.path().stem().string();
        if (e.path().extension() == ".txt" && n.rfind("campaign_", 0) == 0) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class CampaignLevelReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(CampaignLevelReplay, ReachesTheExitWithEveryKeyOnHardWithoutLosingALife) {
    const std::string name = GetParam();
    const std::string args = argsOf(name);
    ASSERT_NE(args.find("--difficulty 0"), std::string::npos) << "flown on HARD";
    const Replay r = play(name + ".txt", words(args));
    ASSERT_EQ(r.status, 0);
    ASSERT_FALSE(r.passes.empty());
    // A single map ends with action 9 (back to the menu) where a pack level
    // ends with 8; the full run below checks 8.
    const auto ex = exits(r, 9);
    ASSERT_EQ(ex.size(), 1u);
    EXPECT_EQ(ex[0].keysLeft, 0);
    EXPECT_EQ(crashes(r), 0);
    EXPECT_EQ(r.passes.back().inPlay, 0);
    EXPECT_EQ(r.passes.back().menuScreen, 4);
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignLevelReplay, ::testing::ValuesIn(campaignReplays()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// Every level of the pack has both flights, and each flight plays its own
// level's map (a reordered pack must move the flights with the maps).
TEST(CampaignReplays, EveryLevelHasItsHardAndLateFlightOnItsOwnMap) {
    const auto names = campaignReplays();
    int levels = 0;
    while (fs::exists(std::string(TUK_SOURCE_DIR) + "/levels/tuk_story/level_" +
                      std::to_string(levels + 1) + ".map"))
        ++levels;
    ASSERT_GE(levels, 20);
    EXPECT_EQ(names.size(), size_t(2 * levels));
    for (int n = 1; n <= levels; ++n) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "campaign_%02d_", n);
        for (const char* kind : {"hard", "late"}) {
            const std::string name = stem + std::string(kind);
            ASSERT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
            EXPECT_NE(argsOf(name).find("/level_" + std::to_string(n) + ".map"), std::string::npos)
                << name;
        }
    }
}

// The whole run is recorded on EASY in a copy of the game folder whose
// gam.cfg is full_run.cfg: its "Maps=" says how many levels of the pack the
// run flies before the end pictures (the whole pack once the autopilot
// flies every level).
int fullRunLevels() {
    std::ifstream in(std::string(TUK_SOURCE_DIR) + "/tests/replays/full_run.cfg");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Maps=", 0) == 0) return std::atoi(line.c_str() + 5);
    return 0;
}

TEST(FullRunReplay, FromTheStartPromptToTheCredits) {
    const int levels = fullRunLevels();
    ASSERT_GE(levels, 15) << "full_run.cfg names the pack's length";
    const support::TempDir temp("tuk_fullrun");
    const fs::path dir = temp / "game";
    fs::copy(TUK_GAMEDIR, dir, fs::copy_options::recursive);
    fs::copy_file(std::string(TUK_SOURCE_DIR) + "/tests/replays/full_run.cfg", dir / "gam.cfg",
                  fs::copy_options::overwrite_existing);
    // More than 110,000 passes: a slow (debug, sanitized or shared) build
    // needs longer than a level's replay, within ctest's 600 s.
    const Replay r = play("full_run.txt", {}, dir.string(), std::chrono::seconds(540));
    ASSERT_EQ(r.status, 0);
    // The start prompt answered, the sponsor logo shown.
    ASSERT_FALSE(r.events.empty());
    bool prompt = false, logo = false, end = false, credits = false;
    int pacBonus = 0, gravBonus = 0;  // events seen before each picture
    for (size_t i = 0; i < r.events.size(); ++i) {
        const std::string& e = r.events[i];
        if (e.find("\"messageBox\"") != std::string::npos &&
            e.find("Initiate Tuk Lander v.1?") != std::string::npos)
            prompt = true;
        if (e.find("logo/zenthra.png") != std::string::npos) logo = true;
        if (e.find("logo/pacBonus.png") != std::string::npos && !pacBonus) pacBonus = int(i) + 1;
        if (e.find("logo/gravBonus.png") != std::string::npos && !gravBonus) gravBonus = int(i) + 1;
        if (e.find("logo/end.png") != std::string::npos) end = credits ? end : true;
        if (e.find("logo/credits.png") != std::string::npos && end) credits = true;
    }
    EXPECT_TRUE(prompt);
    EXPECT_TRUE(logo);
    EXPECT_TRUE(end);
    EXPECT_TRUE(credits);
    // The bonus pictures come before levels 11 and 16, when the pack has them.
    EXPECT_EQ(pacBonus != 0, levels >= 11);
    EXPECT_EQ(gravBonus != 0, levels >= 16);
    // SINGLE PLAYER on EASY: five lives, the lowest fuel use.
    const auto firstPlay =
        std::find_if(r.passes.begin(), r.passes.end(), [](const Pass& p) { return p.inPlay == 1; });
    ASSERT_NE(firstPlay, r.passes.end());
    EXPECT_EQ(firstPlay->difficulty, 2);
    EXPECT_EQ(firstPlay->gameMode, 1);
    // Every level completed in order, with every key.
    const auto done = exits(r, 8);
    ASSERT_EQ(done.size(), size_t(levels));
    for (int i = 0; i < levels; ++i) {
        EXPECT_EQ(done[size_t(i)].level, i + 1);
        EXPECT_EQ(done[size_t(i)].keysLeft, 0);
    }
    // Back on the main menu at the end.
    EXPECT_EQ(r.passes.back().inPlay, 0);
    EXPECT_EQ(r.passes.back().menuScreen, 4);
    EXPECT_EQ(r.passes.back().gameState, 102);
}

// The author records the build flies from the HARD replays: one for every
// campaign level, each accepted by --verify-run.
TEST(AuthorRecords, EveryCampaignLevelShipsOneThatVerifies) {
    const fs::path dir = fs::path(TUK_GAMEDIR) / "data/records";
    std::vector<fs::path> records;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".run") records.push_back(e.path());
    ASSERT_EQ(records.size(), 20u) << dir;
    for (const fs::path& r : records) {
        const auto v = support::runGame({"--game-dir", TUK_GAMEDIR, "--verify-run", r.string()});
        EXPECT_EQ(v.status, 0) << r.filename() << ": " << v.out << v.err;
        EXPECT_NE(v.out.find(": verified: map data/maps/tuk_story/level_"), std::string::npos)
            << v.out;
    }
}
