// The input of the two play targets: a file, then 60 controller samples of
// two bytes each at the end (fewer when the input is short).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

constexpr int kPlayPasses = 60;
constexpr size_t kSampleBytes = 2 * kPlayPasses;

struct PlayInput {
    const uint8_t* file;
    size_t fileSize;
    const uint8_t* samples;
    size_t sampleSize;
};

inline PlayInput splitPlayInput(const uint8_t* data, size_t size) {
    const size_t samples = size < kSampleBytes ? size : kSampleBytes;
    return {data, size - samples, data + (size - samples), samples};
}

}  // namespace fuzz
