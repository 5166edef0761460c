// Drawing an Image: source rectangle, drawn size, pivot, rotation in whole
// degrees, nearest or bilinear sampling, blended under the current alpha mode
// and clipped. Every destination pixel centre is mapped back into the source;
// the per-pixel work is integer only, so a draw gives the same pixels on
// every run.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/render/gfx_blend.h"
#include "platform/render/image_opacity.h"
#include "platform/render/render.h"
#include "platform/system/system.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

using gfx::state;

constexpr int kFracBits = 16;
constexpr int64_t kOne = int64_t(1) << kFracBits;

// The edges of a row's span are found without dividing: a guess from the
// draw's reciprocal step, then moved a column at a time until the integer
// test on each side of it agrees, so the edges are exact whatever the
// rounding of the guess.

// A guess pulled into [lo, hi] before it becomes an integer.
int64_t within(double guess, int64_t lo, int64_t hi) {
    if (!(guess > double(lo))) return lo;  // NaN too
    if (!(guess < double(hi))) return hi;
    return int64_t(guess);
}

// Smallest X in [xlo, xhi] where ok(X), ok being false and then true along
// X; xhi + 1 when there is none.
template <class F>
int64_t firstWhere(F ok, double guess, int64_t xlo, int64_t xhi) {
    int64_t x = within(guess, xlo, xhi + 1);
    while (x > xlo && ok(x - 1)) --x;
    while (x <= xhi && !ok(x)) ++x;
    return x;
}

// Largest X in [xlo, xhi] where ok(X), ok being true and then false along
// X; xlo - 1 when there is none.
template <class F>
int64_t lastWhere(F ok, double guess, int64_t xlo, int64_t xhi) {
    int64_t x = within(guess, xlo - 1, xhi);
    while (x < xhi && ok(x + 1)) ++x;
    while (x >= xlo && !ok(x)) --x;
    return x;
}

}  // namespace

void gfx::constrain(int64_t a, int64_t b, double inv, int64_t lo, int64_t hi, int64_t& xlo,
                    int64_t& xhi) {
    if (xlo > xhi) return;
    auto atLeastLo = [=](int64_t x) { return a + b * x >= lo; };
    auto atMostHi = [=](int64_t x) { return a + b * x <= hi; };
    if (b == 0) {
        if (a < lo || a > hi) xhi = xlo - 1;
        return;
    }
    const double toLo = double(lo - a) * inv, toHi = double(hi - a) * inv;
    int64_t first, last;
    if (b > 0) {
        first = firstWhere(atLeastLo, toLo, xlo, xhi);
        last = lastWhere(atMostHi, toHi, xlo, xhi);
    } else {
        first = firstWhere(atMostHi, toHi, xlo, xhi);
        last = lastWhere(atLeastLo, toLo, xlo, xhi);
    }
    xlo = first;
    xhi = last;
}

namespace {

using gfx::constrain;

// Bilinear mix of four texels that are not all opaque, weighted by alpha so
// that the colour hidden under a transparent pixel (a key colour, say) never
// bleeds into the edge. The result is premultiplied: colour x alpha / 255.
inline uint32_t bilinearPremultiplied(const uint32_t (&p)[4], uint32_t fx, uint32_t fy) {
    const uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    uint32_t alpha = 0, sum[3] = {0, 0, 0};  // at most 65536 x 255 x 255: fits
    for (int i = 0; i < 4; ++i) {
        const uint32_t wa = w[i] * (p[i] >> 24);
        alpha += wa;
        sum[0] += wa * (p[i] & 0xFF);
        sum[1] += wa * ((p[i] >> 8) & 0xFF);
        sum[2] += wa * ((p[i] >> 16) & 0xFF);
    }
    constexpr uint32_t kScale = 65536u * 255u;
    uint32_t out = ((alpha + 32768u) >> 16) << 24;
    for (int c = 0; c < 3; ++c) out |= ((sum[c] + kScale / 2) / kScale) << (8 * c);
    return out;
}

// A premultiplied pixel onto the destination under an alpha mode.
template <int Mode>
inline void putPremultiplied(uint32_t& dst, uint32_t pm, uint32_t coef) {
    uint32_t a = pm >> 24;
    if constexpr (Mode == GFX_ALPHA_NONE) {
        // No blending: the colour goes out straight, as a plain texel would.
        uint32_t out = a << 24;
        if (a != 0)
            for (int c = 0; c < 24; c += 8)
                out |= std::min<uint32_t>(255, (((pm >> c) & 0xFF) * 255 + a / 2) / a) << c;
        dst = out;
        return;
    }
    if constexpr (Mode == GFX_ALPHA_CONST) a = gfx::div255(a * coef);
    if (a == 0) return;
    uint32_t out = 0xFF000000u;
    for (int c = 0; c < 24; c += 8) {
        uint32_t src = (pm >> c) & 0xFF;
        if constexpr (Mode == GFX_ALPHA_CONST) src = gfx::div255(src * coef);
        const uint32_t v = src + gfx::div255(((dst >> c) & 0xFF) * (255 - a));
        out |= std::min<uint32_t>(v, 255) << c;
    }
    dst = out;
}

}  // namespace

