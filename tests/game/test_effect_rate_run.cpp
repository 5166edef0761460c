// Lower-rate effects through the real program: with the default settings a
// 22050 Hz effect reaches --audio-out with each sample repeated twice and an
// 11025 Hz one four times, bit for bit; [sound] smooth_effects = on
// interpolates instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "run_program.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {
// Values that are never 0 and never equal their neighbour, so the start of
// the effect is the first sound in the capture and any smoothing shows.
std::vector<int> zigzag(size_t n) {
    std::vector<int> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = int((i % 2 ? 1 : -1) * (700 + 19 * int(i % 500)));
    return v;
}

// The left channel of the captured 16-bit stereo WAV.
std::vector<int16_t> capturedLeft(const fs::path& wav) {
    const std::string bytes = support::readFile(wav);
    std::vector<int16_t> out;
    for (size_t p = 44; p + 4 <= bytes.size(); p += 4)
        out.push_back(int16_t(uint8_t(bytes[p]) | uint8_t(bytes[p + 1]) << 8));
    return out;
}

// Runs the main menu with music off and the cursor moved once, so the only
// sound is the cursor effect, replaced by `effect` through the user folder.
std::vector<int16_t> menuMoveSound(const support::TempDir& dir, const std::string& name,
                                   const std::vector<uint8_t>& effect,
                                   const std::string& soundSection) {
    const fs::path user = dir / (name + "_user"), config = dir / (name + "_config");
    fs::create_directories(user / "data/sounds");
    fs::create_directories(config);
    support::writeFile(user / "data/sounds/menu1.wav", std::string(effect.begin(), effect.end()));
    support::writeFile(config / "settings.ini", "[game]\nmusic = off\n" + soundSection);
    support::writeFile(dir / "input.txt", "- x40\nDOWN\n- x60\n");
    const support::ProgramResult ran =
        support::runGame({"--headless", "--skip-intro", "--seed", "1", "--game-dir", TUK_GAMEDIR,
                          "--user-dir", user.string(), "--config-dir", config.string(), "--input",
                          dir.file("input.txt"), "--audio-out", dir.file(name + ".wav")});
    EXPECT_EQ(ran.status, 0) << ran.err;
    return capturedLeft(dir / (name + ".wav"));
}
}  // namespace

TEST(EffectRateRun, LowerRatesRepeatEachSampleUnlessSmoothed) {
    const support::TempDir dir("tuk_effect_rate");
    const std::vector<int> src = zigzag(600);
    struct Case {
        const char* name;
        uint32_t rate;
        int repeat;
        const char* sound;  // the [sound] section of settings.ini
        bool exact;
    };
    const Case cases[] = {
        {"fx22050", 22050, 2, "", true},
        {"fx11025", 11025, 4, "", true},
        {"fx22050_smooth", 22050, 2, "[sound]\nsmooth_effects = on\n", false},
    };
    for (const Case& c : cases) {
        const auto out =
            menuMoveSound(dir, c.name, audiotest::makeWav(c.rate, 1, 16, src), c.sound);
        size_t start = 0;
        while (start < out.size() && out[start] == 0) ++start;
        const size_t length = src.size() * size_t(c.repeat);
        ASSERT_GE(out.size(), start + length + 1) << c.name << ": the effect was not heard";
        size_t differing = 0;
        for (size_t i = 0; i < length; ++i)
            if (out[start + i] != src[i / size_t(c.repeat)]) ++differing;
        if (c.exact) {
            EXPECT_EQ(differing, 0u) << c.name;
            EXPECT_EQ(out[start + length], 0)
                << c.name << ": the effect lasts its samples x " << c.repeat;
        } else {
            EXPECT_GT(differing, length / 4) << c.name << ": smoothing left the steps as they were";
        }
    }
}
