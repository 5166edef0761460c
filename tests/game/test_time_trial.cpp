// The time trial: SHA-256, records written by finished runs (best only),
// --verify-run on good and damaged records, the ghost and the medals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/window.h"
#include "platform/system/sha256.h"
#include "play/run_record.h"
#include "run_program.h"
#include "temp_dir.h"

namespace {
namespace fs = std::filesystem;
using support::readFile;
using support::runGame;
using support::writeFile;

// Game data is read from the built game folder, while replay scripts are read from the source
// tree's tests/replays folder.
const std::string kGameDir = TUK_GAMEDIR;
const std::string kReplays = std::string(TUK_SOURCE_DIR) + "/tests/replays/";

// Gives the path of a story level's map, e.g. level 1 gives kGameDir +
// "/data/maps/tuk_story/level_1.map"; it serves both as the --map argument and as the bytes hashed
// for record names.
std::string mapOf(int level) {
    return kGameDir + "/data/maps/tuk_story/level_" + std::to_string(level) + ".map";
}

// A replay of level 1 flown headless as the replay tests fly it, with a user
// folder (or none) and extra arguments.
support::ProgramResult fly(const std::string& replay, const std::string& userDir,
                           std::vector<std::string> extra = {}) {
    // A fixed seed and difficulty 0 make every flight of one replay repeat exactly, so records and
    // pictures from separate runs can be compared byte for byte.
    std::vector<std::string> args = {
        "--headless",   "--seed",       "1", "--game-dir", kGameDir, "--input", kReplays + replay,
        "--skip-intro", "--difficulty", "0", "--map",      mapOf(1)};
    // With a user folder, finished runs write their records to userDir/records.
    if (!userDir.empty()) {
        args.push_back("--user-dir");
        args.push_back(userDir);
    } else {
        // Otherwise the memory-stick folders would be made in the shared
        // game folder, which other tests check stays as the build made it.
        static const support::TempDir msRoot{"tuk_trial_ms"};
        // The folder is static, so one temporary root serves every flight made by this test
        // program.
        args.push_back("--ms-root");
        args.push_back(msRoot.file("ms0"));
    }
    // Extra arguments go last, after the fixed ones.
    args.insert(args.end(), extra.begin(), extra.end());
    return runGame(args);
}

// Runs the program only to check a record file; extra can add --map to check against another map
// or --ms-root to redirect the memory stick.
support::ProgramResult verify(const std::string& record, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--game-dir", kGameDir, "--verify-run", record};
    args.insert(args.end(), extra.begin(), extra.end());
    return runGame(args);
}

// The error_code overload makes a missing folder give an empty list instead of throwing, which the
// no-user-folder check depends on.
std::vector<fs::path> recordsIn(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".run") out.push_back(e.path());
    return out;
}

// The last line a run printed.
std::string lastLine(const std::string& out) {
    // Trailing newlines are stripped first; with no newline left, rfind gives npos, npos + 1 wraps
    // to 0 and the whole text is returned, e.g. "a\nb\n\n" gives "b".
    std::string t = out;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    return t.substr(t.rfind('\n') + 1);
}

// Rewrites a record's text and seals it again with a correct checksum, as
// someone forging a run would.
std::string reseal(const std::string& text, const std::string& from, const std::string& to) {
    // The checksum line is the last one, so the body is everything before its "check " and the new
    // SHA-256 is taken over exactly that body; if from is not found the body is resealed
    // unchanged.
    std::string body = text.substr(0, text.rfind("check "));
    const size_t at = body.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) body.replace(at, from.size(), to);
    return body + "check " + sha256Hex(body) + "\n";
}
}  // namespace

