// The blends of whole spans: a constant colour over a row (translucent bars,
// the darkness veil, fades) and a row of image pixels each with its own
// alpha. SSE2 works on four pixels at a time in 16-bit lanes, where every
// intermediate of the rounded division by 255 fits: s * a + d * (255 - a)
// + 128 is at most 65153, and adding its top byte stays below 65536. The
// results are the same words the scalar blend in gfx_blend.h gives. Where
// the processor has AVX2, eight pixels go at a time; with AVX-512, sixteen
// (gfx_spans_avx512.cpp).

#include "platform/render/gfx_blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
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

void blendColourSpanSse2(uint32_t* dst, int n, uint32_t colour, uint32_t a) {
    // colour * a + 128 is the same for every pixel.
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), kZero);
    const __m128i k =
        _mm_add_epi16(_mm_mullo_epi16(c16, _mm_set1_epi16(short(a))), _mm_set1_epi16(128));
    const __m128i ia = _mm_set1_epi16(short(255 - a));
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo =
            div255Lanes(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, kZero), ia), k));
        const __m128i hi =
            div255Lanes(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, kZero), ia), k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
    blendColourSpanScalar(dst + i, n - i, colour, a);
}

template <int Mode>
void blendImageSpanSse2(uint32_t* dst, const uint32_t* src, int n, uint32_t coef) {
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
        const __m128i clear = _mm_cmpeq_epi32(sa, kZero);
        const int none = _mm_movemask_epi8(clear);
        if (none == 0xFFFF) continue;  // alpha 0, scaled or not, shows nothing
        if constexpr (Mode == GFX_ALPHA_DEFAULT) {
            // Every pixel opaque or fully transparent (a keyed edge): each is
            // taken whole or not at all.
            const __m128i opaque = _mm_cmpeq_epi32(sa, alphaMask);
            if (_mm_movemask_epi8(_mm_or_si128(opaque, clear)) == 0xFFFF) {
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(dst + i),
                    _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, d)));
                continue;
            }
        }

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
        const __m128i keep =
            _mm_packs_epi16(_mm_cmpeq_epi16(alo, kZero), _mm_cmpeq_epi16(ahi, kZero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, mixed)));
    }
    blendImageSpanScalar<Mode>(dst + i, src + i, n - i, coef);
}

// The same on eight pixels at a time, for processors with AVX2; chosen
// when the program starts, so the binary still runs on any x86-64. The
// 256-bit unpacks and packs work within each 128-bit half, so every lane
// holds what its SSE2 twin holds.
#if defined(__GNUC__) && defined(__x86_64__)
#define TUK_HAVE_AVX2_SPANS 1
namespace {

__attribute__((target("avx2"))) inline __m256i div255Lanes8(__m256i t) {
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) inline __m256i spreadAlpha8(__m256i px16) {
    px16 = _mm256_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_shufflehi_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
}

__attribute__((target("avx2"))) inline __m256i mixLanes8(__m256i s, __m256i d, __m256i a) {
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    const __m256i t =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, ia)),
                         _mm256_set1_epi16(128));
    return div255Lanes8(t);
}

// A constant colour over eight destination pixels: k is colour * a + 128
// in every 16-bit lane, ia is 255 - a.
__attribute__((target("avx2"))) inline __m256i colourOver8(__m256i d, __m256i k, __m256i ia) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo =
        div255Lanes8(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), ia), k));
    const __m256i hi =
        div255Lanes8(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), ia), k));
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(int(0xFF000000u)));
}

// Eight image pixels over eight destination pixels, every one blended: an
// opaque pixel gives its own colour, one whose (scaled) alpha is 0 leaves
// the destination word alone, its alpha included.
template <int Mode>
__attribute__((target("avx2"))) inline __m256i imageOver8(__m256i s, __m256i d, __m256i coef16) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    __m256i alo = spreadAlpha8(slo), ahi = spreadAlpha8(shi);
    if constexpr (Mode == GFX_ALPHA_CONST) {
        const __m256i half = _mm256_set1_epi16(128);
        alo = div255Lanes8(_mm256_add_epi16(_mm256_mullo_epi16(alo, coef16), half));
        ahi = div255Lanes8(_mm256_add_epi16(_mm256_mullo_epi16(ahi, coef16), half));
    }
    const __m256i lo = mixLanes8(slo, _mm256_unpacklo_epi8(d, zero), alo);
    const __m256i hi = mixLanes8(shi, _mm256_unpackhi_epi8(d, zero), ahi);
    const __m256i mixed =
        _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(int(0xFF000000u)));
    const __m256i keep =
        _mm256_packs_epi16(_mm256_cmpeq_epi16(alo, zero), _mm256_cmpeq_epi16(ahi, zero));
    return _mm256_or_si256(_mm256_and_si256(keep, d), _mm256_andnot_si256(keep, mixed));
}

