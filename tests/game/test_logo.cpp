// The logo screen's timing, driven by scripted controller samples.
#include <gtest/gtest.h>

#include "frame_pixels.h"
#include "shell/logo.h"
#include "spine_fixture.h"

namespace {

using spine::SpineFixture;

// Buttons the logo screen ignores; each sample carries its own number in them,
// so the last sample read tells how many frames the screen ran.
constexpr uint32_t kCounterBits[] = {PAD_SELECT, PAD_UP, PAD_RIGHT,  PAD_DOWN,   PAD_LEFT,
                                     PAD_L,      PAD_R,  PAD_SQUARE, PAD_CIRCLE, PAD_TRIANGLE};

uint32_t numbered(int n) {
    uint32_t s = 0;
    for (int b = 0; b < 10; ++b)
        if (n & (1 << b)) s |= kCounterBits[b];
    return s;
}

int numberOf(uint32_t sample) {
    int n = 0;
    for (int b = 0; b < 10; ++b)
        if (sample & kCounterBits[b]) n |= 1 << b;
    return n;
}

class LogoTest : public SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        writeImage("logo/test.png", 480, 272, 0xFFFFFFFF, 0xFFFFFFFF);
    }

    // Samples 1..count, with extra buttons on chosen frames.
    void frames(int count, std::vector<std::pair<int, uint32_t>> extra = {}) {
        std::vector<uint32_t> s;
        for (int n = 1; n <= count; ++n) {
            uint32_t sample = numbered(n);
            for (auto [frame, buttons] : extra)
                if (frame == n) sample |= buttons;
            s.push_back(sample);
        }
        script(s);
    }

    // Frames the screen ran: the number of the last sample it read.
    static int framesRun() { return numberOf(padKeys.held); }
};

struct TimingCase {
    const char* name;
    int step, hold;
    std::vector<std::pair<int, uint32_t>> presses;
    int expectedFrames;
};

TEST_F(LogoTest, Timings) {
    const TimingCase cases[] = {
        // Fade-in of ceil(255 / step) frames, hold frames, the same fade-out.
        {"step 4, hold 1", 4, 1, {}, 64 + 1 + 64},
        {"step 3, hold 1", 3, 1, {}, 85 + 1 + 85},
        {"step 4, hold 100", 4, 100, {}, 64 + 100 + 64},
        {"hold 0 waits for Cross", 4, 0, {{200, PAD_CROSS}}, 200 + 64},
        {"negative hold waits for Cross", 3, -666, {{90, PAD_CROSS}}, 90 + 85},
        {"Cross during the fade-in does nothing",
         4,
         0,
         {{30, PAD_CROSS}, {100, PAD_CROSS}},
         100 + 64},
        {"Start skips at once", 4, 100, {{10, PAD_START}}, 10},
        {"Start during the hold skips too", 4, 100, {{70, PAD_START}}, 70},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        frames(600, c.presses);
        EXPECT_EQ(showLogo(c.step, c.hold, "logo/test.png"), 0);
        EXPECT_EQ(framesRun(), c.expectedFrames);
        EXPECT_EQ(sysQuitRequested.load(), 0);
    }
}

TEST_F(LogoTest, OverlayDarkensThePictureByTheFadeLevel) {
    frames(600, {{10, PAD_START}});
    showLogo(4, 100, "logo/test.png");
    // Ten frames in: overlay level 255 - 40 over white leaves about 40.
    const uint32_t c = support::pixelAt(100, 100);
    EXPECT_NEAR(int(c & 0xFF), 40, 2);
    EXPECT_NEAR(int((c >> 16) & 0xFF), 40, 2);
}

TEST_F(LogoTest, HoldWithoutCrossRunsUntilTheQuitRequest) {
    frames(300);
    EXPECT_EQ(showLogo(4, 0, "logo/test.png"), 0);
    EXPECT_EQ(sysQuitRequested.load(), 1);
}

TEST_F(LogoTest, AMissingPictureIsSkipped) {
    frames(10);
    EXPECT_EQ(showLogo(4, 100, "logo/none.png"), 1);
    padReadKeys();
    EXPECT_EQ(framesRun(), 1) << "no frame was run";
    const auto lines = traceLines();
    EXPECT_TRUE(support::eventsOf(lines, "screen").empty());
}

TEST_F(LogoTest, TracesAScreenEvent) {
    frames(20, {{5, PAD_START}});
    showLogo(4, 100, "logo/test.png");
    const auto screens = support::eventsOf(traceLines(), "screen");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(support::jsonField(screens[0], "kind"), "logo");
    EXPECT_EQ(support::jsonField(screens[0], "path"), "logo/test.png");
}

TEST_F(LogoTest, AQuitRequestBeforeTheStartShowsNothing) {
    frames(10);
    sysQuitRequested = 1;
    EXPECT_EQ(showLogo(4, 100, "logo/test.png"), 0);
    sysQuitRequested = 0;
    padReadKeys();
    EXPECT_EQ(framesRun(), 1);
}

}  // namespace