uint32_t gfx::mixOverScalar(uint32_t dst, const uint32_t* p, uint32_t fx, uint32_t fy) {
    const uint32_t quad[4] = {p[0], p[1], p[2], p[3]};
    putPremultiplied<GFX_ALPHA_DEFAULT>(dst, bilinearPremultiplied(quad, fx, fy), 0);
    return dst;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define TUK_HAVE_SSE41_MIX 1
// The same with the four channels in 32-bit lanes. Each colour sum is at
// most 65536 x 255 x 255, so adding half of 65536 x 255 still fits 32 bits,
// and dividing by 65536 x 255 rounded down is dividing by 65536 and then by
// 255, the last as (q * 0x8081) >> 23 (exact for every q below 65536).
__attribute__((target("sse4.1"))) uint32_t gfx::mixOverSse41(uint32_t dst, const uint32_t* p,
                                                             uint32_t fx, uint32_t fy) {
    const uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    __m128i sum = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i) {
        const int wa = int(w[i] * (p[i] >> 24));
        const __m128i texel = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(p[i])));
        sum = _mm_add_epi32(sum, _mm_mullo_epi32(texel, _mm_setr_epi32(wa, wa, wa, int(w[i]))));
    }
    const __m128i q =
        _mm_srli_epi32(_mm_add_epi32(sum, _mm_setr_epi32(8355840, 8355840, 8355840, 32768)), 16);
    const __m128i pm =
        _mm_srli_epi32(_mm_mullo_epi32(q, _mm_setr_epi32(0x8081, 0x8081, 0x8081, 1 << 23)), 23);
    const uint32_t a = uint32_t(_mm_extract_epi32(pm, 3));
    if (a == 0) return dst;
    // Each colour: its premultiplied value plus the destination's share,
    // div255 rounded, capped at 255.
    __m128i t = _mm_add_epi32(_mm_mullo_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(dst))),
                                              _mm_set1_epi32(int(255 - a))),
                              _mm_set1_epi32(128));
    t = _mm_srli_epi32(_mm_add_epi32(t, _mm_srli_epi32(t, 8)), 8);
    const __m128i v = _mm_min_epu32(_mm_add_epi32(pm, t), _mm_set1_epi32(255));
    const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(v, v), _mm_setzero_si128());
    return uint32_t(_mm_cvtsi128_si32(bytes)) | 0xFF000000u;
}

gfx::MixOvers gfx::mixOverFor(SimdPath path) {
    // SSE4.1 came before AVX2, so every processor on the AVX2 path has it.
    __builtin_cpu_init();
    if (path >= SimdPath::avx2 && __builtin_cpu_supports("sse4.1")) return {"sse4.1", mixOverSse41};
    return {"scalar", mixOverScalar};
}

namespace {
const gfx::MixOverFn chosenMixOver = gfx::mixOverFor(simdPath()).mix;
}  // namespace

uint32_t gfx::mixOver(uint32_t dst, const uint32_t* p, uint32_t fx, uint32_t fy) {
    return (chosenMixOver ? chosenMixOver : mixOverScalar)(dst, p, fx, fy);
}

