// The mixer: WAV loading and playing rates, the volume rule, the output
// channels, the limiter on their sum, pause and stop, and the headless capture.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "audio_fixture.h"
#include "music/mp3_player.h"
#include "platform/kit.h"
#include "platform/system/trace.h"
#include "trace_reader.h"

using namespace audiotest;

namespace {

// Each sample's value shows exactly where playback stands. For example, ramp(100, -5000, 97) runs
// from -5000 up to -5000 + 99 * 97 = 4603.
std::vector<int> ramp(int n, int start, int stepBy) {
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i) v[i] = start + i * stepBy;
    return v;
}

// A WAV file's rate and how many output frames each of its samples should last. The cases show the
// split: 44100 Hz and above gives 1, 22050 to 44099 gives 2, and anything lower gives 4.
struct RepeatCase {
    uint32_t rate;
    int repeat;
};

TEST_F(AudioTest, WavRatesPlayAtTheirOwnSpeed) {
    // The rates just below 44100 and 22050 check which side of each boundary they fall on.
    const RepeatCase cases[] = {{48000, 1}, {44100, 1}, {44099, 2}, {22050, 2},
                                {22049, 4}, {11025, 4}, {8000, 4}};
    const auto src = ramp(100, -5000, 97);
    for (const bool smooth : {false, true}) {
        audioSetSmoothEffects(smooth);
        for (const RepeatCase& c : cases) {
            audioResetState();
            Sound* s = sndParseWav(makeWav(c.rate, 1, 16, src), "fx");
            ASSERT_NE(s, nullptr) << c.rate;
            EXPECT_EQ(s->repeat, c.repeat) << c.rate;
            sndPlay(s, 4);
            const auto out = mix(1024);
            // This is the number of output frames the sound fills before silence. At 22049 Hz, for
            // example, 100 samples times 4 gives 400 frames.
            const size_t length = src.size() * size_t(c.repeat);
            for (size_t i = 0; i < 1024; ++i) {
                const int16_t exact = i < length ? int16_t(src[i / size_t(c.repeat)]) : 0;
                // Output at 44100 Hz, and any rate with smoothing off, must hold exact copies of
                // the source samples. Smoothed lower rates are checked against the line instead.
                if (c.repeat == 1 || !smooth) {
                    // By default every rate is sample for sample, lower ones
                    // each sample repeated: the ramp's values exactly.
                    ASSERT_EQ(out[2 * i], exact)
                        << c.rate << " frame " << i << " smooth " << smooth;
                } else if (i >= size_t(8 * c.repeat) && i + size_t(8 * c.repeat) < length) {
                    // Interpolated: the ramp between the samples, not steps.
                    const double between = -5000 + 97.0 * double(i) / c.repeat;
                    // Frames within 8 source samples of either end are skipped, because the filter
                    // sees silence there. For example, at repeat 2, frame 20 should lie near -5000
                    // + 97 * 10 = -4030, within 3.
                    ASSERT_NEAR(out[2 * i], between, 3) << c.rate << " frame " << i;
                } else if (i >= length) {
                    ASSERT_EQ(out[2 * i], 0) << c.rate << " frame " << i;
                }
                // A mono source plays the same value on both sides.
                ASSERT_EQ(out[2 * i + 1], out[2 * i]) << c.rate << " frame " << i;
            }
        }
    }
    // Smoothing is turned back off so later tests start from the default.
    audioSetSmoothEffects(false);
}

TEST_F(AudioTest, EightBitStereoKeepsSidesAndCentresOn128) {
    // Frames (L, R): (0, 255), (128, 64), (200, 128).
    Sound* s = sndParseWav(makeWav(44100, 2, 8, {0, 255, 128, 64, 200, 128}), "fx");
    ASSERT_NE(s, nullptr);
    sndPlay(s, 0);
    const auto out = mix(16);
    // Samples near full scale pass through the mix's limiter.
    const int16_t wantL[] = {audioSoftLimit(-32768), 0, 72 * 256};
    const int16_t wantR[] = {audioSoftLimit(127 * 256), -64 * 256, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[2 * i], wantL[i]) << i;
        EXPECT_EQ(out[2 * i + 1], wantR[i]) << i;
    }
    // The fourth frame is silent, since the sound held only three frames.
    EXPECT_EQ(out[2 * 3], 0);
}

