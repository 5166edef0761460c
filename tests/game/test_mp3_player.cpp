// The MP3 player against Debian's encoder and an independent decoder:
// fixtures are encoded with lame at test time and decoded both by the
// player and by mpg123. The tools are installed by scripts/install-deps.sh;
// without them these tests fail.
#include <gtest/gtest.h>
#include <mad.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "mp3_fixture.h"
#include "music/mp3_player.h"

using namespace audiotest;

namespace {

// Frames of output the player gives for one pass through the file: the
// frames libmad decodes from the file's bytes (the stream is given the file
// length without the guard bytes, so the last frame is not among them).
size_t samplesPerPass(const std::string& path) {
    const auto bytes = readAll(path);
    mad_stream stream;
    mad_frame frame;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_stream_buffer(&stream, bytes.data(), bytes.size());
    size_t samples = 0;
    while (true) {
        if (mad_frame_decode(&frame, &stream) != 0) {
            if (MAD_RECOVERABLE(stream.error)) continue;
            break;
        }
        samples += 32 * MAD_NSBSAMPLES(&frame.header);
    }
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
    return samples;
}

class Mp3Test : public AudioTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(haveTool("lame")) << "lame is missing: run scripts/install-deps.sh";
        ASSERT_TRUE(haveTool("mpg123")) << "mpg123 is missing: run scripts/install-deps.sh";
    }

    static const Mp3Fixture& fixture(const std::string& key) {
        static std::map<std::string, Mp3Fixture> cache;
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
        const int rate = key.find("22050") != std::string::npos ? 22050 : 44100;
        const int channels = key.find("stereo") != std::string::npos ? 2 : 1;
        return cache[key] = encode(key, rate, channels, testSignal(rate, channels));
    }

    void TearDown() override {
        mp3Pause();
        AudioTest::TearDown();
    }

    // Starts the player on a file the way the pause menu does.
    static void start(const std::string& path) {
        mp3Init(0);
        ASSERT_TRUE(mp3Load(path));
        mp3Play();
    }

    static std::vector<int16_t> blocks(int n) {
        std::vector<int16_t> out(size_t(n) * AUDIO_BLOCK_FRAMES * 2);
        for (int i = 0; i < n; ++i)
            mp3FillBlock(out.data() + size_t(i) * AUDIO_BLOCK_FRAMES * 2, AUDIO_BLOCK_FRAMES,
                         nullptr);
        return out;
    }
};

// Signal-to-noise ratio of `got` against `want` in decibels.
double snrDb(const std::vector<double>& want, const std::vector<double>& got) {
    double sig = 0, noise = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        sig += want[i] * want[i];
        noise += (want[i] - got[i]) * (want[i] - got[i]);
    }
    return noise == 0 ? 200 : 10 * std::log10(sig / noise);
}

TEST(Mp3Convert, ClampsAtPlusMinusOneAndShiftsTheRest) {
    const struct {
        int32_t in;
        int16_t out;
    } cases[] = {
        {1 << 28, 32767},
        {(1 << 28) + 12345, 32767},
        {(1 << 28) - 1, 32767},
        {-(1 << 28), -32767},  // not -32768
        {-(1 << 28) - 1, -32767},
        {-(1 << 28) + 1, -32768},  // just inside: the shift rounds down
        {8192, 1},
        {8191, 0},
        {-1, -1},
        {0, 0},
        {100 * 8192 + 5, 100},
    };
    for (const auto& c : cases) EXPECT_EQ(mp3ConvertSample(c.in), c.out) << c.in;
}

class Mp3Decoding : public Mp3Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(Mp3Decoding, MatchesMpg123) {
    const Mp3Fixture& fx = fixture(GetParam());
    ASSERT_FALSE(fx.reference.empty());
    const size_t refFrames = fx.reference.size() / fx.channels;
    const size_t pass = samplesPerPass(fx.mp3);
    ASSERT_GT(pass, size_t(fx.rate));  // at least a second decoded
    ASSERT_LE(pass, refFrames);