std::vector<gfx::MixOvers> gfx::mixOverVariants() {
    std::vector<MixOvers> v = {{"scalar", mixOverScalar}};
    if (__builtin_cpu_supports("sse4.1")) v.push_back({"sse4.1", mixOverSse41});
    return v;
}
#else
uint32_t gfx::mixOver(uint32_t dst, const uint32_t* p, uint32_t fx, uint32_t fy) {
    return mixOverScalar(dst, p, fx, fy);
}
std::vector<gfx::MixOvers> gfx::mixOverVariants() { return {{"scalar", mixOverScalar}}; }
gfx::MixOvers gfx::mixOverFor(SimdPath) { return {"scalar", mixOverScalar}; }
#endif

namespace {

// cos and sin of a whole number of degrees (0..359), exact at the quarter turns.
void degreeTrig(int deg, double& c, double& s) {
    switch (deg) {
    case 0:
        c = 1;
        s = 0;
        return;
    case 90:
        c = 0;
        s = 1;
        return;
    case 180:
        c = -1;
        s = 0;
        return;
    case 270:
        c = 0;
        s = -1;
        return;
    default: {
        const double r = deg * (std::numbers::pi / 180.0);
        c = std::cos(r);
        s = std::sin(r);
    }
    }
}

// Rounded half away from zero, like llround, without the library call.
// Absurd magnitudes are capped so the per-pixel sums cannot overflow.
int64_t toFixed(double v) {
    constexpr double kCap = double(int64_t(1) << 50);
    const double f = std::clamp(v * double(kOne), -kCap, kCap);
    return int64_t(f >= 0 ? f + 0.5 : f - 0.5);
}

struct Texels {
    const uint32_t* pixels;
    int stride;
    int x0, y0, x1, y1;           // inclusive span of texels the source rectangle touches
    const ImageOpacity* opacity;  // nullptr: not known
    bool runs;                    // the opacity's runs are there for every row
    // Every texel's index fits a signed 32-bit word, so lerpRun may read them.
    bool indexFits = false;
};

// What the texels [x0, x1] of a row hold, from the image's classification:
// transparent or opaque when every column of frames they touch is. The
// columns are worked out once per draw, not per row.
struct RowClasses {
    const uint8_t* rows = nullptr;  // nullptr: not known, every row is mixed
    int64_t columns = 0, c0 = 0, c1 = 0;

