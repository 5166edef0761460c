// The software renderer's frame buffers and state, and the rectangle
// operations. Images are drawn in gfx_draw_image.cpp, text in text_font.cpp.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/render/frame_view.h"
#include "platform/render/gfx_blend.h"
#include "platform/render/render.h"
#include "platform/system/system.h"

namespace gfx {

RenderState state;

namespace {
constexpr int kPixels = SCREEN_WIDTH * SCREEN_HEIGHT;
// Static storage: the buffers are valid before gfxInit and never move. The
// two trade places at the end of every frame, as a double-buffered display
// does, so a finished frame is never copied.
uint32_t bufferA[kPixels];
uint32_t bufferB[kPixels];
uint32_t* drawBuffer = bufferA;
uint32_t* shownBuffer = bufferB;

// A clear is carried out only when something first touches the buffer, so
// that a picture covering the whole screen can make it unnecessary.
bool clearPending = false;
uint32_t clearColour = 0;

// What each buffer held after its last full-screen backdrop copy, and which
// blocks have been drawn over since. A frame drawn over a still backdrop
// then copies back only those blocks instead of the whole screen.
//
// A cover drawn over the scene the same way every frame (a dark cave's
// veil) is also kept: blocks nobody drew on under it hold the cover over the
// bare backdrop ("veiled"), and while the backdrop and the cover stay the
// same they are left as they are. In a frame that has put its backdrop in,
// a veiled block stands for the backdrop until the cover comes: whatever
// draws on it first gets the backdrop put back there.
struct Backing {
    const uint32_t* src = nullptr;  // nullptr: no known backdrop
    int64_t stride = 0;
    uint64_t generation = 0;
    uint16_t dirty[SCREEN_HEIGHT] = {};
    uint16_t veiled[SCREEN_HEIGHT] = {};
    bool anyVeiled = false;
    OverlayKey cover;  // what the veiled blocks hold over the backdrop
};
Backing backingA, backingB;
bool restoreOn = true;

// This frame: the backdrop has been put in, and the cover has been drawn
// since (veiled blocks then hold what they show).
bool backdropIn = false, coverDrawn = false;
bool replaying = false;  // the cover drawn over the blocks that need it

Backing& backing() { return drawBuffer == bufferA ? backingA : backingB; }

void putBack(const Backing& b, int y, unsigned bits) {
    forEachBlockRun(bits, [&](int x0, int x1) {
        std::memcpy(drawBuffer + y * SCREEN_WIDTH + x0, b.src + y * b.stride + x0,
                    size_t(x1 - x0 + 1) * sizeof *b.src);
    });
}

// Veiled blocks standing for the backdrop get it back, in rows [y0, y1]
// and the blocks of bits.
void unveil(Backing& b, int y0, int y1, unsigned bits) {
    if (!b.anyVeiled) return;
    const bool standsForBackdrop = backdropIn && !coverDrawn;
    for (int y = y0; y <= y1; ++y) {
        const unsigned hit = b.veiled[y] & bits;
        if (!hit) continue;
        if (standsForBackdrop) putBack(b, y, hit);
        b.veiled[y] = uint16_t(b.veiled[y] & ~hit);
    }
}

void unveilAll(Backing& b) {
    unveil(b, 0, SCREEN_HEIGHT - 1, kAllBlocks);
    b.anyVeiled = false;
}

void markDirty(int x0, int y0, int x1, int y1) {
    const uint16_t bits = uint16_t((2u << (x1 / kBlock)) - (1u << (x0 / kBlock)));
    Backing& b = backing();
    unveil(b, y0, y1, bits);
    for (int y = y0; y <= y1; ++y) b.dirty[y] |= bits;
}

void forget(Backing& b) {
    b.src = nullptr;
    std::fill(std::begin(b.veiled), std::end(b.veiled), uint16_t(0));
    b.anyVeiled = false;
    b.cover.clear();
}
}  // namespace

namespace {
uint32_t* redirected = nullptr;
}  // namespace

void drawInto(uint32_t* buffer) { redirected = buffer; }

uint32_t* target(int x0, int y0, int x1, int y1) {
    if (redirected) return redirected;
    if (overlayRecording()) flushOverlay();
    if (clearPending) {
        clearPending = false;
        std::fill(drawBuffer, drawBuffer + kPixels, clearColour);
        forget(backing());
    }
    if (!replaying) markDirty(x0, y0, x1, y1);
    return drawBuffer;
}

void copyBackdrop(const uint32_t* src, int64_t stride, uint64_t generation) {
    clearPending = false;  // every pixel is about to be replaced
    Backing& b = backing();
    const bool same = restoreOn && generation != 0 && b.src == src && b.stride == stride &&
                      b.generation == generation;
    // Veiled blocks show the cover until now; from here they stand for the
    // backdrop again.
    backdropIn = true;
    coverDrawn = false;
    if (same) {
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            putBack(b, y, b.dirty[y]);
            b.dirty[y] = 0;
        }
        return;
    }
    forget(b);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        std::memcpy(drawBuffer + y * SCREEN_WIDTH, src + y * stride, SCREEN_WIDTH * sizeof *src);
        b.dirty[y] = 0;
    }
    b.src = src;
    b.stride = stride;
    b.generation = generation;
}