    const int factor = 44100 / fx.rate;  // 1, or 2 for the 22050 files
    start(fx.mp3);
    const auto out = blocks(int(pass * factor / AUDIO_BLOCK_FRAMES));
    const size_t outFrames = out.size() / 2;

    // Every output frame at an even position (22050: every other one) is a
    // decoded sample; the ones between are the midpoints of their neighbours.
    std::vector<double> want[2], got[2];
    for (size_t i = 0; i * factor < outFrames; ++i) {
        for (int side = 0; side < 2; ++side) {
            const int ch = fx.channels == 1 ? 0 : side;
            want[side].push_back(fx.reference[i * fx.channels + ch]);
            got[side].push_back(out[2 * i * factor + side]);
        }
        if (factor == 2 && 2 * i + 2 < outFrames) {
            for (int side = 0; side < 2; ++side) {
                const int a = out[4 * i + side], b = out[4 * i + 4 + side];
                ASSERT_LE(std::abs(out[4 * i + 2 + side] - (a + b) / 2), 1)
                    << "frame " << 2 * i + 1;
            }
        }
    }
    for (int side = 0; side < 2; ++side) {
        const double snr = snrDb(want[side], got[side]);
        std::printf("[ measured ] %s side %d: SNR %.1f dB against mpg123\n", GetParam(), side, snr);
        EXPECT_GT(snr, 60.0) << GetParam() << " side " << side;
    }
    if (fx.channels == 1) {
        for (size_t i = 0; i < outFrames; ++i) ASSERT_EQ(out[2 * i], out[2 * i + 1]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Mp3Decoding,
                         ::testing::Values("mono44100", "stereo44100", "mono22050", "stereo22050"));

TEST_F(Mp3Test, OtherRatesKeepTheirPitch) {
    for (int rate : {32000, 48000}) {
        const Mp3Fixture fx = encode("tone" + std::to_string(rate), rate, 1, tone(rate, 1000, 1.5));
        start(fx.mp3);
        const auto out = blocks(44100 / 1024);  // about one second
        // Count rising edges through a band around zero, so coding noise
        // near silence does not count.
        int cycles = 0;
        bool low = false;
        size_t first = 0, last = 0;
        for (size_t i = 0; i < out.size() / 2; ++i) {
            const int v = out[2 * i];
            if (v < -3000) low = true;
            if (low && v > 3000) {
                low = false;
                if (cycles++ == 0) first = i;
                last = i;
            }
        }
        // A 1000 Hz tone: 44.1 output frames per cycle.
        ASSERT_GT(cycles, 500) << rate;
        EXPECT_NEAR(double(last - first) / (cycles - 1), 44.1, 0.05) << rate;
        mp3Pause();
    }
}

TEST_F(Mp3Test, LoopRestartsWithinOneBlock) {
    const Mp3Fixture& fx = fixture("mono44100");
    const size_t pass = samplesPerPass(fx.mp3);
    start(fx.mp3);
    const int n = int(pass / AUDIO_BLOCK_FRAMES) + 6;
    const auto l = left(blocks(n));

    // Past the first two frames the decoder's state is rebuilt from the file
    // alone, so the second pass repeats the first exactly from there on.
    const size_t skip = 2304, len = 2048;
    size_t restart = 0;
    for (size_t r = pass - 1024; r + skip + len <= l.size() && restart == 0; ++r)
        if (std::equal(l.begin() + skip, l.begin() + skip + len, l.begin() + r + skip)) restart = r;
    ASSERT_NE(restart, 0u) << "the file did not start again";
    std::printf("[ measured ] one pass %zu frames, restart at %zu: a gap of %zu frames\n", pass,
                restart, restart - pass);
    EXPECT_GE(restart, pass);
    EXPECT_LE(restart - pass, AUDIO_BLOCK_FRAMES) << "gap longer than one block";
    EXPECT_EQ(restart % AUDIO_BLOCK_FRAMES, 0u) << "the file restarts with a block";
    for (size_t i = pass; i < restart; ++i) ASSERT_EQ(l[i], 0) << "gap frame " << i;
}

// A reset gives the player of a fresh start: stopped, no file, and its frame
// count back at zero, so the first frame decoded afterwards announces the
// stream again as it does once per run.
TEST_F(Mp3Test, ResetStartsThePlayerAfresh) {
    const Mp3Fixture& fx = fixture("mono44100");
    const char* announce = "kb/s audio MPEG layer";
    ::testing::internal::CaptureStderr();
    start(fx.mp3);
    blocks(2);
    start(fx.mp3);
    blocks(2);
    const std::string run = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(run.find(announce), run.rfind(announce)) << "announced once per run:\n" << run;

    mp3ResetState();
    EXPECT_FALSE(mp3IsPlaying());
    mp3Play();
    const auto none = blocks(1);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](int16_t v) { return v == 0; }))
        << "the file went with the reset";

    ::testing::internal::CaptureStderr();
    start(fx.mp3);
    blocks(1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(announce), std::string::npos);
}