    RowClasses(const Texels& t, int64_t x0, int64_t x1) {
        if (!t.opacity) return;
        const int64_t cw = t.opacity->columnWidth;
        rows = t.opacity->rows.data();
        columns = t.opacity->columns;
        c0 = x0 / cw;
        c1 = x1 / cw;
        op = t.opacity;
    }
    // True when the rows [y0, y1] are all of class cls (transparent or
    // opaque); within one column of frames, from the counts of rows above.
    bool all(int64_t y0, int64_t y1, uint8_t cls) const {
        if (!rows) return false;
        if (c0 == c1) {
            const std::vector<uint32_t>& above =
                cls == ImageOpacity::ROW_TRANSPARENT ? op->transparentAbove : op->opaqueAbove;
            return int64_t(above[(y1 + 1) * columns + c0]) - int64_t(above[y0 * columns + c0]) ==
                   y1 - y0 + 1;
        }
        for (int64_t y = y0; y <= y1; ++y)
            if (at(y) != cls) return false;
        return true;
    }
    const ImageOpacity* op = nullptr;
    uint8_t at(int64_t y) const {
        if (!rows) return ImageOpacity::ROW_MIXED;
        const uint8_t* row = rows + y * columns;
        const uint8_t first = row[c0];
        for (int64_t c = c0 + 1; c <= c1; ++c)
            if (row[c] != first) return ImageOpacity::ROW_MIXED;
        return first;
    }
};

// True when every texel row the draw reads is of the given class.
bool allRows(const Texels& t, uint8_t cls) {
    return RowClasses(t, t.x0, t.x1).all(t.y0, t.y1, cls);
}

// Copies a row of opaque texels. A tile's 32 pixels are copied inline:
// calling the library's copy costs more than the copy itself.
inline void copyRow(uint32_t* dst, const uint32_t* src, int n) {
#if defined(__SSE2__)
    if (n <= 64) {
        int i = 0;
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        for (; i < n; ++i) dst[i] = src[i];
        return;
    }
#endif
    std::memcpy(dst, src, size_t(n) * sizeof *src);
}

// A mixed row's texels [sx0, sx0 + n) onto dst by the row's runs: transparent
// runs skipped, opaque ones copied (when nothing scales them), a repeated
// word blended as one colour, the rest pixel by pixel. Each gives the words
// put<Mode> would.
template <int Mode>
void blendRuns(uint32_t* dst, const uint32_t* src, int64_t sx0, int n, const ImageOpacity& op,
               int64_t sy, uint32_t coef, bool opaqueCopies) {
    using Op = ImageOpacity;
    const Op::Run* run = op.runs.data() + op.runRows[sy];
    const Op::Run* last = op.runs.data() + op.runRows[sy + 1];  // one past
    const int64_t sx1 = sx0 + n;                                // one past
    // The run holding sx0: the last one starting at or before it.
    run = std::upper_bound(run, last, sx0,
                           [](int64_t x, const Op::Run& r) { return x < int64_t(r.start); }) -
          1;
    for (; run != last && run->start < sx1; ++run) {
        const int64_t a = std::max<int64_t>(run->start, sx0);
        const int64_t b = run + 1 != last ? std::min<int64_t>(run[1].start, sx1) : sx1;
        const int len = int(b - a);
        uint32_t* d = dst + (a - sx0);
        const uint32_t* s = src + (a - sx0);
        switch (run->kind) {
        case Op::ROW_TRANSPARENT: break;
        case Op::ROW_OPAQUE:
            if (opaqueCopies)
                copyRow(d, s, len);
            else
                gfx::blendImageSpan<Mode>(d, s, len, coef);
            break;
        case Op::RUN_UNIFORM: {
            // Alpha 1..254 here, so put<Mode> blends every pixel the same way.
            uint32_t alpha = *s >> 24;
            if constexpr (Mode == GFX_ALPHA_CONST) alpha = gfx::div255(alpha * coef);
            if (alpha != 0) gfx::blendColourSpan(d, len, *s, alpha);
            break;
        }
        default: gfx::blendImageSpan<Mode>(d, s, len, coef); break;
        }
    }
}

// An unrotated, unscaled draw clipped to the screen: the screen rectangle
// it covers and the texel columns it reads.
struct AlignedDraw {
    int64_t x0, y0, x1, y1, sx0, sx1;
    AlignedDraw(const Texels& t, int64_t left, int64_t top, int w, int h)
        : x0(std::max<int64_t>(left, state.clipX0)),
          y0(std::max<int64_t>(top, state.clipY0)),
          x1(std::min<int64_t>(left + w - 1, state.clipX1)),
          y1(std::min<int64_t>(top + h - 1, state.clipY1)),
          sx0(t.x0 + (x0 - left)),
          sx1(sx0 + (x1 - x0)) {}
    bool empty() const { return x0 > x1 || y0 > y1; }
};

// An opaque picture over the whole screen hides whatever a clear left, and
// whatever the buffer held: a backdrop. An opaque texel replaces the
// destination outright unless a constant alpha below 255 scales it.
template <int Mode>
bool isBackdrop(const Texels& t, const AlignedDraw& d, const RowClasses& classes, int64_t top) {
    const bool opaqueCopies = Mode != GFX_ALPHA_CONST || state.alphaCoef == 255;
    const bool wholeScreen =
        d.x0 == 0 && d.y0 == 0 && d.x1 == SCREEN_WIDTH - 1 && d.y1 == SCREEN_HEIGHT - 1;
    return opaqueCopies && wholeScreen &&
           classes.all(t.y0 + (d.y0 - top), t.y0 + (d.y1 - top), ImageOpacity::ROW_OPAQUE);
}

// Unrotated, unscaled, whole-pixel source: a straight copy through the blend.
template <int Mode>
void drawAligned(const Texels& t, int64_t left, int64_t top, int w, int h) {
    const AlignedDraw d(t, left, top, w, h);
    if (d.empty()) return;
    const int64_t x0 = d.x0, y0 = d.y0, x1 = d.x1, y1 = d.y1, sx0 = d.sx0;
    const uint32_t coef = state.alphaCoef;
    const bool opaqueCopies = Mode != GFX_ALPHA_CONST || coef == 255;
    const RowClasses classes(t, sx0, d.sx1);
    if (!gfx::coverReplaying() && isBackdrop<Mode>(t, d, classes, top)) {
        gfx::copyBackdrop(t.pixels + (t.y0 + (y0 - top)) * t.stride + sx0, t.stride,
                          t.opacity->generation);
        return;
    }
    uint32_t* fb = gfx::target(int(x0), int(y0), int(x1), int(y1));
    for (int64_t y = y0; y <= y1; ++y) {
        const int64_t sy = t.y0 + (y - top);
        const uint32_t* src = t.pixels + sy * t.stride + sx0;
        uint32_t* dst = fb + y * SCREEN_WIDTH + x0;
        const int n = int(x1 - x0 + 1);
        if constexpr (Mode == GFX_ALPHA_NONE) {
            copyRow(dst, src, n);
        } else {
            const uint8_t cls = classes.at(sy);
            if (cls == ImageOpacity::ROW_TRANSPARENT) continue;
            if (cls == ImageOpacity::ROW_OPAQUE && opaqueCopies)
                copyRow(dst, src, n);
            else if (t.runs)
                blendRuns<Mode>(dst, src, sx0, n, *t.opacity, sy, coef, opaqueCopies);
            else
                gfx::blendImageSpan<Mode>(dst, src, n, coef);
        }
    }
}

// A linear function of the screen column, in fixed point: value = base + X * step.
struct Line {
    int64_t base, step;
    int64_t at(int64_t x) const { return base + x * step; }
};

// Samples the source at column x; Clamp keeps the texels read inside the
// source rectangle, which only columns near the span's ends need.
template <int Mode, bool Filter, bool Clamp>
inline void drawPixel(const Texels& t, uint32_t* row, int64_t x, Line u, Line v, uint32_t coef) {
    auto fit = [](int64_t i, int64_t lo, int64_t hi) {
        if constexpr (Clamp)
            return std::clamp<int64_t>(i, lo, hi);
        else
            return i;
    };
    const int64_t su = u.at(x), sv = v.at(x);
    if constexpr (Filter) {
        const int64_t fu = su - kOne / 2, fv = sv - kOne / 2;
        const int64_t ix = fu >> kFracBits, iy = fv >> kFracBits;
        const uint32_t fx = uint32_t(fu >> (kFracBits - 8)) & 0xFF;
        const uint32_t fy = uint32_t(fv >> (kFracBits - 8)) & 0xFF;
        const int64_t xa = fit(ix, t.x0, t.x1);
        const int64_t xb = fit(ix + 1, t.x0, t.x1);
        const uint32_t* ra = t.pixels + fit(iy, t.y0, t.y1) * t.stride;
        const uint32_t* rb = t.pixels + fit(iy + 1, t.y0, t.y1) * t.stride;
        const uint32_t p[4] = {ra[xa], ra[xb], rb[xa], rb[xb]};
        if constexpr (Mode != GFX_ALPHA_NONE)
            if (((p[0] | p[1] | p[2] | p[3]) >> 24) == 0) return;  // nothing shows
        if (((p[0] & p[1] & p[2] & p[3]) >> 24) == 255) {
#if defined(__SSE2__)
            // Inside the source the two texels of each row sit side by side.
            if constexpr (!Clamp) {
                gfx::put<Mode>(row[x], gfx::lerpQuad(ra + xa, rb + xa, fx, fy), coef);
                return;
            }
#endif
            gfx::put<Mode>(
                row[x],
                gfx::lerpPixel(gfx::lerpPixel(p[0], p[1], fx), gfx::lerpPixel(p[2], p[3], fx), fy),
                coef);
        } else if constexpr (Mode == GFX_ALPHA_DEFAULT) {
            row[x] = gfx::mixOver(row[x], p, fx, fy);
        } else {
            putPremultiplied<Mode>(row[x], bilinearPremultiplied(p, fx, fy), coef);
        }
    } else {
        const int64_t ix = fit(su >> kFracBits, t.x0, t.x1);
        const int64_t iy = fit(sv >> kFracBits, t.y0, t.y1);
        gfx::put<Mode>(row[x], t.pixels[iy * t.stride + ix], coef);
    }
}

// True when column x reads only texels inside the source rectangle, so the
// clamps would change nothing there.
template <bool Filter>
inline bool inside(const Texels& t, int64_t x, Line u, Line v) {
    int64_t su = u.at(x), sv = v.at(x);
    if constexpr (Filter) {
        su = (su - kOne / 2) >> kFracBits;
        sv = (sv - kOne / 2) >> kFracBits;
        return su >= t.x0 && su + 1 <= t.x1 && sv >= t.y0 && sv + 1 <= t.y1;
    }
    su >>= kFracBits;
    sv >>= kFracBits;
    return su >= t.x0 && su <= t.x1 && sv >= t.y0 && sv <= t.y1;
}

// The columns [a, b] of a filtered row, which read only inside the source:
// where all four texels are opaque the mixes come from lerpRun, many columns
// at a time and blended as a span; the others are sampled one by one.
template <int Mode>
void drawFilteredRun(const Texels& t, uint32_t* row, int64_t a, int64_t b, Line u, Line v,
                     uint32_t coef) {
    // A short run (a particle, a tiny sprite) costs less column by column.
    if (!t.indexFits || b - a < 8) {
        for (int64_t x = a; x <= b; ++x) drawPixel<Mode, true, false>(t, row, x, u, v, coef);
        return;
    }
    constexpr int kChunk = 64;
    uint32_t mixed[kChunk];
    for (int64_t x = a; x <= b;) {
        const int n = int(std::min<int64_t>(kChunk, b - x + 1));
        // Inside the source these positions are at least 0 and below 2^32.
        uint64_t left =
            gfx::lerpRun(t.pixels, t.stride, uint32_t(u.at(x) - kOne / 2), uint32_t(u.step),
                         uint32_t(v.at(x) - kOne / 2), uint32_t(v.step), n, mixed);
        if constexpr (Mode == GFX_ALPHA_NONE) {
            // Without blending even see-through texels are written.
            for (int i = 0; i < n; ++i) {
                if (mixed[i] != 0)
                    row[x + i] = mixed[i];
                else
                    drawPixel<Mode, true, false>(t, row, x + i, u, v, coef);
            }
        } else {
            // An opaque mix goes through put<Mode> like any texel; a 0
            // (alpha 0) leaves its pixel alone, which is all four
            // transparent texels would do. The rest are sampled one by one.
            gfx::blendImageSpan<Mode>(row + x, mixed, n, coef);
            for (; left != 0; left &= left - 1)
                drawPixel<Mode, true, false>(t, row, x + std::countr_zero(left), u, v, coef);
        }
        x += n;
    }
}

template <int Mode, bool Filter>
void drawRow(const Texels& t, uint32_t* row, int64_t xs, int64_t xe, Line u, Line v) {
    const uint32_t coef = state.alphaCoef;
    // The source position is linear along the row, so the columns that read
    // inside the rectangle form one run: found by walking in from both ends
    // (a texel or so at each edge), and drawn without clamps.
    int64_t a = xs, b = xe;
    while (a <= b && !inside<Filter>(t, a, u, v)) ++a;
    while (b >= a && !inside<Filter>(t, b, u, v)) --b;
    for (int64_t x = xs; x < a; ++x) drawPixel<Mode, Filter, true>(t, row, x, u, v, coef);
    if constexpr (Filter)
        drawFilteredRun<Mode>(t, row, a, b, u, v, coef);
    else
        for (int64_t x = a; x <= b; ++x) drawPixel<Mode, Filter, false>(t, row, x, u, v, coef);
    for (int64_t x = std::max(a, b + 1); x <= xe; ++x)
        drawPixel<Mode, Filter, true>(t, row, x, u, v, coef);
}

}  // namespace

