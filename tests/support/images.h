// Pictures built in memory for the renderer's tests and benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kit.h"

namespace support {

// Deterministic pseudo-random words for pixel fixtures.
struct Lcg {
    uint32_t s;
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s;
    }
};

// A picture as gfxLoadImage leaves it: the whole picture, drawn at (0, 0)
// at its own size. `pixels` holds w * h words, row-major.
Image makeImage(int w, int h, std::vector<uint32_t> pixels);
// The same, every pixel `colour`.
Image makeImage(int w, int h, uint32_t colour);

}  // namespace support
