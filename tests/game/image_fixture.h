// Pictures built in memory for renderer tests.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/kit.h"

// Deterministic pseudo-random words for pixel fixtures.
struct Lcg {
    uint32_t s;
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s;
    }
};

// A picture as gfxLoadImage leaves it.
inline Image makeImage(int w, int h, std::vector<uint32_t> pixels) {
    Image img;
    img.width = uint16_t(w);
    img.height = uint16_t(h);
    img.drawWidth = w;
    img.drawHeight = h;
    img.srcX1 = float(w);
    img.srcY1 = float(h);
    img.pixels = std::move(pixels);
    return img;
}