void gfxSetImageFrame(Image* img, int n) {
    if (!img || img->frameWidth <= 0 || img->frameHeight <= 0) return;
    // Frames are usually set up after loading: classify by the new width.
    if (!std::as_const(*img).opacity.get().rows.empty() &&
        std::as_const(*img).opacity.get().columnWidth != img->frameWidth &&
        img->frameWidth < img->width)
        gfxClassifyImage(img);
    const int columns = std::max(1, img->width / img->frameWidth);
    img->srcX0 = float(img->frameWidth * (n % columns));
    img->srcY0 = float(img->frameHeight * (n / columns));
    img->srcX1 = img->srcX0 + float(img->frameWidth);
    img->srcY1 = img->srcY0 + float(img->frameHeight);
    img->drawWidth = img->frameWidth;
    img->drawHeight = img->frameHeight;
}

namespace {
// The picture's words and, when it is consistent, its classification.
Texels texelsOf(const Image* img) {
    Texels t;
    t.pixels = img->pixels.data();
    t.stride = img->width;
    const ImageOpacity& op = std::as_const(*img).opacity.get();
    const size_t columns = size_t(std::max(op.columns, 0));
    t.opacity = op.columnWidth > 0 && columns > 0 && (columns - 1) * op.columnWidth < img->width &&
                        columns * op.columnWidth >= img->width &&
                        op.rows.size() == size_t(img->height) * columns &&
                        op.transparentAbove.size() == size_t(img->height + 1) * columns &&
                        op.opaqueAbove.size() == op.transparentAbove.size()
                    ? &op
                    : nullptr;
    t.runs = t.opacity && op.runRows.size() == size_t(img->height) + 1 &&
             op.runRows.back() == op.runs.size();
    return t;
}
}  // namespace