bool coverReplaying() { return replaying || redirected; }

bool backdropRestoreOn() { return restoreOn; }

bool coverCanBeKept() { return restoreOn && backdropIn && !coverDrawn && backing().src; }

const OverlayKey& keptCover() { return backing().cover; }

void beginCover(bool sameAsKept) {
    Backing& b = backing();
    if (!sameAsKept) {
        unveilAll(b);
        b.cover.clear();
    }
    replaying = true;
}

const uint16_t* veiledRows() { return backing().veiled; }

void endCover(OverlayKey&& key) {
    replaying = false;
    Backing& b = backing();
    // Every block nothing drew on under the cover now holds the cover over
    // the bare backdrop.
    bool any = false;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        b.veiled[y] = uint16_t(~b.dirty[y] & kAllBlocks);
        any |= b.veiled[y] != 0;
    }
    b.anyVeiled = any;
    b.cover = std::move(key);
    coverDrawn = true;
}

void dropKeptCover() {
    Backing& b = backing();
    unveilAll(b);
    b.cover.clear();
}

bool setBackdropRestore(bool on) {
    const bool was = restoreOn;
    restoreOn = on;
    return was;
}

void fillSpan(int x0, int x1, int y, uint32_t color) {
    if (state.alphaMode == GFX_ALPHA_NONE) {
        uint32_t* row = target(x0, y, x1, y) + y * SCREEN_WIDTH;
        std::fill(row + x0, row + x1 + 1, color);
        return;
    }
    uint32_t a = color >> 24;
    if (state.alphaMode == GFX_ALPHA_CONST) a = div255(a * state.alphaCoef);
    // Nothing changes, so nothing is marked as drawn over: the fade overlay
    // covers the screen at alpha 0 on every pass.
    if (a == 0) return;
    uint32_t* row = target(x0, y, x1, y) + y * SCREEN_WIDTH;
    if (a == 255) {
        std::fill(row + x0, row + x1 + 1, color | 0xFF000000u);
        return;
    }
    blendColourSpan(row + x0, x1 - x0 + 1, color, a);
}

}  // namespace gfx

using gfx::state;

// Whoever takes the buffer may write anywhere in it, and reads what the
// frame shows so far.
uint32_t* gfxFramebuffer() { return gfx::target(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1); }

// Reading must not cost the next frame its partial copy, so nothing else
// is carried out or marked here than what a cover or a layer recorded so
// far, drawn the ordinary way as when anything else is drawn inside it.
// Where the draw buffer does not yet hold what the frame shows (a clear
// still pending, veiled blocks that stand for the backdrop) the frame is
// put together in a copy of its own.
const uint32_t* gfxFrameView() {
    using namespace gfx;
    if (overlayRecording()) flushOverlay();  // what was recorded is drawn by now
    const Backing& b = backing();
    const bool veilStands = b.anyVeiled && backdropIn && !coverDrawn;
    if (!clearPending && !veilStands) return drawBuffer;
    static uint32_t composed[kPixels];
    if (clearPending) {
        // The clear forgets the veiled blocks with the rest of the backdrop.
        std::fill(std::begin(composed), std::end(composed), clearColour);
        return composed;
    }
    std::copy(drawBuffer, drawBuffer + kPixels, composed);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        forEachBlockRun(b.veiled[y], [&](int x0, int x1) {
            std::memcpy(composed + y * SCREEN_WIDTH + x0, b.src + y * b.stride + x0,
                        size_t(x1 - x0 + 1) * sizeof *b.src);
        });
    return composed;
}
const uint32_t* gfxShownFrame() { return gfx::shownBuffer; }

void gfxResetState() {
    state = gfx::RenderState{};
    gfxDisableTransparentColor();
}

void gfxInit() {
    gfxResetState();
    gfx::clearPending = false;
    gfx::forget(gfx::backingA);
    gfx::forget(gfx::backingB);
    gfx::dropBackdropLayer();
    std::fill(std::begin(gfx::bufferA), std::end(gfx::bufferA), 0xFF000000u);
    std::fill(std::begin(gfx::bufferB), std::end(gfx::bufferB), 0xFF000000u);
}

void gfxShutdown() {}

void gfxStartDrawing() {
    state.alphaMode = GFX_ALPHA_DEFAULT;
    state.alphaCoef = 255;
}

