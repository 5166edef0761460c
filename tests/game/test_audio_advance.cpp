// Moving the mixer on without making sound (headless runs with no capture)
// must leave every voice and channel where mixing would: the same end
// handlers at the same points, the same fill callbacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio_fixture.h"

using namespace audiotest;

namespace {

std::vector<std::string> gLog;
int gPump = 0;
Sound* gChained = nullptr;

void note(const std::string& what, int voice) {
    gLog.push_back("pump " + std::to_string(gPump) + " " + what + " voice " +
                   std::to_string(voice));
}

int logAndStop(Sound* s, int voice) {
    note(s->name + " ends", voice);
    return 0;
}

int logAndLoop(Sound* s, int voice) {
    note(s->name + " loops", voice);
    sndPlay(s, voice);
    return 1;
}

// Ends by starting another sound on the next voice.
int logAndChain(Sound* s, int voice) {
    note(s->name + " chains", voice);
    if (gChained) sndPlay(gChained, (voice + 1) % SND_VOICES);
    return 0;
}

void fill(int16_t* block, unsigned frames, void* user) {
    note("channel " + std::to_string(*static_cast<int*>(user)), -1);
    for (unsigned i = 0; i < 2 * frames; ++i) block[i] = int16_t(i);
}

std::vector<int> noise(int n, int seed) {
    std::vector<int> v(size_t(n), 0);
    uint32_t x = uint32_t(seed);
    for (auto& s : v) {
        x = x * 1664525u + 1013904223u;
        s = int(int16_t(x >> 16));
    }
    return v;
}

// One script of plays, pauses and stops between pumps of uneven sizes, with
// sounds at every playing rate, a .bgm, looping and chaining end handlers
// and two bound channels; `pump` moves the mixer on by n frames.
template <class Pump>
std::vector<std::string> play(Pump pump) {
    gLog.clear();
    gPump = 0;
    audioResetState();
    static int ids[2] = {0, 3};
    Sound* once = sndParseWav(makeWav(44100, 1, 16, noise(700, 1)), "once");
    Sound* loop = sndParseWav(makeWav(22050, 2, 16, noise(2 * 333, 2)), "loop");
    Sound* slow = sndParseWav(makeWav(11025, 1, 8, std::vector<int>(100, 140)), "slow");
    Sound* chain = sndParseWav(makeWav(44100, 2, 16, noise(2 * 90, 3)), "chain");
    Sound* bgm = sndParseBgm(makeBgm(22050, varyingAdpcm(300)), "bgm");
    for (Sound* s : {once, loop, slow, chain, bgm}) EXPECT_NE(s, nullptr);
    if (!once || !loop || !slow || !chain || !bgm) return {};
    once->endHandler = logAndStop;
    loop->endHandler = logAndLoop;
    slow->endHandler = logAndStop;
    chain->endHandler = logAndChain;
    bgm->endHandler = logAndStop;
    gChained = slow;
    audioInit();
    audioSetChannelCallback(0, fill, &ids[0]);
    const unsigned sizes[] = {735, 100, 1500, 735, 1, 511, 513, 735, 2048, 735, 735, 300};
    for (int p = 0; p < 36; ++p) {
        gPump = p;
        switch (p) {
        case 0:
            sndPlay(once, 0);
            sndPlay(loop, 1);
            break;
        case 1: sndPlay(bgm, 2); break;
        case 2: sndPlay(slow, 3); break;
        case 3:
            sndPause(loop, 1);
            audioSetChannelCallback(3, fill, &ids[1]);
            break;
        case 5:
            sndPause(loop, 0);
            sndPlay(chain, 4);
            break;
        case 7: sndStop(bgm); break;
        case 9:
            sndPlay(slow, 0);
            audioSetChannelCallback(0, nullptr, nullptr);
            break;
        case 12: sndPause(loop, -1); break;
        case 13:
            sndPause(loop, -1);
            sndPlay(bgm, 5);
            break;
        case 20: sndStop(loop); break;
        default: break;
        }
        pump(sizes[p % std::size(sizes)]);
    }
    audioResetState();  // the sounds stay known to the mixer for the run, as loaded ones do
    return gLog;
}

TEST_F(AudioTest, MovingOnWithoutSoundKeepsEveryVoiceAndChannelInStep) {
    const std::vector<std::string> mixed = play([](unsigned n) { mix(n); });
    const std::vector<std::string> moved = play([](unsigned n) { audioAdvance(n); });
    EXPECT_EQ(moved, mixed);
    // The script did reach every kind of event.
    auto count = [&](const std::string& what) {
        int n = 0;
        for (const std::string& line : mixed) n += line.find(what) != std::string::npos;
        return n;
    };
    EXPECT_GT(count("loop loops"), 5);
    EXPECT_EQ(count("once ends"), 1);
    EXPECT_EQ(count("chain chains"), 1);
    EXPECT_GE(count("slow ends"), 2);
    EXPECT_EQ(count("bgm ends"), 2);
    EXPECT_GT(count("channel 0"), 3);
    EXPECT_GT(count("channel 3"), 3);

    // A headless run without a capture moves on this way; with one it mixes.
    const std::string path = ::testing::TempDir() + "audio_advance_capture.wav";
    audioStart(true, path);
    const std::vector<std::string> captured = play([](unsigned n) { audioHeadlessPump(n); });
    audioShutdown();
    std::remove(path.c_str());
    audioStart(true, "");
    const std::vector<std::string> pumped = play([](unsigned n) { audioHeadlessPump(n); });
    audioShutdown();
    EXPECT_EQ(captured, mixed);
    EXPECT_EQ(pumped, mixed);
}

}  // namespace