namespace {
Texels recordedTexels(const gfx::OverlayOp& op) {
    Texels t = texelsOf(op.img);
    t.x0 = op.tx0;
    t.y0 = op.ty0;
    t.x1 = op.tx1;
    t.y1 = op.ty1;
    return t;
}
}  // namespace

void gfx::drawRecordedImage(const OverlayOp& op) {
    const Texels t = recordedTexels(op);
    gfx::withMode([&]<int Mode>() { drawAligned<Mode>(t, op.left, op.top, op.w, op.h); });
}

bool gfx::recordedBackdrop(const OverlayOp& op) {
    if (op.kind != OverlayOp::IMAGE) return false;
    const RenderState saved = state;
    state.alphaMode = op.alphaMode;
    state.alphaCoef = op.alphaCoef;
    state.clipX0 = op.clipX0;
    state.clipY0 = op.clipY0;
    state.clipX1 = op.clipX1;
    state.clipY1 = op.clipY1;
    const Texels t = recordedTexels(op);
    const AlignedDraw d(t, op.left, op.top, op.w, op.h);
    bool backdrop = false;
    if (!d.empty())
        gfx::withMode([&]<int Mode>() {
            backdrop = isBackdrop<Mode>(t, d, RowClasses(t, d.sx0, d.sx1), op.top);
        });
    state = saved;
    return backdrop;
}

