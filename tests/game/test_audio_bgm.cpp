// The .bgm format: the altered ADPCM decoder, the loader's header checks and
// how the voice turns the codes into 512-sample blocks.
#include <gtest/gtest.h>

#include "audio_fixture.h"

using namespace audiotest;

namespace {

struct CodeCase {
    int32_t predictor, index;
    unsigned code;
    int32_t wantPredictor, wantIndex;
};

TEST(BgmCodec, CodesChangePredictorAndIndexAsTheFormatSays) {
    const CodeCase cases[] = {
        {0, 0, 0x7, 14, 12},  // 0 + 1 + 3 + 7, plus the extra half step 3
        {0, 0, 0xF, -14, 12},         {0, 0, 0x6, 10, 7},  // step 7: 0 + 3 + 7; index +7, not +6
        {0, 0, 0x3, 4, -1},            // index below 0 is kept until the next code
        {0, -1, 0x4, 7, 2},            // ...which clamps it to 0 first
        {0, 99, 0x0, 4095, 87},        // clamped to 88: step 32767 >> 3
        {32760, 0, 0x7, 32767, 12},    // predictor clamped high
        {-32760, 0, 0xF, -32768, 12},  // and low
    };
    for (const CodeCase& c : cases) {
        BgmDecoderState st{c.predictor, c.index};
        const int16_t out = bgmDecodeCode(st, c.code);
        EXPECT_EQ(st.predictor, c.wantPredictor) << "code " << c.code;
        EXPECT_EQ(out, int16_t(c.wantPredictor)) << "code " << c.code;
        EXPECT_EQ(st.index, c.wantIndex) << "code " << c.code;
    }
}

struct HeaderCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
    int divider;
};

TEST(BgmLoader, HeaderChecks) {
    const std::vector<uint8_t> data = {0x12, 0x34};
    // The magic alone, cut before the header ends.
    auto shortFile = makeBgm(44100, data);
    shortFile.resize(40);
    auto patched = [&](size_t at, uint8_t v) {
        auto b = makeBgm(44100, data);
        b[at] = v;
        return b;
    };
    const HeaderCase cases[] = {
        {"44100", makeBgm(44100, data), true, 0},
        {"22050", makeBgm(22050, data), true, 1},
        {"11025", makeBgm(11025, data), true, 2},
        {"32000 plays as 44100", makeBgm(32000, data), true, 0},
        {"48000 plays as 44100", makeBgm(48000, data), true, 0},
        {"any byte at offset 11", patched(11, 0xAB), true, 0},
        {"non-zero byte at offset 10", patched(10, 'x'), false, 0},
        {"wrong character", patched(3, 'X'), false, 0},
        {"empty data part", makeBgm(44100, {}), false, 0},
        {"shorter than the header", shortFile, false, 0},
        {"format other than ADPCM", makeBgm(44100, data, 2), false, 0},
    };
    for (const HeaderCase& c : cases) {
        Sound* s = sndParseBgm(c.bytes, "music");
        EXPECT_EQ(s != nullptr, c.loads) << c.what;
        if (!s) continue;
        EXPECT_EQ(s->kind, Sound::BGM) << c.what;
        EXPECT_EQ(s->divider, c.divider) << c.what;
        EXPECT_EQ(s->adpcm, data) << c.what;
        EXPECT_EQ(s->leftVolume.load(), 32768) << c.what;
        EXPECT_EQ(s->rightVolume.load(), 32768) << c.what;
    }
}

// End handler bookkeeping for the playback tests.
struct HandlerLog {
    int calls = 0;
    Sound* sound = nullptr;
    int voice = -1;
    int result = 1;
    bool restart = true;
};
HandlerLog gLog;

int loggingHandler(Sound* s, int voice) {
    ++gLog.calls;
    gLog.sound = s;
    gLog.voice = voice;
    if (gLog.restart) sndPlay(s, voice);
    return gLog.result;
}

