// Shared pieces of the audio tests: WAV and .bgm files built in memory, a
// fixture that starts every test with a quiet mixer, and mixing helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codec/bgm_codec.h"
#include "platform/audio/audio_internal.h"
#include "platform/kit.h"

namespace audiotest {

inline void putLe16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void putLe32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A RIFF WAVE file. `samples` are interleaved values: 0..255 for 8-bit,
// signed for 16-bit.
inline std::vector<uint8_t> makeWav(uint32_t rate, int channels, int bits,
                                    const std::vector<int>& samples) {
    const uint32_t dataBytes = uint32_t(samples.size() * (bits / 8));
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    putLe32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe32(b, 16);
    putLe16(b, 1);
    putLe16(b, uint16_t(channels));
    putLe32(b, rate);
    putLe32(b, rate * channels * (bits / 8));
    putLe16(b, uint16_t(channels * (bits / 8)));
    putLe16(b, uint16_t(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    putLe32(b, dataBytes);
    for (int s : samples) {
        if (bits == 8)
            b.push_back(uint8_t(s));
        else
            putLe16(b, uint16_t(int16_t(s)));
    }
    return b;
}

// A .bgm file: header with the given rate, then the data bytes.
inline std::vector<uint8_t> makeBgm(int32_t rate, const std::vector<uint8_t>& data,
                                    int32_t format = 1) {
    std::vector<uint8_t> b(BGM_HEADER_SIZE, 0);
    std::memcpy(b.data(), "OSLBGM v01", 10);
    auto put = [&b](size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
    };
    put(12, format);
    put(16, rate);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Data bytes whose codes wander up and down without sticking at silence.
inline std::vector<uint8_t> varyingAdpcm(size_t n) {
    std::vector<uint8_t> d(n);
    uint32_t x = 12345;
    for (auto& v : d) {
        x = x * 1103515245u + 12345u;
        v = uint8_t(x >> 16);
    }
    return d;
}

// What the .bgm voice should output for `data`: every code decoded from a
// fresh state, each sample repeated 2^divider times.
inline std::vector<int16_t> expectedBgm(const std::vector<uint8_t>& data, int divider) {
    std::vector<int16_t> out;
    BgmDecoderState st;
    for (uint8_t byte : data) {
        for (unsigned code : {unsigned(byte & 15), unsigned(byte >> 4)}) {
            const int16_t v = bgmDecodeCode(st, code);
            for (int i = 0; i < (1 << divider); ++i) out.push_back(v);
        }
    }
    return out;
}

// Mixes n frames and returns them interleaved.
inline std::vector<int16_t> mix(unsigned n) {
    std::vector<int16_t> out(2 * size_t(n));
    audioMix(out.data(), n);
    return out;
}

inline std::vector<int16_t> left(const std::vector<int16_t>& st) {
    std::vector<int16_t> l(st.size() / 2);
    for (size_t i = 0; i < l.size(); ++i) l[i] = st[2 * i];
    return l;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(audioDeviceOpen());
        audioResetState();
        audioSetSmoothEffects(false);
    }
    void TearDown() override {
        audioResetState();
        audioSetSmoothEffects(false);
    }
};

}  // namespace audiotest
