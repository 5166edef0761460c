// The limiter on the mix and the interpolating filter that smooth effects
// put on 22050 / 11025 Hz effects.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio_fixture.h"

using namespace audiotest;

namespace {
// Energy of out[first .. first + n) (left side) in the bands below and above
// `splitHz`, through a Hann window and a plain DFT.
std::pair<double, double> bandEnergy(const std::vector<int16_t>& out, size_t first, size_t n,
                                     double splitHz) {
    // For bins 1 to n/2 - 1, the windowed DFT energy is added to the band its frequency falls in,
    // where bin k sits at k * 44100 / n Hz. For example, with n = 2048, bin 512 lands exactly on
    // 11025 Hz and counts as high. Bin 0 is skipped.
    double low = 0, high = 0;
    for (size_t k = 1; k < n / 2; ++k) {
        double re = 0, im = 0;
        for (size_t i = 0; i < n; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
            const double x = w * out[2 * (first + i)];
            re += x * std::cos(2 * M_PI * double(k * i) / double(n));
            im -= x * std::sin(2 * M_PI * double(k * i) / double(n));
        }
        const double e = re * re + im * im;
        (double(k) * 44100.0 / double(n) < splitHz ? low : high) += e;
    }
    return {low, high};
}

std::vector<int> tone(uint32_t rate, double hz, size_t samples, double amp) {
    std::vector<int> v(samples);
    // Each sample is amp * sin(2π * hz * i / rate), rounded to the nearest integer.
    for (size_t i = 0; i < samples; ++i)
        v[i] = int(std::lround(amp * std::sin(2 * M_PI * hz * double(i) / rate)));
    return v;
}
}  // namespace

TEST(Limiter, QuietPassesUnchangedLoudNeverReachesFullScale) {
    // Inputs up to 24576 in size pass unchanged.
    for (int32_t x : {0, 1, -1, 1000, -20000, 24576, -24576}) EXPECT_EQ(audioSoftLimit(x), x) << x;
    int16_t last = audioSoftLimit(24576);
    // Above that, the output must keep rising, stay odd-symmetric and stay below full scale,
    // checked in steps of 7 up to eight times full scale.
    for (int32_t x = 24577; x <= 8 * 32768; x += 7) {
        const int16_t y = audioSoftLimit(x);
        ASSERT_LT(y, 32767) << x;
        ASSERT_GE(y, last) << "rises with the input, " << x;
        ASSERT_EQ(audioSoftLimit(-x), -y) << x;
        last = y;
    }
    EXPECT_GT(audioSoftLimit(8 * 32768), 32700);  // loud stays loud
}

TEST_F(AudioTest, LoudMixIsLimitedQuietMixUnchanged) {
    // Four full-scale square waves at once: four times full scale.
    std::vector<int> square(4000);
    // The square wave has a period of 100 samples. Four voices of it add up to about four times
    // full scale.
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? 32767 : -32768;
    std::vector<Sound*> loud;
    for (int v = 0; v < 4; ++v) {
        loud.push_back(sndParseWav(makeWav(44100, 1, 16, square), "fx"));
        sndPlay(loud.back(), v);
    }
    const auto out = mix(3000);
    int peak = 0;
    for (int16_t s : out) peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, 32767);
    EXPECT_GT(peak, 32000);

    audioResetState();
    const auto quiet = tone(44100, 440, 4000, 6000);
    sndPlay(sndParseWav(makeWav(44100, 1, 16, quiet), "fx"), 1);
    sndPlay(sndParseWav(makeWav(44100, 1, 16, quiet), "fx"), 2);
    const auto q = mix(3000);
    // Two tones of amplitude 6000 sum to at most 12000, which is below the limiter's threshold, so
    // the mix is exactly double.
    for (size_t i = 0; i < 3000; ++i) ASSERT_EQ(q[2 * i], 2 * quiet[i]) << i;
}

TEST_F(AudioTest, SmoothedEffectsHaveNoImagesAbove11kHz) {
    audioSetSmoothEffects(true);
    struct Case {
        uint32_t rate;
        double hz;
    };
    for (const Case c : {Case{22050, 3000}, Case{22050, 7000}, Case{11025, 2000}}) {
        audioResetState();
        // Half a second of tone, played on voice 3.
        sndPlay(sndParseWav(makeWav(c.rate, 1, 16, tone(c.rate, c.hz, c.rate / 2, 12000)), "fx"),
                3);
        const auto out = mix(8192);
        // This looks at 2048 frames starting at frame 2048, away from the onset. Every played tone
        // lies below 11025 Hz, so any energy above that comes from images.
        const auto [low, high] = bandEnergy(out, 2048, 2048, 11025.0);
        ASSERT_GT(low, 0);
        // -40 dB means the high band may hold at most a ten-thousandth of the low band's energy.
        const double db = 10 * std::log10(high / low);
        EXPECT_LE(db, -40.0) << c.rate << " Hz, a " << c.hz << " Hz tone: images at " << db
                             << " dB";
    }
    // Smoothing is turned back off so later tests start from the default.
    audioSetSmoothEffects(false);
}
