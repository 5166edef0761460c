// The controller record: newly pressed, released and the auto-repeat rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "platform/system/trace.h"
#include "run_program.h"
#include "temp_dir.h"

namespace {
// Feeds samples and returns, per sample, whether `bit` counted as pressed.
std::vector<bool> pressedRun(PadKeys pad, const std::vector<uint32_t>& samples, uint32_t bit) {
    // The record is taken by value, so each call starts from the caller's settings and counters
    // and leaves the caller's PadKeys as it was. That is why the test below can pass the same pad
    // twice. The result holds one flag per sample, in order.
    std::vector<bool> out;
    for (uint32_t s : samples) {
        padApplySample(pad, s);
        out.push_back((pad.pressed & bit) != 0);
    }
    return out;
}
}  // namespace

// pressed holds the bits set now but not in the previous sample, and released holds the bits set
// before but not now. Adding UP to a held CROSS presses only UP, and dropping CROSS releases it
// while pressing nothing.
TEST(Pad, PressedAndReleasedAreEdges) {
    PadKeys pad;
    padApplySample(pad, PAD_CROSS);
    EXPECT_EQ(pad.pressed, PAD_CROSS);
    EXPECT_EQ(pad.held, PAD_CROSS);
    padApplySample(pad, PAD_CROSS | PAD_UP);
    EXPECT_EQ(pad.pressed, uint32_t(PAD_UP));
    padApplySample(pad, PAD_UP);
    EXPECT_EQ(pad.pressed, 0u);
    EXPECT_EQ(pad.released, uint32_t(PAD_CROSS));
}

TEST(Pad, AutoRepeatAtDelayThenEveryInterval) {
    struct Case {
        int delay, interval;
        std::vector<int> repeatSamples;  // sample indexes (0 = first press) that count as pressed
    };
    // With delay 40 and interval 10, DOWN held from index 0 counts at 0, again at 40, then every
    // 10 samples: 50 and 60. Delay 30 with interval 5 gives 30, then steps of 5 up to 60.
    const Case cases[] = {
        {40, 10, {0, 40, 50, 60}},
        {30, 5, {0, 30, 35, 40, 45, 50, 55, 60}},
        {40, 0, {0}},  // interval 0: no auto-repeat
    };
    for (const Case& c : cases) {
        PadKeys pad;
        pad.repeatDelay = c.delay;
        pad.repeatInterval = c.interval;
        // 61 samples give indexes 0 to 60, so each case's last expected repeat lands on the final
        // sample.
        std::vector<uint32_t> samples(61, PAD_DOWN);
        auto got = pressedRun(pad, samples, PAD_DOWN);
        std::vector<bool> want(61, false);
        for (int i : c.repeatSamples) want[size_t(i)] = true;
        EXPECT_EQ(got, want) << "delay " << c.delay << " interval " << c.interval;
    }
}

TEST(Pad, OnlyRepeatMaskButtonsRepeatAndAnyChangeResetsTheCounter) {
    PadKeys pad;
    pad.repeatDelay = 3;
    pad.repeatInterval = 2;
    // Cross is not in the repeat mask.
    auto cross = pressedRun(pad, std::vector<uint32_t>(8, PAD_CROSS), PAD_CROSS);
    EXPECT_EQ(cross, (std::vector<bool>{true, false, false, false, false, false, false, false}));

    // Down held, then Cross joins for one sample: the counter starts again.
    std::vector<uint32_t> s = {
        PAD_DOWN, PAD_DOWN, PAD_DOWN | PAD_CROSS, PAD_DOWN, PAD_DOWN, PAD_DOWN, PAD_DOWN, PAD_DOWN};
    // With delay 3 and interval 2 and no change, DOWN would count at 0, 3, 5 and 7. Cross joining
    // at index 2 and leaving at index 3 are both changes. Counting 3 samples from the last change
    // gives index 6, and the next repeat, at 8, is past the end.
    auto down = pressedRun(pad, s, PAD_DOWN);
    EXPECT_EQ(down, (std::vector<bool>{true, false, false, false, false, false, true, false}));
}

TEST(InputScript, ParsesNamesRepeatsAndComments) {
    std::vector<PadSample> out;
    std::string err;
    // '#' starts a comment and a blank line adds nothing; '-' is a sample with no buttons, '+'
    // joins names and 'xN' repeats the line N times, so the script yields 1 + 3 + 2 + 1 = 7
    // samples.
    ASSERT_TRUE(
        inputParseScript("# start\nCROSS\n- x3\nUP+L x2  # turn\n\nSTART+SELECT\n", out, &err))
        << err;
    const std::vector<PadSample> want = {
        PAD_CROSS, 0, 0, 0, PAD_UP | PAD_L, PAD_UP | PAD_L, PAD_START | PAD_SELECT};
    EXPECT_EQ(out, want);
}