// The first n (below 8) pixels of eight.
__attribute__((target("avx2"))) inline __m256i firstPixels8(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

}  // namespace

// A span's last pixels are blended eight at a time too, rather than by the
// narrower versions: the veil is drawn in many short spans (block runs and
// the picture's runs), where handing the tail on cost more than the rest.
// A span of eight or more ends with the eight pixels up to its end, worked
// out from the words they held before the span was drawn, so the pixels
// the last whole eight already blended get the same words again; a shorter
// one goes through a masked load and store.
__attribute__((target("avx2"))) void blendColourSpanAvx2(uint32_t* dst, int n, uint32_t colour,
                                                         uint32_t a) {
    if (n <= 0) return;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(colour)), zero);
    const __m256i k = _mm256_add_epi16(_mm256_mullo_epi16(c16, _mm256_set1_epi16(short(a))),
                                       _mm256_set1_epi16(128));
    const __m256i ia = _mm256_set1_epi16(short(255 - a));
    if (n < 8) {
        int* at = reinterpret_cast<int*>(dst);
        const __m256i mask = firstPixels8(n);
        _mm256_maskstore_epi32(at, mask, colourOver8(_mm256_maskload_epi32(at, mask), k, ia));
        return;
    }
    __m256i* last = reinterpret_cast<__m256i*>(dst + n - 8);
    const __m256i lastWords = _mm256_loadu_si256(last);
    for (int i = 0; i + 8 <= n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(at, colourOver8(_mm256_loadu_si256(at), k, ia));
    }
    if (n % 8) _mm256_storeu_si256(last, colourOver8(lastWords, k, ia));
}

template <int Mode>
__attribute__((target("avx2"))) void blendImageSpanAvx2(uint32_t* dst, const uint32_t* src, int n,
                                                        uint32_t coef) {
    static_assert(Mode == GFX_ALPHA_DEFAULT || Mode == GFX_ALPHA_CONST);
    if (n <= 0) return;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i coef16 = _mm256_set1_epi16(short(coef));
    if (n < 8) {
        int* at = reinterpret_cast<int*>(dst);
        const __m256i mask = firstPixels8(n);
        // Past n the source reads as 0, alpha 0: those pixels keep their words.
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src), mask);
        _mm256_maskstore_epi32(at, mask,
                               imageOver8<Mode>(s, _mm256_maskload_epi32(at, mask), coef16));
        return;
    }
    __m256i* last = reinterpret_cast<__m256i*>(dst + n - 8);
    const __m256i lastWords = _mm256_loadu_si256(last);
    for (int i = 0; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i sa = _mm256_and_si256(s, alphaMask);
        if constexpr (Mode == GFX_ALPHA_DEFAULT) {
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alphaMask)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
                continue;
            }
        }
        const __m256i clear = _mm256_cmpeq_epi32(sa, zero);
        if (_mm256_movemask_epi8(clear) == -1) continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        if constexpr (Mode == GFX_ALPHA_DEFAULT) {
            // Every pixel opaque or fully transparent (a keyed edge).
            const __m256i opaque = _mm256_cmpeq_epi32(sa, alphaMask);
            if (_mm256_movemask_epi8(_mm256_or_si256(opaque, clear)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                    _mm256_blendv_epi8(d, s, opaque));
                continue;
            }
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), imageOver8<Mode>(s, d, coef16));
    }
    if (n % 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + n - 8));
        _mm256_storeu_si256(last, imageOver8<Mode>(s, lastWords, coef16));
    }
}
#endif

