// The audio side of a pass: the mixer making the 735 stereo frames of one
// displayed frame with nothing, the music, or the music and two effects
// playing, and the MP3 player decoding a block. The music and effects are
// the game's own files from the generated game folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "music/mp3_player.h"
#include "platform/audio/audio_internal.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"

namespace {

constexpr unsigned kPassFrames = 735;

int keepLooping(Sound* s, int voice) {
    sndPlay(s, voice);
    return 1;
}

struct AudioScene {
    Sound* music = nullptr;
    Sound* thrust = nullptr;
    Sound* boom = nullptr;
    AudioScene() {
        platformConfigureForTests(TUK_GAMEDIR, "/nonexistent-ms0", {});
        audioResetState();
        music = sndLoadBgm("data/sounds/hatred.bgm", 0);
        thrust = sndLoadSound("data/sounds/thrusting.wav");
        boom = sndLoadSound("data/sounds/boom.wav");
        for (Sound* s : {music, thrust, boom})
            if (s) s->endHandler = keepLooping;
    }
};
AudioScene& scene() {
    static AudioScene s;
    return s;
}

// range(0): 0 nothing playing, 1 music, 2 music plus the thrust and an
// explosion, as in play.
void BM_Mix(benchmark::State& state) {
    AudioScene& s = scene();
    if (!s.music || !s.thrust || !s.boom) {
        state.SkipWithError("the game folder's sounds did not load");
        return;
    }
    audioResetState();
    const int what = int(state.range(0));
    if (what >= 1) sndPlay(s.music, 0);
    if (what >= 2) {
        sndPlay(s.thrust, 1);
        sndPlay(s.boom, 2);
    }
    std::vector<int16_t> out(kPassFrames * 2);
    for (auto _ : state) {
        audioMix(out.data(), kPassFrames);
        benchmark::DoNotOptimize(out.data());
    }
    audioResetState();
    state.SetLabel(what == 0 ? "silence" : what == 1 ? "music" : "music+effects");
}
BENCHMARK(BM_Mix)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One 1024-frame block of decoded MP3, as the output channel asks for it. The file comes from TUK_BENCH_MP3; scripts/bench.sh encodes one.
void BM_Mp3Decode(benchmark::State& state) {
    const char* path = std::getenv("TUK_BENCH_MP3");
    scene();
    if (!path || !*path) {
        state.SkipWithError("set TUK_BENCH_MP3 to an MP3 file (scripts/bench.sh makes one)");
        return;
    }
    mp3Init(0);
    if (!mp3Load(path) || !mp3Play()) {
        state.SkipWithError("the MP3 file did not load");
        return;
    }
    std::vector<int16_t> block(1024 * 2);
    for (auto _ : state) {
        // The player loops the file, so decoding never runs dry.
        mp3FillBlock(block.data(), 1024, nullptr);
        benchmark::DoNotOptimize(block.data());
    }
    mp3Stop();
    audioResetState();
}
BENCHMARK(BM_Mp3Decode)->Unit(benchmark::kMicrosecond);

}  // namespace