TEST(InputScript, RejectsUnknownButtonsAndBadRepeats) {
    // An unknown name, a repeat that is not a number and a '+' with no name after it each make the
    // parse fail and leave a message in err.
    for (const char* bad : {"JUMP\n", "CROSS xq\n", "CROSS+\n"}) {
        std::vector<PadSample> out;
        std::string err;
        EXPECT_FALSE(inputParseScript(bad, out, &err)) << bad;
        EXPECT_FALSE(err.empty());
    }
}

// A script file is read as the game asks: a repeat far beyond memory streams
// its samples; a bad line is found before play and named with its number.
TEST(InputScript, FilesStreamAndBadLinesAreNamed) {
    const std::string path = ::testing::TempDir() + "stream_script.txt";
    auto write = [&](const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
    // The largest repeat, 9223372036854775807, is accepted: inputStreamScript checks the file,
    // then inputNextSample hands out the samples one read at a time.
    write("# long\nCROSS x9223372036854775807\n");
    std::string err;
    ASSERT_TRUE(inputStreamScript(path, &err)) << err;
    padKeys = PadKeys{};
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(inputNextSample(), PadSample(PAD_CROSS));
    // Reading 1000 samples neither exhausts the line nor sets the quit request.
    EXPECT_EQ(sysQuitRequested.load(), 0);

    // Opening a second file replaces the first stream; '- ' with a trailing space is still a
    // sample with no buttons.
    write("UP x2\n- \nLEFT x1\n");
    ASSERT_TRUE(inputStreamScript(path, &err)) << err;
    const std::vector<PadSample> want = {PAD_UP, PAD_UP, 0, PAD_LEFT};
    for (const PadSample& w : want) EXPECT_EQ(inputNextSample(), w);
    EXPECT_EQ(sysQuitRequested.load(), 0);
    // One read past the four samples sets sysQuitRequested to 1; it is cleared again so the checks
    // that follow start at 0.
    inputNextSample();
    EXPECT_EQ(sysQuitRequested.load(), 1);
    sysQuitRequested = 0;

    const struct {
        std::string text, message;
    } bad[] = {
        {"- x3\nCROSS x9223372036854775808\n",
         "line 2: repeat 'x9223372036854775808' is more than 9223372036854775807 samples"},
        {"CROSS\n\nUP x99999999999999999999 # far\n",
         "line 3: repeat 'x99999999999999999999' is more than 9223372036854775807 samples"},
        {"CROSS x-1\n", "line 1: bad repeat 'x-1'"},
        {"CROSS x1e3\n", "line 1: bad repeat 'x1e3'"},
        {"CROSS\nJUMP\n", "line 2: unknown button 'JUMP'"},
        {"CROSS\n" + std::string(5000, 'A') + "\n", "line 2: longer than 4096 characters"},
    };
    for (const auto& c : bad) {
        write(c.text);
        // err is cleared before each file so the comparison sees only this file's message.
        err.clear();
        EXPECT_FALSE(inputStreamScript(path, &err));
        EXPECT_EQ(err, c.message);
    }
    // A long comment is no long line.
    write("CROSS # " + std::string(10000, '#') + "\n");
    EXPECT_TRUE(inputStreamScript(path, &err)) << err;
    platformConfigureForTests("/nonexistent", "/nonexistent", {});
}

// The scripts of the fault report: the game stops before play with status 2
// and a message naming the line, or streams a huge repeat without running
// out of memory.
TEST(InputScript, TheGameStopsWithStatusTwoNamingTheLine) {
    const std::string dir = std::string(TUK_SOURCE_DIR) + "/fuzz/regression/input_script/";
    const support::TempDir temp("tuk_script_status");
    std::string err;
    // Runs the game headless with the intro skipped, a memory-stick root in the temporary folder
    // and the script as input. It keeps the error output in err and returns the exit status.
    auto run = [&](const std::string& script, const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--headless", "--skip-intro",   "--game-dir", TUK_GAMEDIR,
                                         "--ms-root",  temp.file("ms0"), "--input",    script};
        args.insert(args.end(), extra.begin(), extra.end());
        const support::ProgramResult r = support::runGame(args);
        err = r.err;
        return r.status;
    };
    // A repeat over the bound stops the game with status 2, and the message puts the script's file
    // name before the line number.
    EXPECT_EQ(run(dir + "repeat_overflow.txt", {}), 2);
    EXPECT_NE(err.find("repeat_overflow.txt: line 3: repeat 'x99999999999999999999' is more than"),
              std::string::npos)
        << err;
    EXPECT_EQ(run(dir + "repeat_1e11.txt", {"--frames", "50"}), 0);
}

