// Renderer state and the pixel blending shared by the image, rectangle and
// text drawing of the kit. Internal to game/platform.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/render/simd_path.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "platform/render/render.h"
#include "platform/system/system.h"
#endif

namespace gfx {

struct RenderState {
    int alphaMode = GFX_ALPHA_DEFAULT;  // 0, 2 or 256
    unsigned alphaCoef = 255;           // mode 2 only
    bool bilinear = false;
    // Inclusive clipping rectangle, always inside the screen.
    int clipX0 = 0, clipY0 = 0, clipX1 = SCREEN_WIDTH - 1, clipY1 = SCREEN_HEIGHT - 1;
};
extern RenderState state;

// What a buffer remembers of what was drawn where, per screen row: one bit
// per column block of kBlock pixels.
constexpr int kBlock = 32;
constexpr int kBlocks = (SCREEN_WIDTH + kBlock - 1) / kBlock;
static_assert(kBlocks <= 16);
constexpr unsigned kAllBlocks = (1u << kBlocks) - 1u;

// Calls f(x0, x1) for each run of neighbouring blocks in bits, with the
// run's first and last screen column.
template <class F>
void forEachBlockRun(unsigned bits, F&& f) {
    while (bits) {
        const int first = std::countr_zero(bits);
        const int end = first + std::countr_one(bits >> first);
        bits &= ~((1u << end) - 1u);
        f(first * kBlock, std::min(end * kBlock, SCREEN_WIDTH) - 1);
    }
}

// The buffer every drawing operation writes into (SCREEN_WIDTH words a row),
// with any pending clear carried out. The caller names the inclusive
// rectangle (inside the screen) it may write, so that the next copy of the
// same backdrop into this buffer knows what to put back.
uint32_t* target(int x0, int y0, int x1, int y1);
// An opaque picture over the whole screen: row y of the screen becomes
// src + y * stride. A buffer that got the same copy before (same words,
// same classification) only has the parts drawn over since put back.
void copyBackdrop(const uint32_t* src, int64_t stride, uint64_t generation);
// Tests compare frames drawn with and without the partial copies (and the
// kept covers below); returns the previous setting.
bool setBackdropRestore(bool on);

// One drawing operation of a cover (gfxBeginOverlay .. gfxEndOverlay), kept
// to be drawn when the cover ends and compared with the last frame's.
struct OverlayOp {
    enum Kind : uint8_t { FILL, IMAGE } kind = FILL;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // FILL: the clipped rectangle, inclusive
    uint32_t colour = 0;
    // IMAGE: an unrotated, unscaled draw of the texels [tx0, tx1] x [ty0,
    // ty1] with its top-left corner at (left, top).
    const Image* img = nullptr;
    const uint32_t* pixels = nullptr;
    uint64_t generation = 0;
    int tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
    int64_t left = 0, top = 0;
    int w = 0, h = 0;
    int alphaMode = GFX_ALPHA_DEFAULT;
    unsigned alphaCoef = 255;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    bool operator==(const OverlayOp&) const = default;
};
using OverlayKey = std::vector<OverlayOp>;

// gfx_overlay.cpp: what is being recorded, a cover or a backdrop layer
// (gfx_backdrop_layer.cpp); drawing anything that cannot be recorded first
// draws what was recorded, the ordinary way (flushOverlay).
enum class Recording : uint8_t { none, cover, layer };
extern Recording recording;
inline bool overlayRecording() { return recording != Recording::none; }
void flushOverlay();
void startRecording(Recording what);
// Ends the recording and hands its operations over in `into`, whose old
// contents are dropped.
void stopRecording(OverlayKey& into);
void recordFill(int x0, int y0, int x1, int y1, uint32_t colour);
void recordImage(const Image* img, int tx0, int ty0, int tx1, int ty1, int64_t left, int64_t top,
                 int w, int h);
// The same operations over the same pixels give the same pixels.
bool sameOperations(const OverlayKey& a, const OverlayKey& b);
// Draws a recorded operation under its own alpha mode and clipping, over
// the blocks not in skip (per row; nullptr: everywhere).
void drawRecorded(const OverlayOp& op, const uint16_t* skip);
// gfx_draw_image.cpp: draws a recorded image under the current state.
void drawRecordedImage(const OverlayOp& op);
// True when op is an opaque picture over the whole screen, drawn as a
// backdrop: it leaves nothing of what the buffer held.
bool recordedBackdrop(const OverlayOp& op);
// gfx_backdrop_layer.cpp: draws a backdrop layer's operations as they come;
// forgets every layer seen (gfxInit).
void flushLayer();
void dropBackdropLayer();
// gfx_renderer.cpp: while set, drawing goes into this buffer (SCREEN_WIDTH
// words a row) instead, marking and carrying out nothing.
void drawInto(uint32_t* buffer);
bool backdropRestoreOn();
// gfx_renderer.cpp: the buffer's side of a kept cover.
bool coverCanBeKept();             // a backdrop is in and no cover drawn yet
const OverlayKey& keptCover();     // what the veiled blocks hold
void beginCover(bool sameAsKept);  // not the same: veiled blocks get the backdrop
const uint16_t* veiledRows();      // per row, the blocks to leave alone
// A cover or a kept layer is being drawn: no draw in it is a backdrop.
bool coverReplaying();
void endCover(OverlayKey&& key);
void dropKeptCover();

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

// Weighted mix of two pixels, f in 0..256 being q's share. Two channels per
// multiply; every lane stays below 65536.
inline uint32_t lerpPixel(uint32_t p, uint32_t q, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb =
        (((p & 0x00FF00FFu) * g + (q & 0x00FF00FFu) * f + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t ag =
        (((p >> 8) & 0x00FF00FFu) * g + ((q >> 8) & 0x00FF00FFu) * f + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

#if defined(__SSE2__)
// lerpPixel(lerpPixel(a[0], a[1], fx), lerpPixel(b[0], b[1], fx), fy) with
// every channel in a 16-bit lane: p * (256 - f) + q * f + 128 is at most
// 65408, so the lanes hold what the packed words hold.
inline uint32_t lerpQuad(const uint32_t* a, const uint32_t* b, uint32_t fx, uint32_t fy) {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i whole = _mm_set1_epi16(256);
    // Weights: the first texel's share in the low four lanes, the second's above.
    const __m128i f = _mm_set1_epi16(short(fx)), g = _mm_set1_epi16(short(fy));
    const __m128i wx = _mm_unpacklo_epi64(_mm_sub_epi16(whole, f), f);
    const __m128i wy = _mm_unpacklo_epi64(_mm_sub_epi16(whole, g), g);
    auto sumHalves = [&](__m128i v) {
        v = _mm_add_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        return _mm_srli_epi16(_mm_add_epi16(v, half), 8);
    };
    const __m128i top =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)), zero);
    const __m128i across = _mm_unpacklo_epi64(sumHalves(_mm_mullo_epi16(top, wx)),
                                              sumHalves(_mm_mullo_epi16(bottom, wx)));
    const __m128i down = sumHalves(_mm_mullo_epi16(across, wy));
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(down, down)));
}
#endif