void gfxDrawImage(Image* img) {
    if (!img || img->width == 0 || img->height == 0 ||
        img->pixels.size() < size_t(img->width) * img->height)
        return;
    const int dw = img->drawWidth, dh = img->drawHeight;
    const double sx0 = img->srcX0, sy0 = img->srcY0;
    const double sw = double(img->srcX1) - sx0, sh = double(img->srcY1) - sy0;
    if (dw <= 0 || dh <= 0 || !std::isfinite(sw) || !std::isfinite(sh) || sw == 0 || sh == 0)
        return;
    if (state.clipX0 > state.clipX1 || state.clipY0 > state.clipY1) return;

    Texels t = texelsOf(img);
    const int angle = ((img->angle % 360) + 360) % 360;
    // Unrotated, at its own size, from whole pixels inside the picture: the
    // source is a plain rectangle, worked out without rounding.
    if (angle == 0 && img->srcX0 >= 0 && img->srcY0 >= 0 && img->srcX1 <= img->width &&
        img->srcY1 <= img->height && sw == dw && sh == dh) {
        const int ix0 = int(img->srcX0), iy0 = int(img->srcY0);
        if (float(ix0) == img->srcX0 && float(iy0) == img->srcY0) {
            t.x0 = ix0;
            t.y0 = iy0;
            t.x1 = ix0 + dw - 1;
            t.y1 = iy0 + dh - 1;
            // A frame with nothing but transparent texels shows nothing,
            // unless blending is off.
            if (state.alphaMode != GFX_ALPHA_NONE && allRows(t, ImageOpacity::ROW_TRANSPARENT))
                return;
            // The pivot (unscaled here) lands on the position.
            const int64_t left = int64_t(img->posX) - img->pivotX;
            const int64_t top = int64_t(img->posY) - img->pivotY;
            if (gfx::overlayRecording())
                return gfx::recordImage(img, t.x0, t.y0, t.x1, t.y1, left, top, dw, dh);
            gfx::withMode([&]<int Mode>() { drawAligned<Mode>(t, left, top, dw, dh); });
            return;
        }
    }

    const double w = img->width, h = img->height;
    t.x0 = int(std::clamp(std::floor(std::min(sx0, sx0 + sw)), 0.0, w));
    t.y0 = int(std::clamp(std::floor(std::min(sy0, sy0 + sh)), 0.0, h));
    t.x1 = int(std::clamp(std::ceil(std::max(sx0, sx0 + sw)), 0.0, w)) - 1;
    t.y1 = int(std::clamp(std::ceil(std::max(sy0, sy0 + sh)), 0.0, h)) - 1;
    if (t.x0 > t.x1 || t.y0 > t.y1) return;
    t.indexFits = int64_t(t.y1) * t.stride + t.x1 < int64_t(INT32_MAX);
    // Likewise rotated or scaled.
    if (state.alphaMode != GFX_ALPHA_NONE && allRows(t, ImageOpacity::ROW_TRANSPARENT)) return;

    // Local drawn space: (0, 0) to (dw, dh), pivot scaled to the drawn size.
    // A screen point d away from the position maps back to
    //   local = pivot + R(-angle) d,   source = src0 + local * scale.
    double c, s;
    degreeTrig(angle, c, s);
    const double kx = sw / dw, ky = sh / dh;
    const double pvx = img->pivotX * (dw / std::fabs(sw));
    const double pvy = img->pivotY * (dh / std::fabs(sh));
    if (!std::isfinite(kx) || !std::isfinite(ky) || !std::isfinite(pvx) || !std::isfinite(pvy))
        return;

    // Bounding box of the rotated rectangle, clipped.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (int corner = 0; corner < 4; ++corner) {
        const double lx = (corner & 1 ? dw : 0) - pvx, ly = (corner & 2 ? dh : 0) - pvy;
        const double x = img->posX + lx * c - ly * s, y = img->posY + lx * s + ly * c;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Compared as doubles first: a box far off the screen does not fit an integer.
    if (!(minX <= state.clipX1 && maxX >= state.clipX0 && minY <= state.clipY1 &&
          maxY >= state.clipY0))
        return;
    const int64_t bx0 = int64_t(std::max(std::floor(minX), double(state.clipX0)));
    const int64_t bx1 = int64_t(std::min(std::ceil(maxX), double(state.clipX1)));
    const int64_t by0 = int64_t(std::max(std::floor(minY), double(state.clipY0)));
    const int64_t by1 = int64_t(std::min(std::ceil(maxY), double(state.clipY1)));

    const int64_t localW = int64_t(dw) * kOne, localH = int64_t(dh) * kOne;
    const double offX = 0.5 - img->posX;  // pixel centres
    const bool filter = state.bilinear;
    // The steps along a row are the same on every row.
    const int64_t stepX = toFixed(c), stepY = toFixed(-s);
    const double invX = stepX ? 1.0 / double(stepX) : 0, invY = stepY ? 1.0 / double(stepY) : 0;
    uint32_t* fb = gfx::target(int(bx0), int(by0), int(bx1), int(by1));
    gfx::withMode([&]<int Mode>() {
        for (int64_t y = by0; y <= by1; ++y) {
            const double dy = double(y) + 0.5 - img->posY;
            const double lx0 = pvx + offX * c + dy * s, ly0 = pvy - offX * s + dy * c;
            const Line lx{toFixed(lx0), stepX}, ly{toFixed(ly0), stepY};
            const Line u{toFixed(sx0 + lx0 * kx), toFixed(c * kx)};
            const Line v{toFixed(sy0 + ly0 * ky), toFixed(-s * ky)};
            // The columns whose centre falls inside the drawn rectangle.
            int64_t xs = bx0, xe = bx1;
            constrain(lx.base, lx.step, invX, 0, localW - 1, xs, xe);
            constrain(ly.base, ly.step, invY, 0, localH - 1, xs, xe);
            if (xs > xe) continue;
            uint32_t* row = fb + y * SCREEN_WIDTH;
            if (filter)
                drawRow<Mode, true>(t, row, xs, xe, u, v);
            else
                drawRow<Mode, false>(t, row, xs, xe, u, v);
        }
    });
}