TEST_F(Mp3Test, PauseAndResumePlayAtMost512SilentFrames) {
    const Mp3Fixture& fx = fixture("stereo44100");
    start(fx.mp3);
    const auto straight = blocks(10);
    mp3Stop();

    start(fx.mp3);
    auto resumed = blocks(5);
    EXPECT_TRUE(mp3Pause());
    EXPECT_FALSE(mp3IsPlaying());
    for (int16_t v : blocks(2)) ASSERT_EQ(v, 0) << "paused output";
    EXPECT_TRUE(mp3Play());
    EXPECT_FALSE(mp3Play()) << "already playing";
    const auto after = blocks(5);
    resumed.insert(resumed.end(), after.begin(), after.end());

    // After five blocks 640 frames were held over; the first 512 were cleared.
    const size_t b5 = 5 * AUDIO_BLOCK_FRAMES;
    bool straightHadSound = false;
    for (size_t i = 0; i < 2 * 512; ++i) {
        ASSERT_EQ(resumed[2 * b5 + i], 0) << i;
        straightHadSound |= straight[2 * b5 + i] != 0;
    }
    EXPECT_TRUE(straightHadSound);
    for (size_t i = 2 * (b5 + 512); i < straight.size(); ++i)
        ASSERT_EQ(resumed[i], straight[i]) << "sample " << i;
}

TEST_F(Mp3Test, LoadingAnotherFileStartsItFromItsBeginning) {
    const Mp3Fixture& a = fixture("stereo44100");
    const Mp3Fixture& b = fixture("mono44100");
    start(b.mp3);
    const auto fresh = blocks(4);
    mp3Stop();

    start(a.mp3);
    blocks(3);
    mp3Pause();
    ASSERT_TRUE(mp3Load(b.mp3));  // without mp3Stop: the first file is released
    EXPECT_FALSE(mp3IsPlaying());
    mp3Play();
    EXPECT_EQ(blocks(4), fresh);
}

TEST_F(Mp3Test, MissingFileOrNoPlaybackGivesSilence) {
    mp3Init(0);
    EXPECT_FALSE(mp3Load("/nonexistent/folder/song.mp3"));
    EXPECT_TRUE(mp3Play());
    for (int16_t v : blocks(2)) ASSERT_EQ(v, 0);

    start(fixture("mono44100").mp3);
    mp3Pause();
    for (int16_t v : blocks(2)) ASSERT_EQ(v, 0);
}

TEST_F(Mp3Test, PlaysThroughOutputChannelZero) {
    const Mp3Fixture& fx = fixture("stereo44100");
    start(fx.mp3);
    const auto direct = blocks(3);
    mp3Stop();
    start(fx.mp3);
    EXPECT_EQ(mix(3 * AUDIO_BLOCK_FRAMES), direct);
}

}  // namespace
