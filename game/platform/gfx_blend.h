// Renderer state and the pixel blending shared by the image, rectangle and
// text drawing of the kit. Internal to game/platform.
#pragma once

#include <cstdint>

#include "platform/kit.h"

namespace gfx {

struct RenderState {
    int alphaMode = GFX_ALPHA_DEFAULT;  // 0, 2 or 256
    unsigned alphaCoef = 255;           // mode 2 only
    bool bilinear = false;
    // Inclusive clipping rectangle, always inside the screen.
    int clipX0 = 0, clipY0 = 0, clipX1 = SCREEN_WIDTH - 1, clipY1 = SCREEN_HEIGHT - 1;
};
extern RenderState state;

// The buffer every drawing operation writes into (SCREEN_WIDTH words a row).
uint32_t* target();

// Rounded x / 255 for x in 0..65535: exact integer division, no floats.
constexpr uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// dst * (255 - a) + src * a, per colour channel, rounded; the result is opaque.
// Red and blue travel together in one word: each lane stays below 65536.
inline uint32_t blend(uint32_t dst, uint32_t src, uint32_t a) {
    const uint32_t ia = 255 - a;
    uint32_t rb = (src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t g = ((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * ia + 128u;
    g = (g + (g >> 8)) >> 8;
    return 0xFF000000u | rb | (g << 8);
}

// One source pixel onto one destination pixel under an alpha mode. The mode
// is a template parameter so span loops carry no per-pixel mode test.
template <int Mode>
inline void put(uint32_t& dst, uint32_t src, uint32_t coef) {
    if constexpr (Mode == GFX_ALPHA_NONE) {
        (void)coef;
        dst = src;
    } else {
        uint32_t a = src >> 24;
        if constexpr (Mode == GFX_ALPHA_CONST) a = div255(a * coef);
        else (void)coef;
        if (a == 255) dst = src | 0xFF000000u;
        else if (a != 0) dst = blend(dst, src, a);
    }
}

// Calls f.template operator()<Mode>() for the current alpha mode.
template <class F>
inline void withMode(F&& f) {
    switch (state.alphaMode) {
    case GFX_ALPHA_NONE: f.template operator()<GFX_ALPHA_NONE>(); break;
    case GFX_ALPHA_CONST: f.template operator()<GFX_ALPHA_CONST>(); break;
    default: f.template operator()<GFX_ALPHA_DEFAULT>(); break;
    }
}

// Fills the span [x0, x1] of row y (already clipped) with one colour.
void fillSpan(int x0, int x1, int y, uint32_t color);

}  // namespace gfx
