// The kit's 8x8 bitmap font. Internal to game/platform.
#pragma once

#include <cstdint>

constexpr int FONT_CELL = 8;  // glyph width and height, and the advance

// Eight rows of a glyph, the leftmost pixel in the top bit; nullptr for a
// character the font does not draw.
const uint8_t* fontGlyph(unsigned char c);