// Standard SHA-256 test vectors: empty input, one short block, a message spanning two blocks and a
// million bytes.
TEST(Sha256, KnownVectors) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sha256Hex(c.message), c.digest) << c.message.size() << " bytes";
        // Fed in uneven pieces, across block boundaries.
        Sha256 s;
        // Steps run 1, 4, 13, 40, 24, 73 and so on, always between 1 and 97 and uneven, so pieces
        // straddle the 64-byte blocks; min trims the last piece, and an empty message feeds
        // nothing before finish().
        for (size_t at = 0, step = 1; at < c.message.size(); at += step, step = step * 3 % 97 + 1)
            s.update(c.message.data() + at, std::min(step, c.message.size() - at));
        // The digest is turned into lowercase hex here by hand, so this check does not depend on
        // sha256Hex.
        std::string hex;
        for (uint8_t b : s.finish()) {
            static const char kHex[] = "0123456789abcdef";
            hex += kHex[b >> 4];
            hex += kHex[b & 15];
        }
        EXPECT_EQ(hex, c.digest) << c.message.size() << " bytes in pieces";
    }
}

TEST(TimeTrial, RunsKeepOnlyTheBestRecordAndNeedAUserFolder) {
    support::TempDir temp{"tuk_trial"};
    const std::string user = temp.file("user");

    // Without a user folder a finished level writes nothing anywhere.
    const auto none = fly("campaign_01_hard.txt", "");
    ASSERT_EQ(none.status, 0) << none.err;
    // Without --user-dir the game folder must stay free of records too.
    EXPECT_TRUE(recordsIn(kGameDir + "/records").empty());

    // The late replay (every sample 12 passes late) is the slower flight.
    ASSERT_EQ(fly("campaign_01_late.txt", user).status, 0);
    auto records = recordsIn(user + "/records");
    ASSERT_EQ(records.size(), 1u);
    // The record name is the SHA-256 of the map's bytes plus the difficulty, so runs of the same
    // level and difficulty share one file.
    EXPECT_EQ(records[0].filename().string(), sha256Hex(readFile(mapOf(1))) + "-hard.run");
    RunRecord slow, fast;
    std::string why;
    // The slow record is parsed now because the same path is overwritten by the next flight.
    ASSERT_TRUE(parseRunRecord(readFile(records[0]), slow, &why)) << why;

    // A faster run replaces it...
    ASSERT_EQ(fly("campaign_01_hard.txt", user).status, 0);
    ASSERT_EQ(recordsIn(user + "/records").size(), 1u);
    // records[0] still names the file, since its name does not depend on the time.
    const std::string fastText = readFile(records[0]);
    ASSERT_TRUE(parseRunRecord(fastText, fast, &why)) << why;
    EXPECT_LT(fast.time, slow.time);
    EXPECT_EQ(fast.time, 1255);  // the passes campaign_stats.jsonl holds for level 1
    EXPECT_EQ(fast.map, "data/maps/tuk_story/level_1.map");
    EXPECT_EQ(fast.difficulty, 0);
    // One track point per timed pass.
    EXPECT_EQ(fast.track.size(), size_t(fast.time));

    // ...and a slower one leaves it alone.
    ASSERT_EQ(fly("campaign_01_late.txt", user).status, 0);
    // The file must be byte-identical, not only the same time.
    EXPECT_EQ(readFile(records[0]), fastText);

    const auto ok = verify(records[0].string());
    EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
    // 1255 passes show as 0:20.91, which matches 1255 / 60 seconds cut to hundredths.
    EXPECT_EQ(lastLine(ok.out), records[0].filename().string() +
                                    ": verified: map data/maps/tuk_story/level_1.map, difficulty "
                                    "hard, time 0:20.91 (1255 passes)");
}

