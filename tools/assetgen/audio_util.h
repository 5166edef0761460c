// Small building blocks for the generated sounds: oscillators, filters and
// the WAV writer. Header-only so the music synthesiser stays self-contained.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace assetgen {

// Band-limiting correction for the jumps of saw and pulse waves.
inline double polyBlep(double t, double dt) {
    // Near the jump the polynomial residual softens the step and elsewhere it is zero; with dt
    // 0.01 and t 0.005, t becomes 0.5 and the result is -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// phase in [0, 1), dt = frequency / rate
inline double sawWave(double phase, double dt) { return 2.0 * phase - 1.0 - polyBlep(phase, dt); }

inline double pulseWave(double phase, double dt, double width) {
    double v = phase < width ? 1.0 : -1.0;
    // The rising edge at phase 0 is corrected by addition and the falling edge at `width` by
    // subtraction, with its phase wrapped into [0, 1).
    v += polyBlep(phase, dt);
    double p2 = phase - width;
    if (p2 < 0) p2 += 1.0;
    v -= polyBlep(p2, dt);
    return v;
}

// Gives +1 at phases 0 and 1 and -1 at 0.5.
inline double triangleWave(double phase) { return 4.0 * std::fabs(phase - 0.5) - 1.0; }

// Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880.
inline double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

struct OnePole {
    double y = 0;
    double lastCutoff = -1, a = 0;  // coefficient kept while the cutoff stays put
    double lowpass(double x, double cutoff, double rate) {
        // exp runs only when the cutoff changes.
        if (cutoff != lastCutoff) {
            a = 1.0 - std::exp(-2.0 * M_PI * cutoff / rate);
            lastCutoff = cutoff;
        }
        y += a * (x - y);
        return y;
    }
    // Both filters advance the same y.
    double highpass(double x, double cutoff, double rate) { return x - lowpass(x, cutoff, rate); }
};

// Deterministic white noise in [-1, 1].
struct Noise {
    uint32_t s = 0x12345678u;
    double next() {
        s = s * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 span [0, 2); subtracting 1 gives [-1, 1).
        return (s >> 8) / double(1u << 23) - 1.0;
    }
};

inline std::vector<int16_t> toPcm16(const std::vector<double>& x, double peak) {
    // Starting above zero keeps silence from dividing by zero; all-zero input stays zero.
    double m = 1e-9;
    for (double v : x) m = std::max(m, std::fabs(v));
    // Scales the loudest sample to peak * 32767; with peak 0.5 and a maximum of 2.0, g is 8191.75.
    const double g = peak * 32767.0 / m;
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = int16_t(std::clamp(std::lround(x[i] * g), -32767L, 32767L));
    return out;
}

// RIFF WAVE, PCM 16-bit mono.
inline bool writeWav(const std::string& path, const std::vector<int16_t>& pcm, int rate) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const uint32_t dataBytes = uint32_t(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts everything after its first eight bytes: 36 header bytes plus the data.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    // Byte rate and block alignment follow from 2 bytes per mono 16-bit sample.
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    // Each sample is written little-endian through its unsigned bit pattern.
    for (int16_t s : pcm) u16(uint16_t(s));
    return std::fclose(f) == 0;
}

}  // namespace assetgen
