// The span blends on sixteen pixels at a time, for processors with AVX-512
// (F and BW). The lanes hold what the SSE2 and AVX2 versions hold, so the
// words are the same; a span's last few pixels go through a masked load and
// store instead of a narrower version and the scalar blend. Chosen when the
// program starts, like the AVX2 versions, so the binary runs anywhere.
#include "platform/render/gfx_blend.h"

#if defined(TUK_HAVE_AVX512_SPANS)
#include <immintrin.h>

#define TUK_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace gfx {
namespace {

TUK_AVX512 inline __m512i div255Lanes16(__m512i t) {
    return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}

TUK_AVX512 inline __m512i spreadAlpha16(__m512i px16) {
    px16 = _mm512_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm512_shufflehi_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
}

TUK_AVX512 inline __m512i mixLanes16(__m512i s, __m512i d, __m512i a) {
    const __m512i ia = _mm512_sub_epi16(_mm512_set1_epi16(255), a);
    const __m512i t =
        _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(s, a), _mm512_mullo_epi16(d, ia)),
                         _mm512_set1_epi16(128));
    return div255Lanes16(t);
}

// The first n (below 16) pixels of a block.
TUK_AVX512 inline __mmask16 firstPixels(int n) { return __mmask16((1u << n) - 1u); }

// A constant colour over sixteen destination pixels: k is colour * a + 128
// in every 16-bit lane, ia is 255 - a.
TUK_AVX512 inline __m512i colourOver(__m512i d, __m512i k, __m512i ia) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i lo =
        div255Lanes16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(d, zero), ia), k));
    const __m512i hi =
        div255Lanes16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(d, zero), ia), k));
    return _mm512_or_si512(_mm512_packus_epi16(lo, hi), _mm512_set1_epi32(int(0xFF000000u)));
}

// Sixteen image pixels over sixteen destination pixels, every pixel blended
// (an opaque one gives its own colour, one whose alpha comes to 0 leaves
// the destination word alone).
template <int Mode>
TUK_AVX512 inline __m512i imageOver(__m512i s, __m512i d, __m512i coef16) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i slo = _mm512_unpacklo_epi8(s, zero), shi = _mm512_unpackhi_epi8(s, zero);
    __m512i alo = spreadAlpha16(slo), ahi = spreadAlpha16(shi);
    if constexpr (Mode == GFX_ALPHA_CONST) {
        const __m512i half = _mm512_set1_epi16(128);
        alo = div255Lanes16(_mm512_add_epi16(_mm512_mullo_epi16(alo, coef16), half));
        ahi = div255Lanes16(_mm512_add_epi16(_mm512_mullo_epi16(ahi, coef16), half));
    }
    const __m512i lo = mixLanes16(slo, _mm512_unpacklo_epi8(d, zero), alo);
    const __m512i hi = mixLanes16(shi, _mm512_unpackhi_epi8(d, zero), ahi);
    const __m512i mixed =
        _mm512_or_si512(_mm512_packus_epi16(lo, hi), _mm512_set1_epi32(int(0xFF000000u)));
    // Each pixel's (scaled) alpha sits in all four of its bytes once packed.
    const __mmask16 keep = _mm512_cmpeq_epi32_mask(_mm512_packus_epi16(alo, ahi), zero);
    return _mm512_mask_blend_epi32(keep, mixed, d);
}

TUK_AVX512 void blendColourSpanAvx512(uint32_t* dst, int n, uint32_t colour, uint32_t a) {
    const __m512i c16 =
        _mm512_unpacklo_epi8(_mm512_set1_epi32(int(colour)), _mm512_setzero_si512());
    const __m512i k = _mm512_add_epi16(_mm512_mullo_epi16(c16, _mm512_set1_epi16(short(a))),
                                       _mm512_set1_epi16(128));
    const __m512i ia = _mm512_set1_epi16(short(255 - a));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i d = _mm512_loadu_si512(dst + i);
        _mm512_storeu_si512(dst + i, colourOver(d, k, ia));
    }
    if (i < n) {
        const __mmask16 m = firstPixels(n - i);
        const __m512i d = _mm512_maskz_loadu_epi32(m, dst + i);
        _mm512_mask_storeu_epi32(dst + i, m, colourOver(d, k, ia));
    }
}

template <int Mode>
TUK_AVX512 void blendImageSpanAvx512(uint32_t* dst, const uint32_t* src, int n, uint32_t coef) {
    static_assert(Mode == GFX_ALPHA_DEFAULT || Mode == GFX_ALPHA_CONST);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i alphaMask = _mm512_set1_epi32(int(0xFF000000u));
    const __m512i coef16 = _mm512_set1_epi16(short(coef));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i s = _mm512_loadu_si512(src + i);
        const __m512i sa = _mm512_and_si512(s, alphaMask);
        const __mmask16 clear = _mm512_cmpeq_epi32_mask(sa, zero);
        if (clear == 0xFFFF) continue;  // alpha 0, scaled or not, shows nothing
        if constexpr (Mode == GFX_ALPHA_DEFAULT) {
            // Runs of opaque pixels, and keyed edges where each pixel is
            // opaque or shows nothing, are taken whole or not at all.
            const __mmask16 opaque = _mm512_cmpeq_epi32_mask(sa, alphaMask);
            if (__mmask16(opaque | clear) == 0xFFFF) {
                _mm512_mask_storeu_epi32(dst + i, opaque, s);
                continue;
            }
        }
        const __m512i d = _mm512_loadu_si512(dst + i);
        _mm512_storeu_si512(dst + i, imageOver<Mode>(s, d, coef16));
    }
    if (i < n) {
        const __mmask16 m = firstPixels(n - i);
        const __m512i s = _mm512_maskz_loadu_epi32(m, src + i);
        const __m512i d = _mm512_maskz_loadu_epi32(m, dst + i);
        _mm512_mask_storeu_epi32(dst + i, m, imageOver<Mode>(s, d, coef16));
    }
}

}  // namespace

SpanBlends avx512SpanBlends() {
    return {"avx512", blendColourSpanAvx512, blendImageSpanAvx512<GFX_ALPHA_DEFAULT>,
            blendImageSpanAvx512<GFX_ALPHA_CONST>};
}

}  // namespace gfx
#endif