class BgmPlayback : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        gLog = HandlerLog{};
    }
};

TEST_F(BgmPlayback, LastBlockEndsInSilenceThenTheLoopHandlerRestartsFromScratch) {
    const auto data = varyingAdpcm(300);  // 600 samples: one full block, then 88
    Sound* s = sndParseBgm(makeBgm(44100, data), "music");
    ASSERT_NE(s, nullptr);
    s->endHandler = loggingHandler;
    sndPlay(s, 3);

    auto out = mix(700);
    const auto more = mix(836);  // odd sizes: blocks do not follow mix calls
    out.insert(out.end(), more.begin(), more.end());

    const auto want = expectedBgm(data, 0);
    ASSERT_EQ(want.size(), 600u);
    for (size_t i = 0; i < 1536; ++i) {
        int16_t expect = 0;
        if (i < 600)
            expect = want[i];
        else if (i >= 1024)
            expect = want[i - 1024];  // decoder state reset on restart
        ASSERT_EQ(out[2 * i], audioSoftLimit(expect)) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], audioSoftLimit(expect)) << "frame " << i;
    }
    EXPECT_EQ(gLog.calls, 1);
    EXPECT_EQ(gLog.sound, s);
    EXPECT_EQ(gLog.voice, 3);
}

TEST_F(BgmPlayback, SlowerRatesRepeatEachSampleAndTakeFewerBytesPerBlock) {
    for (int divider : {1, 2}) {
        audioResetState();
        gLog = HandlerLog{};
        gLog.restart = false;
        gLog.result = 0;
        const auto data = varyingAdpcm(300);
        Sound* s = sndParseBgm(makeBgm(divider == 1 ? 22050 : 11025, data), "music");
        ASSERT_NE(s, nullptr);
        s->endHandler = loggingHandler;
        sndPlay(s, 0);

        const auto want = expectedBgm(data, divider);  // 600 << divider frames
        // Blocks take 128 or 64 bytes, so the data ends in block 2 or 4.
        const unsigned blocks = (300 + (256 >> divider) - 1) / (256 >> divider);
        const auto out = mix(512 * (blocks + 2));
        for (size_t i = 0; i < out.size() / 2; ++i) {
            const int16_t expect = i < want.size() ? want[i] : 0;
            ASSERT_EQ(out[2 * i], audioSoftLimit(expect))
                << "divider " << divider << " frame " << i;
        }
        // A zero result stopped the voice: the handler ran once only.
        EXPECT_EQ(gLog.calls, 1) << "divider " << divider;
    }
}

TEST_F(BgmPlayback, WithoutHandlerTheVoiceStopsAndStaysSilent) {
    const auto data = varyingAdpcm(256);  // exactly one block
    Sound* s = sndParseBgm(makeBgm(44100, data), "music");
    ASSERT_NE(s, nullptr);
    sndPlay(s, 1);
    const auto out = mix(2048);
    const auto want = expectedBgm(data, 0);
    for (size_t i = 0; i < 2048; ++i)
        ASSERT_EQ(out[2 * i], audioSoftLimit(i < 512 ? want[i] : 0)) << "frame " << i;
    // Resuming a stopped voice does not bring it back.
    sndPause(s, 0);
    for (int16_t v : mix(1024)) ASSERT_EQ(v, 0);
}

TEST_F(BgmPlayback, HandlerKeepingTheVoiceWithoutRestartIsAskedAgainEachBlock) {
    Sound* s = sndParseBgm(makeBgm(44100, varyingAdpcm(10)), "music");
    ASSERT_NE(s, nullptr);
    gLog.restart = false;
    gLog.result = 1;
    s->endHandler = loggingHandler;
    sndPlay(s, 2);
    const auto out = mix(512 * 3);
    EXPECT_EQ(gLog.calls, 3);
    for (size_t i = 20; i < 512 * 3; ++i) ASSERT_EQ(out[2 * i], 0) << "frame " << i;
}

}  // namespace
