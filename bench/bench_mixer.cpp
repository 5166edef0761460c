// One pass of sound mixing (735 stereo frames, what 1/60 s needs) with all
// eight voices busy on looping effects. The argument is how many of them
// play 22050 Hz effects through the interpolating filter; the rest play
// 44100 Hz effects sample for sample, so the difference is the filter's cost.
// Every sum is loud enough to go through the limiter's curve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/audio_internal.h"
#include "platform/kit.h"

namespace {
std::vector<uint8_t> wavBytes(uint32_t rate, size_t samples) {
    std::vector<int16_t> pcm(samples);
    for (size_t i = 0; i < samples; ++i)
        pcm[i] = int16_t(14000 * std::sin(2 * M_PI * 440.0 * double(i) / rate) +
                         3000 * std::sin(double(i)));
    const uint32_t data = uint32_t(samples * 2);
    std::vector<uint8_t> b(44 + data);
    auto put32 = [&](size_t o, uint32_t v) { std::memcpy(&b[o], &v, 4); };
    auto put16 = [&](size_t o, uint16_t v) { std::memcpy(&b[o], &v, 2); };
    std::memcpy(&b[0], "RIFF", 4);
    put32(4, 36 + data);
    std::memcpy(&b[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&b[36], "data", 4);
    put32(40, data);
    std::memcpy(&b[44], pcm.data(), data);
    return b;
}

int loopForever(Sound* s, int voice) {
    sndPlay(s, voice);
    return 1;
}

void BM_MixPass(benchmark::State& state) {
    audioResetState();
    const int filtered = int(state.range(0));
    std::vector<Sound*> sounds;
    for (int v = 0; v < SND_VOICES; ++v) {
        const uint32_t rate = v < filtered ? 22050 : 44100;
        Sound* s = sndParseWav(wavBytes(rate, rate / 3), "fx");
        s->endHandler = loopForever;
        sndPlay(s, v);
        sounds.push_back(s);
    }
    std::vector<int16_t> out(735 * 2);
    for (auto _ : state) {
        audioMix(out.data(), 735);
        benchmark::DoNotOptimize(out.data());
    }
    audioResetState();
}
BENCHMARK(BM_MixPass)->Arg(0)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
}  // namespace