TEST(WavLoader, RejectsWhatItCannotPlay) {
    // This writes a little-endian 16-bit value into an otherwise valid header. In the usual
    // 44-byte WAV layout, offsets 20, 22 and 34 hold the format tag, the channel count and the
    // bits per sample.
    auto withField = [](size_t at, uint16_t v) {
        auto b = makeWav(44100, 1, 16, {1, 2, 3});
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
        return b;
    };
    auto noData = makeWav(44100, 1, 16, {});
    // Cutting the file at 36 bytes keeps the RIFF header and the fmt chunk but drops the data
    // chunk.
    noData.resize(36);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"compressed format", withField(20, 2)},
        {"three channels", withField(22, 3)},
        {"24-bit samples", withField(34, 24)},
        {"no data chunk", noData},
        {"not RIFF", std::vector<uint8_t>{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"empty file", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(sndParseWav(c.bytes, "fx"), nullptr) << c.what;

    // A truncated data chunk keeps the whole frames it has: 9 of 12 bytes
    // hold two 4-byte frames.
    auto cut = makeWav(44100, 2, 16, {1, 2, 3, 4, 5, 6});
    cut.resize(cut.size() - 3);
    Sound* s = sndParseWav(cut, "fx");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pcm, (std::vector<int16_t>{1, 2, 3, 4}));
}

struct VolumeCase {
    uint16_t volume;
    int16_t sample;
    int16_t want;
};

TEST_F(AudioTest, VolumeRuleScalesBy32768AndPlaysLargerValuesAtFull) {
    const VolumeCase cases[] = {
        {0xFFFF, 20000, 20000},   // the "on" value -1 plays at full volume
        {40000, -20000, -20000},  // anything above 32768 is full
        {32768, 24000, 24000},   {16384, 20000, 10000},
        {16384, -20001, -10000},  // truncated toward zero
        {1, 24000, 0},            // the "off" value 1 is nearly silent
        {2, -24576, -1},         {0, 24000, 0},
    };
    // The rule is sample * volume / 32768, truncated toward zero, with any volume above 32768
    // playing at full. For example, 16384 * -20001 / 32768 = -10000.5 gives -10000, and 2 * -24576
    // / 32768 = -1.5 gives -1.
    for (const VolumeCase& c : cases) {
        audioResetState();
        Sound* s = sndParseWav(makeWav(44100, 1, 16, std::vector<int>(600, c.sample)), "fx");
        ASSERT_NE(s, nullptr);
        s->leftVolume = c.volume;
        // The right side's volume of 32768 is exactly unity, so the sample comes out unchanged.
        s->rightVolume = 32768;
        sndPlay(s, 1);
        const auto out = mix(8);
        EXPECT_EQ(out[0], c.want) << "volume " << c.volume << " sample " << c.sample;
        EXPECT_EQ(out[1], c.sample) << "the other side keeps its own volume";
    }
}

// A channel callback writing a running frame counter (left) and a constant.
struct Counter {
    int next = 0;
    int calls = 0;
    int16_t right = 0;
};
// The counter lives in user data between calls. This makes the left side a running frame number
// that continues from block to block.
void countingFill(int16_t* block, unsigned frames, void* user) {
    auto* c = static_cast<Counter*>(user);
    ++c->calls;
    for (unsigned i = 0; i < frames; ++i) {
        block[2 * i] = int16_t(c->next++ % 30000);
        block[2 * i + 1] = c->right;
    }
}