// One source pixel onto one destination pixel under an alpha mode. The mode
// is a template parameter so span loops carry no per-pixel mode test.
template <int Mode>
inline void put(uint32_t& dst, uint32_t src, uint32_t coef) {
    if constexpr (Mode == GFX_ALPHA_NONE) {
        (void)coef;
        dst = src;
    } else {
        uint32_t a = src >> 24;
        if constexpr (Mode == GFX_ALPHA_CONST)
            a = div255(a * coef);
        else
            (void)coef;
        if (a == 255)
            dst = src | 0xFF000000u;
        else if (a != 0)
            dst = blend(dst, src, a);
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

// Narrows [xlo, xhi] to the X with lo <= a + b * X <= hi, where inv is
// 1.0 / b (anything when b is 0): the columns of a row whose centres fall
// inside a rotated or scaled picture. The result is exact; an empty one is
// any xlo > xhi.
void constrain(int64_t a, int64_t b, double inv, int64_t lo, int64_t hi, int64_t& xlo,
               int64_t& xhi);

// Fills the span [x0, x1] of row y (already clipped) with one colour.
void fillSpan(int x0, int x1, int y, uint32_t color);

// Whole spans of pixels at once. The plain versions use SSE2 where the
// compiler targets it (every x86-64 does); the Scalar versions are the pixel
// by pixel reference, and both give the same words for every input.
//
// Every dst[i] becomes blend(dst[i], colour, a), for any a in 0..255.
void blendColourSpan(uint32_t* dst, int n, uint32_t colour, uint32_t a);
void blendColourSpanScalar(uint32_t* dst, int n, uint32_t colour, uint32_t a);
// put<Mode>(dst[i], src[i], coef) for every i; Mode is GFX_ALPHA_DEFAULT or
// GFX_ALPHA_CONST.
template <int Mode>
void blendImageSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t coef);
template <int Mode>
void blendImageSpanScalar(uint32_t* dst, const uint32_t* src, int n, uint32_t coef) {
    for (int i = 0; i < n; ++i) put<Mode>(dst[i], src[i], coef);
}

// Bilinear samples of n columns of a rotated or scaled row, n at most 64:
// column i reads at u + i * du, v + i * dv (16.16 fixed point, half a texel
// already taken off, arithmetic modulo 2^32), and the texels it mixes, (U, V)
// to (U + 1, V + 1), must all lie in the picture, with V * stride + U +
// stride + 1 below 2^31. out[i] is the mix of its four texels when all four
// are opaque, the same word lerpPixel's gives; otherwise 0. Returns the
// columns whose texels are neither all opaque nor all transparent, bit i for
// column i: the ones a blended draw must still sample the slow way.
uint64_t lerpRun(const uint32_t* pixels, int stride, uint32_t u, uint32_t du, uint32_t v,
                 uint32_t dv, int n, uint32_t* out);
uint64_t lerpRunScalar(const uint32_t* pixels, int stride, uint32_t u, uint32_t du, uint32_t v,
                       uint32_t dv, int n, uint32_t* out);
using LerpRunFn = uint64_t (*)(const uint32_t*, int, uint32_t, uint32_t, uint32_t, uint32_t, int,
                               uint32_t*);
struct LerpRuns {
    const char* name;
    LerpRunFn run;
};
// Every version of lerpRun this processor runs, the reference first.
std::vector<LerpRuns> lerpRunVariants();
// The version the renderer takes on `path` (at most what this processor has).
LerpRuns lerpRunFor(SimdPath path);
// Makes lerpRun call fn (nullptr: the fastest this processor runs) and
// returns what it called before; tests hold draws through each version to
// the same pixels.
LerpRunFn setLerpRun(LerpRunFn fn);

// A bilinear sample of four texels p (p[1] right of p[0], p[2] and p[3]
// below them) that are not all opaque, weighted by alpha so hidden colours do
// not bleed, blended over dst under the per-pixel alpha mode; returns the new
// destination word. mixOverScalar is the reference; mixOver runs the fastest
// version this processor has, and mixOverVariants lists them all for tests.
uint32_t mixOver(uint32_t dst, const uint32_t* p, uint32_t fx, uint32_t fy);
uint32_t mixOverScalar(uint32_t dst, const uint32_t* p, uint32_t fx, uint32_t fy);
uint32_t mixOverSse41(uint32_t dst, const uint32_t* p, uint32_t fx, uint32_t fy);
using MixOverFn = uint32_t (*)(uint32_t, const uint32_t*, uint32_t, uint32_t);
struct MixOvers {
    const char* name;
    MixOverFn mix;
};
std::vector<MixOvers> mixOverVariants();
// The version the renderer takes on `path`: SSE4.1 from the AVX2 path up.
MixOvers mixOverFor(SimdPath path);

// Each vector version of the span blends this processor runs (the plain
// versions above use the fastest), so tests can hold every one of them to
// the scalar results.
using ColourSpanFn = void (*)(uint32_t* dst, int n, uint32_t colour, uint32_t a);
using ImageSpanFn = void (*)(uint32_t* dst, const uint32_t* src, int n, uint32_t coef);
struct SpanBlends {
    const char* name;
    ColourSpanFn colour;
    ImageSpanFn image;       // GFX_ALPHA_DEFAULT
    ImageSpanFn imageConst;  // GFX_ALPHA_CONST
};
std::vector<SpanBlends> spanBlendVariants();
// The span blends the renderer takes on `path`: the scalar reference, SSE2,
// AVX2 or AVX-512.
SpanBlends spanBlendsFor(SimdPath path);

#if defined(__GNUC__) && defined(__x86_64__)
// Sixteen pixels at a time where the processor has AVX-512 F and BW.
#define TUK_HAVE_AVX512_SPANS 1
inline bool haveAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}
// Only to be called where haveAvx512().
SpanBlends avx512SpanBlends();
LerpRunFn lerpRunAvx512Fn();  // gfx_bilinear_runs_avx512.cpp
#endif

}  // namespace gfx