void gfxEndDrawing() {
    if (gfx::overlayRecording()) gfx::flushOverlay();
    if (gfx::clearPending) gfx::target(0, 0, 0, 0);  // a clear nothing drew over still shows
    // A frame that put its backdrop in and drew no cover shows the backdrop
    // where blocks were still veiled.
    if (gfx::backdropIn && !gfx::coverDrawn) gfx::unveilAll(gfx::backing());
    gfx::backdropIn = gfx::coverDrawn = false;
    std::swap(gfx::drawBuffer, gfx::shownBuffer);
    textFrameShown();
}

// There is a single screen buffer, so pointing drawing at it only has to make
// sure nothing else is selected.
void gfxSetDrawTarget() {}

void gfxSetAlpha(int mode, int coefficient) {
    // Modes the game never uses fall back to per-pixel alpha.
    if (mode != GFX_ALPHA_NONE && mode != GFX_ALPHA_CONST) mode = GFX_ALPHA_DEFAULT;
    state.alphaMode = mode;
    state.alphaCoef = unsigned(std::clamp(coefficient, 0, 255));
}

void gfxSetBilinear(bool on) { state.bilinear = on; }

void gfxSetClipping(int x0, int y0, int x1, int y1) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // An empty intersection with the screen is kept as an empty rectangle
    // (x0 > x1), which every drawing operation then skips.
    state.clipX0 = std::max(x0, 0);
    state.clipY0 = std::max(y0, 0);
    state.clipX1 = std::min(x1, SCREEN_WIDTH - 1);
    state.clipY1 = std::min(y1, SCREEN_HEIGHT - 1);
}

void gfxClearScreen(uint32_t color) {
    if (gfx::overlayRecording()) gfx::flushOverlay();  // what came before the clear stays before it
    gfx::clearPending = true;
    gfx::clearColour = color;
}

namespace {
// Normalises a half-open rectangle and clips it to the inclusive clipping
// rectangle; false when nothing is left. Reversed corners cover the same
// pixels as the corners in order. The arithmetic is 64-bit and the result is
// narrowed only once it lies inside the clipping rectangle, which lies inside
// the screen: whatever the corners, a span never leaves the buffer.
bool clipRect(int& x0, int& y0, int& x1, int& y1) {
    int64_t l = x0, t = y0, r = x1, b = y1;
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    l = std::max<int64_t>(l, state.clipX0);
    t = std::max<int64_t>(t, state.clipY0);
    r = std::min<int64_t>(r - 1, state.clipX1);
    b = std::min<int64_t>(b - 1, state.clipY1);
    if (l > r || t > b) return false;
    x0 = int(l);
    y0 = int(t);
    x1 = int(r);
    y1 = int(b);
    return true;
}

// a + (b - a) * t / 65536 per channel, rounded, t in 0..65536.
uint32_t lerpColor(uint32_t a, uint32_t b, uint32_t t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int64_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        const int64_t c = (ca * (65536 - t) + cb * t + 32768) >> 16;
        out |= uint32_t(c) << shift;
    }
    return out;
}
}  // namespace

void gfxFillRect(int x0, int y0, int x1, int y1, uint32_t color) {
    if (!clipRect(x0, y0, x1, y1)) return;
    if (gfx::overlayRecording()) return gfx::recordFill(x0, y0, x1, y1, color);
    for (int y = y0; y <= y1; ++y) gfx::fillSpan(x0, x1, y, color);
}

void gfxGradientRect(int x0, int y0, int x1, int y1, uint32_t c1, uint32_t c2, uint32_t c3,
                     uint32_t c4) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    const int64_t w = int64_t(x1) - x0, h = int64_t(y1) - y0;
    int cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
    if (!clipRect(cx0, cy0, cx1, cy1)) return;
    // The corner pixels carry the corner colours exactly; weights come from
    // the whole rectangle so clipping does not shift the gradient.
    auto weight = [](int64_t i, int64_t n) -> uint32_t {
        return n > 1 ? uint32_t((i * 65536) / (n - 1)) : 0;
    };
    gfx::withMode([&]<int Mode>() {
        uint32_t* fb = gfx::target(cx0, cy0, cx1, cy1);
        for (int y = cy0; y <= cy1; ++y) {
            const uint32_t ty = weight(int64_t(y) - y0, h);
            const uint32_t left = lerpColor(c1, c3, ty), right = lerpColor(c2, c4, ty);
            uint32_t* row = fb + y * SCREEN_WIDTH;
            for (int x = cx0; x <= cx1; ++x)
                gfx::put<Mode>(row[x], lerpColor(left, right, weight(int64_t(x) - x0, w)),
                               state.alphaCoef);
        }
    });
}
