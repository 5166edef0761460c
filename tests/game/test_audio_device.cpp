// The real SDL device (the dummy driver, which still runs its own thread)
// mixing while the main thread plays, pauses and stops sounds, changes their
// volumes and switches MP3 files. Run under ThreadSanitizer this is what
// shows a data race between the game and the audio thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "mp3_fixture.h"
#include "music/mp3_player.h"

using namespace audiotest;

namespace {

std::atomic<int> gLoops{0};

int loopMusic(Sound* s, int voice) {
    gLoops.fetch_add(1);
    sndPlay(s, voice);
    return 1;
}

TEST(AudioDevice, MixesOnItsOwnThreadWhileTheGameChangesSounds) {
    ASSERT_TRUE(haveTool("lame") && haveTool("mpg123")) << "run scripts/install-deps.sh";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_FALSE(audioDeviceOpen());
    audioResetState();

    const Mp3Fixture songA = encode("device_a", 44100, 2, testSignal(44100, 2, 0.5));
    const Mp3Fixture songB = encode("device_b", 22050, 1, testSignal(22050, 1, 0.5));

    // 0.1 s of music, so it loops many times through the end handler.
    Sound* music = sndParseBgm(makeBgm(44100, varyingAdpcm(2205)), "music");
    std::vector<int> fxSamples;
    for (int i = 0; i < 3000; ++i) fxSamples.push_back((i * 37) % 20000 - 10000);
    Sound* fx = sndParseWav(makeWav(22050, 1, 16, fxSamples), "boom");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(fx, nullptr);
    music->endHandler = loopMusic;
    gLoops = 0;

    const std::string capture = ::testing::TempDir() + "device_capture.wav";
    std::remove(capture.c_str());
    audioInit();
    audioStart(false, capture);
    ASSERT_TRUE(audioDeviceOpen()) << "the dummy driver should always open";

    sndPlay(music, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    for (int step = 0; std::chrono::steady_clock::now() < until; ++step) {
        switch (step % 8) {
        case 0: sndPlay(fx, 1 + step % 2); break;
        case 1: sndPause(music, -1); break;
        case 2: fx->leftVolume = uint16_t(step * 977); break;
        case 3: sndStop(fx); break;
        case 4: sndPause(music, 0); break;
        case 5: music->rightVolume = uint16_t(step & 1 ? 0xFFFF : 1); break;
        case 6:
            if (step % 48 == 6) {  // the pause menu's music choice
                mp3Pause();
                mp3Stop();
                mp3Init(0);
                mp3Load(step % 96 == 6 ? songA.mp3 : songB.mp3);
            }
            break;
        case 7: step % 16 == 7 ? (void)mp3Play() : (void)mp3Pause(); break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    mp3Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    mp3Pause();
    mp3Stop();
    audioShutdown();
    EXPECT_FALSE(audioDeviceOpen());

    EXPECT_GT(gLoops.load(), 3) << "the music should have looped through its handler";
    const auto wav = readAll(capture);
    Sound* back = sndParseWav(wav, "capture");
    ASSERT_NE(back, nullptr);
    // About two seconds went by; the dummy device runs in real time.
    EXPECT_GT(back->pcm.size(), size_t(44100) * 2);
    size_t loud = 0;
    for (int16_t v : back->pcm) loud += v != 0;
    EXPECT_GT(loud, back->pcm.size() / 4);
    std::remove(capture.c_str());
    audioResetState();
}

}  // namespace