namespace {

struct Chosen {
    ColourSpanFn colour;
    ImageSpanFn image, imageConst;
};

// SSE2 from the first moment (constant initialisation), AVX2 once the
// program's initialisers have run, if the processor has it.
Chosen chosen = {blendColourSpanSse2, blendImageSpanSse2<GFX_ALPHA_DEFAULT>,
                 blendImageSpanSse2<GFX_ALPHA_CONST>};

bool chooseFastest() {
    const SpanBlends v = spanBlendsFor(simdPath());
    chosen = {v.colour, v.image, v.imageConst};
    return true;
}

const bool chosenFastest = chooseFastest();

}  // namespace

std::vector<SpanBlends> spanBlendVariants() {
    std::vector<SpanBlends> v = {{"sse2", blendColourSpanSse2,
                                  blendImageSpanSse2<GFX_ALPHA_DEFAULT>,
                                  blendImageSpanSse2<GFX_ALPHA_CONST>}};
#if defined(TUK_HAVE_AVX2_SPANS)
    if (__builtin_cpu_supports("avx2"))
        v.push_back({"avx2", blendColourSpanAvx2, blendImageSpanAvx2<GFX_ALPHA_DEFAULT>,
                     blendImageSpanAvx2<GFX_ALPHA_CONST>});
#endif
#if defined(TUK_HAVE_AVX512_SPANS)
    if (haveAvx512()) v.push_back(avx512SpanBlends());
#endif
    return v;
}

SpanBlends spanBlendsFor(SimdPath path) {
#if defined(TUK_HAVE_AVX512_SPANS)
    if (path >= SimdPath::avx512 && haveAvx512()) return avx512SpanBlends();
#endif
#if defined(TUK_HAVE_AVX2_SPANS)
    __builtin_cpu_init();
    if (path >= SimdPath::avx2 && __builtin_cpu_supports("avx2"))
        return {"avx2", blendColourSpanAvx2, blendImageSpanAvx2<GFX_ALPHA_DEFAULT>,
                blendImageSpanAvx2<GFX_ALPHA_CONST>};
#endif
    if (path >= SimdPath::sse2)
        return {"sse2", blendColourSpanSse2, blendImageSpanSse2<GFX_ALPHA_DEFAULT>,
                blendImageSpanSse2<GFX_ALPHA_CONST>};
    return {"scalar", blendColourSpanScalar, blendImageSpanScalar<GFX_ALPHA_DEFAULT>,
            blendImageSpanScalar<GFX_ALPHA_CONST>};
}

void blendColourSpan(uint32_t* dst, int n, uint32_t colour, uint32_t a) {
    chosen.colour(dst, n, colour, a);
}

template <int Mode>
void blendImageSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t coef) {
    if constexpr (Mode == GFX_ALPHA_CONST)
        chosen.imageConst(dst, src, n, coef);
    else
        chosen.image(dst, src, n, coef);
}

#else  // no SSE2: the scalar reference is the implementation

void blendColourSpan(uint32_t* dst, int n, uint32_t colour, uint32_t a) {
    blendColourSpanScalar(dst, n, colour, a);
}

template <int Mode>
void blendImageSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t coef) {
    blendImageSpanScalar<Mode>(dst, src, n, coef);
}

std::vector<SpanBlends> spanBlendVariants() { return {}; }

SpanBlends spanBlendsFor(SimdPath) {
    return {"scalar", blendColourSpanScalar, blendImageSpanScalar<GFX_ALPHA_DEFAULT>,
            blendImageSpanScalar<GFX_ALPHA_CONST>};
}

#endif

template void blendImageSpan<GFX_ALPHA_DEFAULT>(uint32_t*, const uint32_t*, int, uint32_t);
template void blendImageSpan<GFX_ALPHA_CONST>(uint32_t*, const uint32_t*, int, uint32_t);

}  // namespace gfx

// Beside the span blends rather than in simd_path.cpp, which the routines'
// header includes.
std::string simdPathsInUse() {
    const SimdPath path = simdPath();
    return std::string("spans ") + gfx::spanBlendsFor(path).name + ", bilinear " +
           gfx::lerpRunFor(path).name + ", mix " + gfx::mixOverFor(path).name;
}
