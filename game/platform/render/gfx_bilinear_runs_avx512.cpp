// Bilinear runs sixteen columns at a time, for processors with AVX-512 F and
// BW. Each column's pair of texels in a row is one 64-bit word, gathered
// eight columns at a time (columns past the run's end read nothing); the
// mixes run in 16-bit lanes exactly as the AVX2 version's do, so the words
// are the same as lerpRunScalar's.
#include "platform/render/gfx_blend.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

#define TUK_AVX512 __attribute__((target("avx512f,avx512bw")))

// GCC 12 warns, at -O2 and above, that the placeholder inside its own
// 512-bit intrinsics (_mm512_undefined_*) "may be used uninitialized".
// Nothing here reads an undefined lane; the warning would only bury real ones.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace gfx {
namespace {

// (a * (256 - w) + b * w + 128) >> 8 in every 16-bit lane.
TUK_AVX512 inline __m512i mix16(__m512i a, __m512i b, __m512i w) {
    const __m512i wa = _mm512_sub_epi16(_mm512_set1_epi16(256), w);
    const __m512i t =
        _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(a, wa), _mm512_mullo_epi16(b, w)),
                         _mm512_set1_epi16(128));
    return _mm512_srli_epi16(t, 8);
}

TUK_AVX512 uint64_t lerpRunAvx512(const uint32_t* pixels, int stride, uint32_t u, uint32_t du,
                                  uint32_t v, uint32_t dv, int n, uint32_t* out) {
    const __m512i steps = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Positions wrap modulo 2^32 on the way, as the scalar version's do; the
    // positions themselves fit.
    __m512i us = _mm512_add_epi32(_mm512_set1_epi32(int(u)),
                                  _mm512_mullo_epi32(_mm512_set1_epi32(int(du)), steps));
    __m512i vs = _mm512_add_epi32(_mm512_set1_epi32(int(v)),
                                  _mm512_mullo_epi32(_mm512_set1_epi32(int(dv)), steps));
    const __m512i du16 = _mm512_set1_epi32(int(du * 16)), dv16 = _mm512_set1_epi32(int(dv * 16));
    const __m512i rowStride = _mm512_set1_epi32(stride);
    const __m512i byteMask = _mm512_set1_epi32(0xFF), zero = _mm512_setzero_si512();
    // The first and the second texel of each column, from two registers of
    // eight pairs each.
    const __m512i firsts =
        _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i seconds =
        _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const uint32_t* below = pixels + stride;
    uint64_t left = 0;
    for (int i = 0; i < n; i += 16) {
        const int lanes = n - i < 16 ? n - i : 16;
        const __mmask16 live = __mmask16((1u << lanes) - 1u);
        const __m512i at = _mm512_add_epi32(
            _mm512_mullo_epi32(_mm512_srli_epi32(vs, 16), rowStride), _mm512_srli_epi32(us, 16));
        const __m256i atLo = _mm512_castsi512_si256(at), atHi = _mm512_extracti64x4_epi64(at, 1);
        const __mmask8 liveLo = __mmask8(live), liveHi = __mmask8(live >> 8);
        const __m512i tLo = _mm512_mask_i32gather_epi64(zero, liveLo, atLo, pixels, 4);
        const __m512i tHi = _mm512_mask_i32gather_epi64(zero, liveHi, atHi, pixels, 4);
        const __m512i bLo = _mm512_mask_i32gather_epi64(zero, liveLo, atLo, below, 4);
        const __m512i bHi = _mm512_mask_i32gather_epi64(zero, liveHi, atHi, below, 4);
        const __m512i p00 = _mm512_permutex2var_epi32(tLo, firsts, tHi);
        const __m512i p01 = _mm512_permutex2var_epi32(tLo, seconds, tHi);
        const __m512i p10 = _mm512_permutex2var_epi32(bLo, firsts, bHi);
        const __m512i p11 = _mm512_permutex2var_epi32(bLo, seconds, bHi);
        // Columns whose four texels are all opaque; the others are left to
        // the caller (0 is no opaque mix's word).
        const __m512i all =
            _mm512_and_si512(_mm512_and_si512(p00, p01), _mm512_and_si512(p10, p11));
        const __mmask16 opaque =
            _mm512_cmpeq_epi32_mask(_mm512_srai_epi32(all, 24), _mm512_set1_epi32(-1));
        const __m512i fx = _mm512_and_si512(_mm512_srli_epi32(us, 8), byteMask);
        const __m512i fy = _mm512_and_si512(_mm512_srli_epi32(vs, 8), byteMask);
        const __m512i wx = _mm512_or_si512(fx, _mm512_slli_epi32(fx, 16));
        const __m512i wy = _mm512_or_si512(fy, _mm512_slli_epi32(fy, 16));
        const __m512i wxLo = _mm512_unpacklo_epi32(wx, wx), wxHi = _mm512_unpackhi_epi32(wx, wx);
        const __m512i wyLo = _mm512_unpacklo_epi32(wy, wy), wyHi = _mm512_unpackhi_epi32(wy, wy);
        const __m512i lo = mix16(
            mix16(_mm512_unpacklo_epi8(p00, zero), _mm512_unpacklo_epi8(p01, zero), wxLo),
            mix16(_mm512_unpacklo_epi8(p10, zero), _mm512_unpacklo_epi8(p11, zero), wxLo), wyLo);
        const __m512i hi = mix16(
            mix16(_mm512_unpackhi_epi8(p00, zero), _mm512_unpackhi_epi8(p01, zero), wxHi),
            mix16(_mm512_unpackhi_epi8(p10, zero), _mm512_unpackhi_epi8(p11, zero), wxHi), wyHi);
        // Columns left: neither all opaque nor all transparent.
        const __m512i any = _mm512_or_si512(_mm512_or_si512(p00, p01), _mm512_or_si512(p10, p11));
        const __mmask16 clear = _mm512_cmpeq_epi32_mask(_mm512_srli_epi32(any, 24), zero);
        const unsigned left16 = unsigned(~(opaque | clear)) & live;
        left |= uint64_t(left16) << i;
        _mm512_mask_storeu_epi32(out + i, live,
                                 _mm512_maskz_mov_epi32(opaque, _mm512_packus_epi16(lo, hi)));
        us = _mm512_add_epi32(us, du16);
        vs = _mm512_add_epi32(vs, dv16);
    }
    return left;
}

}  // namespace

LerpRunFn lerpRunAvx512Fn() { return lerpRunAvx512; }

}  // namespace gfx
#endif