TEST(TimeTrial, VerifyRejectsDamagedOrForeignRecords) {
    support::TempDir temp{"tuk_trial"};
    const std::string user = temp.file("user");
    ASSERT_EQ(fly("campaign_01_hard.txt", user).status, 0);
    const auto records = recordsIn(user + "/records");
    ASSERT_EQ(records.size(), 1u);
    const std::string good = readFile(records[0]);

    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> extra;
        const char* reason;
    };
    // The first thrust sample of the flight, turned into a turn to the left.
    const std::string firstLines = good.substr(good.find("\nsamples "));
    // find('\n', 1) skips the newline before "samples" and ends the header line, so sampleLine is
    // where the first sample begins.
    const size_t sampleLine = firstLines.find('\n', 1) + 1;
    const std::string first =
        firstLines.substr(sampleLine, firstLines.find('\n', sampleLine) - sampleLine);
    // Each branch guarantees changed differs from first: a CROSS sample becomes L, an empty "-"
    // becomes CROSS, anything else gains CROSS+.
    const std::string changed = first.rfind("CROSS", 0) == 0 ? "L" + first.substr(5)
                                : first.rfind("-", 0) == 0   ? "CROSS" + first.substr(1)
                                                             : "CROSS+" + first;
    const Case cases[] = {
        {"one sample changed, checksum left",
         [&] {
             std::string t = good;
             // The search includes the newlines on both sides so that only a whole line equal to
             // first is replaced, never a prefix of another line.
             t.replace(t.find("\n" + first + "\n") + 1, first.size(), changed);
             return t;
         }(),
         {},
         "the checksum does not match the contents"},
        {"one sample changed and resealed",
         reseal(good, "\n" + first + "\n", "\n" + changed + "\n"),
         {},
         "the inputs do not finish the level"},
        {"one track point moved and resealed",
         [&] {
             // The third point of the track, a pixel to the right.
             const size_t track = good.find("\ntrack ");
             // at first lands on the newline ending the "track" header, that is, before point 1;
             // two more steps put it before point 3.
             size_t at = good.find('\n', track + 1);
             for (int i = 0; i < 2; ++i) at = good.find('\n', at + 1);
             const size_t end = good.find('\n', at + 1);
             const std::string point = good.substr(at, end - at);
             // point starts with its newline, so substr(1) begins at x, and stoi stops at the
             // space before the rest.
             const int x = std::stoi(point.substr(1));
             std::string t = good;
             t.replace(at, point.size(),
                       "\n" + std::to_string(x + 1) + point.substr(point.find(' ')));
             // Replacing "\ntrack " with itself changes nothing and only recomputes the checksum.
             return reseal(t, "\ntrack ", "\ntrack ");
         }(),
         {},
         "the lander leaves the recorded track at timed pass 3"},
        {"the time changed and resealed",
         reseal(good, "\ntime 1255\n", "\ntime 1254\n"),
         {},
         "bad track"},
        {"checked against another map",
         good,
         {"--map", mapOf(2)},
         "the map's SHA-256 differs from the record's"},
        {"truncated", good.substr(0, good.size() / 2), {}, "no checksum line"},
        {"not a record", "hello\n", {}, "no checksum line"},
    };
    // Every case reuses bad.run, overwriting the previous text, so the reported name is always the
    // same.
    for (const Case& c : cases) {
        const std::string path = temp.file("bad.run");
        writeFile(path, c.text);
        const auto r = verify(path, c.extra);
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out << r.err;
        const std::string line = lastLine(r.out);
        // rfind with position 0 tests for a prefix.
        EXPECT_EQ(line.rfind("bad.run: rejected: ", 0), 0u) << c.name << ": " << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.name << ": " << line;
    }
}

// Every author record is checked by the replay tests (optimised builds);
// the first level's here.
TEST(TimeTrial, AuthorRecordOfTheFirstLevelVerifies) {
    // Index 0 is the same difficulty that flights call hard.
    const std::string record =
        kGameDir + "/data/records/" + runRecordName(sha256Hex(readFile(mapOf(1))), 0);
    // A check writes nothing, not even the memory-stick folders.
    support::TempDir temp{"tuk_verify"};
    const auto v = verify(record, {"--ms-root", temp.file("ms0")});
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    EXPECT_NE(lastLine(v.out).find("difficulty hard, time 0:20.91 (1255 passes)"),
              std::string::npos)
        << v.out;
    // The memory-stick folder must not have been created.
    EXPECT_FALSE(fs::exists(temp / "ms0"));
}

