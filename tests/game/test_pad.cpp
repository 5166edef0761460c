// The controller record: newly pressed, released and the auto-repeat rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/platform_internal.h"
#include "platform/trace.h"

namespace {
// Feeds samples and returns, per sample, whether `bit` counted as pressed.
std::vector<bool> pressedRun(PadKeys pad, const std::vector<uint32_t>& samples, uint32_t bit) {
    std::vector<bool> out;
    for (uint32_t s : samples) {
        padApplySample(pad, s);
        out.push_back((pad.pressed & bit) != 0);
    }
    return out;
}
}  // namespace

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
    const Case cases[] = {
        {40, 10, {0, 40, 50, 60}},
        {30, 5, {0, 30, 35, 40, 45, 50, 55, 60}},
        {40, 0, {0}},  // interval 0: no auto-repeat
    };
    for (const Case& c : cases) {
        PadKeys pad;
        pad.repeatDelay = c.delay;
        pad.repeatInterval = c.interval;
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
    std::vector<uint32_t> s = {PAD_DOWN, PAD_DOWN, PAD_DOWN | PAD_CROSS, PAD_DOWN, PAD_DOWN,
                               PAD_DOWN, PAD_DOWN, PAD_DOWN};
    auto down = pressedRun(pad, s, PAD_DOWN);
    EXPECT_EQ(down, (std::vector<bool>{true, false, false, false, false, false, true, false}));
}

TEST(InputScript, ParsesNamesRepeatsAndComments) {
    std::vector<uint32_t> out;
    std::string err;
    ASSERT_TRUE(inputParseScript("# start\nCROSS\n- x3\nUP+L x2  # turn\n\nSTART+SELECT\n", out, &err)) << err;
    const std::vector<uint32_t> want = {PAD_CROSS, 0, 0, 0, PAD_UP | PAD_L, PAD_UP | PAD_L,
                                        PAD_START | PAD_SELECT};
    EXPECT_EQ(out, want);
}

TEST(InputScript, RejectsUnknownButtonsAndBadRepeats) {
    for (const char* bad : {"JUMP\n", "CROSS xq\n", "CROSS+\n"}) {
        std::vector<uint32_t> out;
        std::string err;
        EXPECT_FALSE(inputParseScript(bad, out, &err)) << bad;
        EXPECT_FALSE(err.empty());
    }
}

TEST(InputScript, FormatReadsBack) {
    for (uint32_t b : {0u, uint32_t(PAD_CROSS), uint32_t(PAD_LEFT | PAD_R | PAD_TRIANGLE)}) {
        std::vector<uint32_t> out;
        ASSERT_TRUE(inputParseScript(inputFormatSample(b) + "\n", out, nullptr));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], b);
    }
}

TEST(InputScript, QuitIsRequestedWhenTheScriptRunsOut) {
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
