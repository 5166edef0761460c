// Pictures built in memory for renderer tests.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/kit.h"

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
