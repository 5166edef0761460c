// Shaping of the mixed sound: the soft limiter on the summed voices, and the
// two ways 22050 and 11025 Hz effects are brought up to 44100 Hz: plain
// sample repetition (the default, as the handheld played them) or, when the
// player asks for smooth effects, an interpolating filter.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/audio/audio_internal.h"

namespace {
// Below the knee a sample passes unchanged; above it the curve bends smoothly
// towards full scale and never reaches it, so a loud moment is rounded off
// instead of clipped flat.
constexpr int32_t kKnee = 24576;  // about -2.5 dBFS
constexpr double kRoom = 32767.0 - kKnee;

// Windowed-sinc interpolation: 16 input samples per output sample, cut off
// just under the input's Nyquist frequency so the images that sample
// repetition leaves above it are removed.
constexpr int kHalfTaps = 8;
constexpr int kTaps = 2 * kHalfTaps;
constexpr double kCutoff = 0.9;  // of the input's Nyquist frequency

struct Phases {
    // taps[p][j] weighs input sample (src - kHalfTaps + 1 + j) for output phase p/factor.
    std::array<std::array<float, kTaps>, 4> taps{};
};

Phases makePhases(int factor) {
    Phases ph;
    for (int p = 0; p < factor; ++p) {
        const double frac = double(p) / factor;
        double sum = 0;
        for (int j = 0; j < kTaps; ++j) {
            const double u = double(j - kHalfTaps + 1) - frac;  // distance in input samples
            const double x = M_PI * kCutoff * u;
            const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(x) / x;
            const double w = 0.42 + 0.5 * std::cos(M_PI * u / kHalfTaps) +
                             0.08 * std::cos(2 * M_PI * u / kHalfTaps);
            const double h = kCutoff * sinc * (std::fabs(u) < kHalfTaps ? w : 0.0);
            ph.taps[p][j] = float(h);
            sum += h;
        }
        for (float& t : ph.taps[p]) t = float(t / sum);  // a steady level stays the same
    }
    return ph;
}

std::atomic<bool> gSmoothEffects{false};

const Phases& phasesFor(int factor) {
    static const Phases two = makePhases(2), four = makePhases(4);
    return factor == 2 ? two : four;
}
}  // namespace

int16_t audioSoftLimit(int32_t x) {
    const int32_t a = x < 0 ? -x : x;
    if (a <= kKnee) return int16_t(x);
    // tanh rounds to 1 for very loud sums: stay one step under full scale.
    const int32_t v =
        std::min<int32_t>(int32_t(kKnee + kRoom * std::tanh((a - kKnee) / kRoom)), 32766);
    return int16_t(x < 0 ? -v : v);
}

int16_t audioUpsample(const int16_t* pcm, size_t frames, int channels, int channel, int factor,
                      size_t outPos) {
    if (factor <= 1) return outPos < frames ? pcm[outPos * channels + channel] : 0;
    const size_t src = outPos / size_t(factor);
    const int phase = int(outPos % size_t(factor));
    const auto& taps = phasesFor(factor).taps[phase];
    float acc = 0;
    for (int j = 0; j < kTaps; ++j) {
        // Before the start and after the end the sound is silent.
        const long long i = (long long)src - kHalfTaps + 1 + j;
        if (i < 0 || i >= (long long)frames) continue;
        acc += taps[j] * float(pcm[size_t(i) * channels + channel]);
    }
    const long v = std::lround(acc);
    return int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

int16_t audioRepeatSample(const int16_t* pcm, size_t frames, int channels, int channel, int factor,
                          size_t outPos) {
    const size_t src = outPos / size_t(factor < 1 ? 1 : factor);
    return src < frames ? pcm[src * channels + channel] : 0;
}

void audioSetSmoothEffects(bool on) { gSmoothEffects.store(on, std::memory_order_relaxed); }

bool audioSmoothEffects() { return gSmoothEffects.load(std::memory_order_relaxed); }