TEST_F(AudioTest, ChannelsDeliver1024FrameBlocksMixedWithVoicesAndSaturate) {
    Counter a, b;
    a.right = 30000;
    b.right = 10000;
    audioInit();
    audioSetChannelCallback(0, countingFill, &a);
    audioSetChannelCallback(3, countingFill, &b);
    Sound* s = sndParseWav(makeWav(44100, 1, 16, std::vector<int>(5000, -100)), "fx");
    ASSERT_NE(s, nullptr);
    sndPlay(s, 2);

    std::vector<int16_t> out;
    for (int i = 0; i < 4; ++i) {  // 4 x 735 frames: 3 blocks per channel
        const auto part = mix(735);
        out.insert(out.end(), part.begin(), part.end());
    }
    // 4 * 735 = 2940 frames need blocks starting at frames 0, 1024 and 2048, so each channel is
    // asked for three blocks.
    EXPECT_EQ(a.calls, 3);
    EXPECT_EQ(b.calls, 3);
    for (size_t i = 0; i < 4 * 735; ++i) {
        // Both counters start at 0 and fill the same number of frames, so the left side is twice
        // the counter plus the voice's -100.
        const int channels = 2 * int(i % 30000);  // both counters advance together
        ASSERT_EQ(out[2 * i], audioSoftLimit(channels - 100)) << i;
        ASSERT_EQ(out[2 * i + 1], audioSoftLimit(39900))
            << "30000 + 10000 - 100 is limited, frame " << i;
    }

    // Negative sums are limited the same way; unbinding a channel silences it.
    a.right = -30000;
    b.right = -30000;
    audioSetChannelCallback(3, nullptr, nullptr);
    // 2940 % 1024 = 892, so 132 more frames finish the current block. The right values set above
    // then show from the first frame of the next block.
    audioMix(out.data(), 1024 - (4 * 735) % 1024);  // finish channel 0's block
    const auto next = mix(4);
    // With channel 3 unbound, the right side is -30000 from channel 0 plus -100 from the voice.
    EXPECT_EQ(next[1], audioSoftLimit(-30100));
    audioSetChannelCallback(3, countingFill, &b);
    const auto both = mix(2048);
    // By now the voice has played 2940 + 132 + 4 + 1500 = 4576 of its 5000 samples and still adds
    // -100. The sum of -60100 is limited to just above -32767.
    EXPECT_EQ(both[2 * 1500 + 1], audioSoftLimit(-60100));
    EXPECT_GT(both[2 * 1500 + 1], -32767);
}

TEST_F(AudioTest, PauseKeepsThePlaceResumeGoesOnAndToggleFlips) {
    const auto src = ramp(4000, -8000, 4);
    Sound* s = sndParseWav(makeWav(44100, 1, 16, src), "fx");
    ASSERT_NE(s, nullptr);
    sndPlay(s, 5);
    // This plays the first 512 samples, so the pause below must hold the place at sample 512.
    auto out = mix(512);
    sndPause(s, 1);
    auto paused = mix(1024);
    for (int16_t v : paused) ASSERT_EQ(v, 0);
    sndPause(s, -1);  // toggles back on
    out = mix(512);
    for (size_t i = 0; i < 512; ++i) ASSERT_EQ(out[2 * i], int16_t(src[512 + i])) << i;
    sndPause(s, -1);  // and off again
    for (int16_t v : mix(512)) ASSERT_EQ(v, 0);
    // Mode 0 resumes, and output continues at sample 1024. This shows that the 512 frames of the
    // second pause consumed no samples.
    sndPause(s, 0);
    out = mix(512);
    for (size_t i = 0; i < 512; ++i) ASSERT_EQ(out[2 * i], int16_t(src[1024 + i])) << i;

    // Stopping silences the voice, and the play below starts again at sample 0.
    sndStop(s);
    for (int16_t v : mix(1024)) ASSERT_EQ(v, 0);
    // Playing again starts from the beginning.
    sndPlay(s, 5);
    out = mix(4);
    EXPECT_EQ(out[0], int16_t(src[0]));
}

// This replays the sound on the same voice and returns 1, so the voice keeps playing.
int restartHandler(Sound* s, int voice) {
    sndPlay(s, voice);
    return 1;
}

TEST_F(AudioTest, LoopingWavRestartsWithoutAGap) {
    const auto src = ramp(300, 1, 1);
    Sound* s = sndParseWav(makeWav(44100, 1, 16, src), "fire");
    ASSERT_NE(s, nullptr);
    s->endHandler = restartHandler;
    sndPlay(s, 1);
    const auto out = mix(2000);
    // Frame 300 must already hold 1 again, with no silent frame between the end and the restart.
    for (size_t i = 0; i < 2000; ++i) ASSERT_EQ(out[2 * i], int16_t(1 + i % 300)) << i;
}