TEST(InputScript, FormatReadsBack) {
    // Each sample, turned into a line by inputFormatSample and followed by a comment, must parse
    // back to exactly one equal sample. The cases cover no buttons, several buttons, text with a
    // space, text holding '#', a quote and a backslash, and the backspace, enter and escape
    // characters.
    const PadSample samples[] = {
        0u,
        PAD_CROSS,
        PAD_LEFT | PAD_R | PAD_TRIANGLE,
        {0, "tuk 7"},
        {PAD_CROSS | PAD_UP, "#\"\\"},
        {0, std::string("A") + kTypedBackspace + kTypedEnter + kTypedEscape},
    };
    for (const PadSample& b : samples) {
        std::vector<PadSample> out;
        const std::string line = inputFormatSample(b);
        ASSERT_TRUE(inputParseScript(line + "  # note\n", out, nullptr)) << line;
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], b) << line;
    }
}

// Text typed with a sample: in double quotes after the buttons (or alone),
// before the repeat; '#' inside the quotes is typed, not a comment. Lines
// without quotes read as they always did.
TEST(InputScript, TypedTextIsQuotedAfterTheButtons) {
    const std::string enter(1, kTypedEnter);
    const struct {
        const char* line;
        std::vector<PadSample> want;
    } good[] = {
        {"\"TUK\"", {{0, "TUK"}}},
        {"- \"a b\"", {{0, "a b"}}},
        {"CROSS+UP \"Q#R\" x2 # two", {{PAD_CROSS | PAD_UP, "Q#R"}, {PAD_CROSS | PAD_UP, "Q#R"}}},
        {"\"\\b\\n\\e\\\"\\\\\"",
         {{0, std::string() + kTypedBackspace + enter + kTypedEscape + "\"\\"}}},
        {"\"x3\"", {{0, "x3"}}},
        {"\"\" x2", {0, 0}},
        {"LEFT x2", {PAD_LEFT, PAD_LEFT}},
    };
    for (const auto& c : good) {
        std::vector<PadSample> out;
        std::string err;
        ASSERT_TRUE(inputParseScript(std::string(c.line) + "\n", out, &err))
            << c.line << ": " << err;
        EXPECT_EQ(out, c.want) << c.line;
    }
    // After the closing quote only a repeat may follow, so a button or a second text is an error;
    // so are an unclosed quote, an unknown escape and a tab, which no key types.
    const struct {
        const char* line;
        const char* message;
    } bad[] = {
        {"\"TUK", "line 1: the text has no closing quote"},
        {"- \"a\\qb\"", "line 1: unknown escape '\\q' in the text"},
        {"\"a\" CROSS", "line 1: 'CROSS' after the text"},
        {"\"a\" \"b\"", "line 1: '\"b\"' after the text"},
        {"\"a\tb\"", "line 1: the text holds a character no key types"},
        {"JUMP \"a\"", "line 1: unknown button 'JUMP'"},
        {"\"a\" xq", "line 1: bad repeat 'xq'"},
    };
    for (const auto& c : bad) {
        std::vector<PadSample> out;
        std::string err;
        EXPECT_FALSE(inputParseScript(std::string(c.line) + "\n", out, &err)) << c.line;
        EXPECT_EQ(err, c.message) << c.line;
    }
}

// The sample's text reaches padKeys with it and lasts that one sample; the
// buttons follow their own rule alongside.
TEST(Pad, TypedTextComesWithItsSample) {
    platformConfigureForTests("/nonexistent", "/nonexistent",
                              {{0, "AB"}, {PAD_CROSS, "C"}, PAD_CROSS, {0, "\b"}});
    padKeys = PadKeys{};
    const struct {
        const char* typed;
        uint32_t pressed;
    } want[] = {{"AB", 0}, {"C", PAD_CROSS}, {"", 0}, {"\b", 0}};
    // Each read takes the next sample: its text is in typed for that read only, and pressed
    // follows the edge rule. The third sample, CROSS again after CROSS, therefore presses nothing
    // and types nothing.
    for (const auto& w : want) {
        padReadKeys();
        EXPECT_EQ(padKeys.typed, w.typed);
        EXPECT_EQ(padKeys.pressed, w.pressed);
    }
    padReadKeys();  // the script has run out
    EXPECT_EQ(padKeys.typed, "");
    // Running out also requests quit; the flag is cleared for the tests that follow.
    EXPECT_EQ(sysQuitRequested.load(), 1);
    sysQuitRequested = 0;
}

TEST(InputScript, QuitIsRequestedWhenTheScriptRunsOut) {
    // With CROSS then 0, the second read still has a sample, so quit waits for the third read,
    // which finds none, clears held and requests quit.
    platformConfigureForTests("/nonexistent", "/nonexistent", {PAD_CROSS, 0});
    padKeys = PadKeys{};
    padReadKeys();
    EXPECT_EQ(padKeys.held, uint32_t(PAD_CROSS));
    padReadKeys();
    EXPECT_EQ(sysQuitRequested.load(), 0);
    padReadKeys();
    EXPECT_EQ(padKeys.held, 0u);
    EXPECT_EQ(sysQuitRequested.load(), 1);
}
