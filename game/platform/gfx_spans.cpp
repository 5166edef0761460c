// The blends of whole spans: a constant colour over a row (translucent bars,
// the darkness veil, fades) and a row of image pixels each with its own
// alpha. SSE2 works on four pixels at a time in 16-bit lanes, where every
// intermediate of the rounded division by 255 fits: s * a + d * (255 - a)
// + 128 is at most 65153, and adding its top byte stays below 65536. The
// results are the same words the scalar blend in gfx_blend.h gives.

#include "platform/gfx_blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {

void blendColourSpanScalar(uint32_t* dst, int n, uint32_t colour, uint32_t a) {
    for (int i = 0; i < n; ++i) dst[i] = blend(dst[i], colour, a);
}

#if defined(__SSE2__)
namespace {

const __m128i kZero = _mm_setzero_si128();

// (t + (t >> 8)) >> 8 in every 16-bit lane: t / 255 rounded, t already
// holding the + 128. It equals (t * 257) >> 16 (t + t / 256 and t plus its
// whole 256ths have the same whole 256ths), which is one multiply.
inline __m128i div255Lanes(__m128i t) { return _mm_mulhi_epu16(t, _mm_set1_epi16(257)); }

// Copies each pixel's alpha lane (3 of each 4) into its four lanes.
inline __m128i spreadAlpha(__m128i px16) {
    px16 = _mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
}

// Two pixels in 16-bit lanes: src * a + dst * (255 - a) + 128, divided.
inline __m128i mixLanes(__m128i s, __m128i d, __m128i a) {
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)),
                                    _mm_set1_epi16(128));
    return div255Lanes(t);
}

}  // namespace

void blendColourSpan(uint32_t* dst, int n, uint32_t colour, uint32_t a) {
    // colour * a + 128 is the same for every pixel.
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), kZero);
    const __m128i k = _mm_add_epi16(_mm_mullo_epi16(c16, _mm_set1_epi16(short(a))),
                                    _mm_set1_epi16(128));
    const __m128i ia = _mm_set1_epi16(short(255 - a));
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = div255Lanes(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, kZero), ia), k));
        const __m128i hi = div255Lanes(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, kZero), ia), k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
    blendColourSpanScalar(dst + i, n - i, colour, a);
}

template <int Mode>
void blendImageSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t coef) {
    static_assert(Mode == GFX_ALPHA_DEFAULT || Mode == GFX_ALPHA_CONST);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i coef16 = _mm_set1_epi16(short(coef));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i sa = _mm_and_si128(s, alphaMask);
        if constexpr (Mode == GFX_ALPHA_DEFAULT) {
            // Runs of opaque or fully transparent pixels are the common case.
            const int full = _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask));
            if (full == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
                continue;
            }
        }
        const int none = _mm_movemask_epi8(_mm_cmpeq_epi32(sa, kZero));
        if (none == 0xFFFF) continue;  // alpha 0, scaled or not, shows nothing

        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i slo = _mm_unpacklo_epi8(s, kZero), shi = _mm_unpackhi_epi8(s, kZero);
        __m128i alo = spreadAlpha(slo), ahi = spreadAlpha(shi);
        if constexpr (Mode == GFX_ALPHA_CONST) {
            const __m128i half = _mm_set1_epi16(128);
            alo = div255Lanes(_mm_add_epi16(_mm_mullo_epi16(alo, coef16), half));
            ahi = div255Lanes(_mm_add_epi16(_mm_mullo_epi16(ahi, coef16), half));
        }
        const __m128i lo = mixLanes(slo, _mm_unpacklo_epi8(d, kZero), alo);
        const __m128i hi = mixLanes(shi, _mm_unpackhi_epi8(d, kZero), ahi);
        const __m128i mixed = _mm_or_si128(_mm_packus_epi16(lo, hi), alphaMask);
        // A pixel whose (scaled) alpha is 0 leaves the destination alone,
        // its alpha included.
        const __m128i keep = _mm_packs_epi16(_mm_cmpeq_epi16(alo, kZero), _mm_cmpeq_epi16(ahi, kZero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, mixed)));
    }
    blendImageSpanScalar<Mode>(dst + i, src + i, n - i, coef);
}

#else  // no SSE2: the scalar reference is the implementation

void blendColourSpan(uint32_t* dst, int n, uint32_t colour, uint32_t a) {
    blendColourSpanScalar(dst, n, colour, a);
}

template <int Mode>
void blendImageSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t coef) {
    blendImageSpanScalar<Mode>(dst, src, n, coef);
}

#endif

template void blendImageSpan<GFX_ALPHA_DEFAULT>(uint32_t*, const uint32_t*, int, uint32_t);
template void blendImageSpan<GFX_ALPHA_CONST>(uint32_t*, const uint32_t*, int, uint32_t);

}  // namespace gfx