TEST_F(AudioTest, HeadlessPumpCapturesEveryMixedFrameAsAWav) {
    const std::string path = ::testing::TempDir() + "audio_capture_test.wav";
    std::remove(path.c_str());
    Sound* s = sndParseWav(makeWav(44100, 1, 16, ramp(3000, 0, 7)), "fx");
    ASSERT_NE(s, nullptr);
    audioStart(true, path);
    sndPlay(s, 0);
    for (int i = 0; i < 3; ++i) audioHeadlessPump(735);
    audioShutdown();

    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    // The file is a 44-byte header plus 3 * 735 = 2205 frames of 2 channels * 2 bytes, which makes
    // 8864 bytes.
    ASSERT_EQ(wav.size(), 44u + 3 * 735 * 4);
    // Read back through our own loader: 16-bit stereo at 44100 Hz.
    Sound* back = sndParseWav(wav, "capture");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->repeat, 1);
    ASSERT_EQ(back->pcm.size(), 3u * 735 * 2);
    for (size_t i = 0; i < 3 * 735; ++i) {
        // The ramp peaks at 7 * 2204 = 15428, below the level where the limiter starts, so every
        // value comes back exactly on both sides.
        ASSERT_EQ(back->pcm[2 * i], int16_t(7 * i)) << i;
        ASSERT_EQ(back->pcm[2 * i + 1], int16_t(7 * i)) << i;
    }
    std::remove(path.c_str());
}

// This reads the trace file and keeps the lines of one event kind.
std::vector<std::string> traceLines(const std::string& path, const std::string& kind) {
    return support::eventsOf(support::readTraceFile(path), kind);
}

TEST_F(AudioTest, MainThreadCallsAreTracedAndHandlerRestartsAreNot) {
    const std::string path = ::testing::TempDir() + "audio_trace_test.jsonl";
    traceOpen(path);
    Sound* s = sndParseWav(makeWav(44100, 1, 16, std::vector<int>(100, 5)), "file.wav");
    ASSERT_NE(s, nullptr);
    sndSetName(s, "fire");
    s->endHandler = restartHandler;
    sndPlay(s, 1);
    // A 100-sample sound restarts about 2048 / 100 times in this mix.
    mix(2048);  // the handler restarts the sound about twenty times
    sndPause(s, -1);
    sndStop(s);
    mp3Init(0);
    mp3Load("/nonexistent/song.mp3");
    mp3Play();
    mp3Pause();
    mp3Pause();  // already paused: nothing new to say
    traceClose();

    const auto sound = traceLines(path, "sound");
    // Exactly three sound records are allowed: play, pause and stop. None of the handler's
    // restarts during mixing may appear.
    ASSERT_EQ(sound.size(), 3u);
    const char* wants[][3] = {{"\"op\":\"play\"", "\"voice\":1", "\"name\":\"fire\""},
                              {"\"op\":\"pause\"", "\"voice\":1", "\"mode\":-1"},
                              {"\"op\":\"stop\"", "\"voice\":1", "\"name\":\"fire\""}};
    for (size_t i = 0; i < 3; ++i)
        for (const char* want : wants[i])
            EXPECT_NE(sound[i].find(want), std::string::npos) << sound[i] << " lacks " << want;

    const auto mp3 = traceLines(path, "mp3");
    // Three mp3 records are allowed: load, play and the first pause. mp3Init and the repeated
    // pause add none.
    ASSERT_EQ(mp3.size(), 3u);
    EXPECT_NE(mp3[0].find("\"op\":\"load\""), std::string::npos) << mp3[0];
    EXPECT_NE(mp3[0].find("\"ok\":false"), std::string::npos) << mp3[0];
    EXPECT_NE(mp3[1].find("\"op\":\"play\""), std::string::npos) << mp3[1];
    EXPECT_NE(mp3[2].find("\"op\":\"pause\""), std::string::npos) << mp3[2];
    std::remove(path.c_str());
}

}  // namespace