TEST(TimeTrial, GhostIsDrawnOnlyWhenAskedFor) {
    // The author record of level 1 is this very flight, so its ghost sits
    // on the lander: the picture changes only where the ghost is drawn.
    support::TempDir temp{"tuk_trial"};
    const std::string plain = temp.file("plain.png"), ghosted = temp.file("ghost.png"),
                      again = temp.file("again.png");
    // --png-at "300=path" saves the picture of pass 300; a second plain flight proves the output
    // repeats, so any difference with --ghost comes from the ghost.
    ASSERT_EQ(fly("campaign_01_hard.txt", "", {"--png-at", "300=" + plain}).status, 0);
    ASSERT_EQ(fly("campaign_01_hard.txt", "", {"--png-at", "300=" + again}).status, 0);
    ASSERT_EQ(fly("campaign_01_hard.txt", "", {"--ghost", "--png-at", "300=" + ghosted}).status, 0);
    EXPECT_EQ(readFile(plain), readFile(again));
    EXPECT_NE(readFile(plain), readFile(ghosted));
}

TEST(TimeTrial, MedalsAreFixedMultiplesOfTheAuthorTime) {
    struct Case {
        int time, author;
        TrialMedal medal;
    };
    // Gold up to 1.25 times the author time, silver up to 1.5, bronze up to 2; an author time of
    // -1 gives no medal, e.g. 125 is gold and 126 silver against 100.
    const Case cases[] = {
        {100, 100, MEDAL_GOLD},   {125, 100, MEDAL_GOLD},   {126, 100, MEDAL_SILVER},
        {150, 100, MEDAL_SILVER}, {151, 100, MEDAL_BRONZE}, {200, 100, MEDAL_BRONZE},
        {201, 100, MEDAL_NONE},   {50, 100, MEDAL_GOLD},    {100, -1, MEDAL_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trialMedal(c.time, c.author), c.medal) << c.time << " vs " << c.author;
}

TEST(TimeTrial, ResultsCardShowsTimeBestDifferenceAndMedal) {
    TrialCard card;
    card.time = 1267;
    card.best = 1255;
    card.author = 1255;
    card.medal = trialMedal(card.time, card.author);
    sysTrialResults(card);
    EXPECT_TRUE(trialCardShown());
    // 1267 - 1255 = 12 passes shows as +0:00.20, and 1267 is within 1.25 × 1255, hence gold.
    EXPECT_EQ(trialCardLines(), (std::vector<std::string>{"Level complete", "Time    0:21.11",
                                                          "Best    0:20.91  +0:00.20",
                                                          "Author  0:20.91", "Medal   GOLD"}));
    // With no best and no author time, the Author and Medal lines go away and "New record kept"
    // appears because recorded is set.
    card.best = -1;
    card.author = -1;
    card.recorded = true;
    sysTrialResults(card);
    EXPECT_EQ(trialCardLines(),
              (std::vector<std::string>{"Level complete", "Time    0:21.11",
                                        "Best    (first finish)", "New record kept"}));
    trialLayerShutdown();
}

// The values probe the text format: a space in the map name, -0.0f, a count above 32 bits,
// repeated samples, and negative track values including a heading of -1.
TEST(TimeTrial, RecordTextRoundTrips) {
    RunRecord r;
    r.gameVersion = "1.0.0";
    r.map = "data/maps/tuk_story/level 3.map";
    r.mapSha256 = std::string(64, 'a');
    r.difficulty = 1;
    r.mode = RUN_PACK;
    r.level = 3;
    r.time = 3;
    r.start.thrustX = -0.0f;
    r.start.thrustY = 0.1f;
    r.start.mtDrawn = 1ull << 40;
    r.splits = {2, 3};
    r.samples = {PadSample(PAD_CROSS), PadSample(PAD_CROSS), PadSample(0), PadSample(PAD_L | PAD_R),
                 PadSample(PAD_L | PAD_R)};
    r.track = {{1, 2, 0}, {-3, 4, 359}, {5, 6, -1}};
    RunRecord back;
    std::string why;
    ASSERT_TRUE(parseRunRecord(formatRunRecord(r), back, &why)) << why;
    EXPECT_EQ(formatRunRecord(back), formatRunRecord(r));
    EXPECT_EQ(back.map, r.map);
    EXPECT_EQ(back.samples, r.samples);
    EXPECT_EQ(back.track, r.track);
    EXPECT_TRUE(back.start == r.start);
    // -0.0f == 0.0f, so the comparison above cannot show a lost sign; signbit can.
    EXPECT_TRUE(std::signbit(back.start.thrustX));
}
