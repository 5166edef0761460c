// Bilinear samples along a run of a rotated or scaled draw's row, where every
// column reads four texels inside the picture. The scalar version is the
// reference; with AVX2 eight columns go at a time: each row's pair of texels
// comes in one load, and the two row mixes and the column mix run in 16-bit
// lanes exactly as lerpQuad does (every intermediate fits, see there), so the
// words are the same; with AVX-512, sixteen (gfx_bilinear_runs_avx512.cpp).
// Chosen when the program starts, so the binary runs on any x86-64.

#include "platform/render/gfx_blend.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define TUK_HAVE_AVX2_RUNS 1
#endif

namespace gfx {

uint64_t lerpRunScalar(const uint32_t* pixels, int stride, uint32_t u, uint32_t du, uint32_t v,
                       uint32_t dv, int n, uint32_t* out) {
    uint64_t left = 0;
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        const uint32_t* a = pixels + size_t(v >> 16) * size_t(stride) + (u >> 16);
        const uint32_t* b = a + stride;
        if (((a[0] & a[1] & b[0] & b[1]) >> 24) != 255) {
            out[i] = 0;
            if (((a[0] | a[1] | b[0] | b[1]) >> 24) != 0) left |= uint64_t(1) << i;
            continue;
        }
        const uint32_t fx = (u >> 8) & 0xFF, fy = (v >> 8) & 0xFF;
        out[i] = lerpPixel(lerpPixel(a[0], a[1], fx), lerpPixel(b[0], b[1], fx), fy);
    }
    return left;
}

#if defined(TUK_HAVE_AVX2_RUNS)
namespace {

// (a * (256 - w) + b * w + 128) >> 8 in every 16-bit lane.
__attribute__((target("avx2"))) inline __m256i mix8(__m256i a, __m256i b, __m256i w) {
    const __m256i wa = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    const __m256i t =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, w)),
                         _mm256_set1_epi16(128));
    return _mm256_srli_epi16(t, 8);
}

__attribute__((target("avx2"))) uint64_t lerpRunAvx2(const uint32_t* pixels, int stride, uint32_t u,
                                                     uint32_t du, uint32_t v, uint32_t dv, int n,
                                                     uint32_t* out) {
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Positions wrap modulo 2^32 on the way, as the scalar version's do; the
    // positions themselves fit.
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(int(u)),
                                  _mm256_mullo_epi32(_mm256_set1_epi32(int(du)), steps));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(int(v)),
                                  _mm256_mullo_epi32(_mm256_set1_epi32(int(dv)), steps));
    const __m256i du8 = _mm256_set1_epi32(int(du * 8)), dv8 = _mm256_set1_epi32(int(dv * 8));
    const __m256i rowStride = _mm256_set1_epi32(stride);
    const __m256i byteMask = _mm256_set1_epi32(0xFF), zero = _mm256_setzero_si256();
    uint32_t left8 = 0;  // the last eight columns' left ones, bit k for column k
    const __m256i evenOdd = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    // Eight columns from the positions in us and vs; columns from `lanes` on
    // read nothing (their positions may lie anywhere). Each column's two
    // texels of a row are side by side, so they come in one 64-bit load
    // (cheaper here than gathering single words).
    auto mixEight = [&](int lanes) __attribute__((target("avx2"))) {
        const __m256i at = _mm256_add_epi32(
            _mm256_mullo_epi32(_mm256_srli_epi32(vs, 16), rowStride), _mm256_srli_epi32(us, 16));
        alignas(32) int32_t where[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(where), at);
        auto pair = [&](const uint32_t* row, int k) __attribute__((target("avx2"))) {
            return k < lanes ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + where[k]))
                             : _mm_setzero_si128();
        };
        // Four columns' pairs, then the first texels of all eight in one
        // register and the second ones in another.
        auto four = [&](const uint32_t* row, int k) __attribute__((target("avx2"))) {
            const __m128i lo = _mm_unpacklo_epi64(pair(row, k), pair(row, k + 1));
            const __m128i hi = _mm_unpacklo_epi64(pair(row, k + 2), pair(row, k + 3));
            return _mm256_permutevar8x32_epi32(
                _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), evenOdd);
        };
        const __m256i t0 = four(pixels, 0), t4 = four(pixels, 4);
        const __m256i b0 = four(pixels + stride, 0), b4 = four(pixels + stride, 4);
        const __m256i p00 = _mm256_permute2x128_si256(t0, t4, 0x20);
        const __m256i p01 = _mm256_permute2x128_si256(t0, t4, 0x31);
        const __m256i p10 = _mm256_permute2x128_si256(b0, b4, 0x20);
        const __m256i p11 = _mm256_permute2x128_si256(b0, b4, 0x31);
        // Columns whose four texels are all opaque; the others are left to
        // the caller (0 is no opaque mix's word).
        const __m256i all =
            _mm256_and_si256(_mm256_and_si256(p00, p01), _mm256_and_si256(p10, p11));
        const __m256i opaque =
            _mm256_cmpeq_epi32(_mm256_srai_epi32(all, 24), _mm256_set1_epi32(-1));
        // Each column's weights in the four lanes of its pixel.
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(us, 8), byteMask);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(vs, 8), byteMask);
        const __m256i wx = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
        const __m256i wy = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
        const __m256i wxLo = _mm256_unpacklo_epi32(wx, wx), wxHi = _mm256_unpackhi_epi32(wx, wx);
        const __m256i wyLo = _mm256_unpacklo_epi32(wy, wy), wyHi = _mm256_unpackhi_epi32(wy, wy);
        const __m256i lo = mix8(
            mix8(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi8(p01, zero), wxLo),
            mix8(_mm256_unpacklo_epi8(p10, zero), _mm256_unpacklo_epi8(p11, zero), wxLo), wyLo);
        const __m256i hi = mix8(
            mix8(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi8(p01, zero), wxHi),
            mix8(_mm256_unpackhi_epi8(p10, zero), _mm256_unpackhi_epi8(p11, zero), wxHi), wyHi);
        // Columns left: neither all opaque nor all transparent.
        const __m256i any = _mm256_or_si256(_mm256_or_si256(p00, p01), _mm256_or_si256(p10, p11));
        const __m256i clear = _mm256_cmpeq_epi32(_mm256_srli_epi32(any, 24), zero);
        left8 = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(opaque, clear)))) ^
                0xFFu;
        return _mm256_and_si256(_mm256_packus_epi16(lo, hi), opaque);
    };
    uint64_t left = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i mixed = mixEight(8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), mixed);
        left |= uint64_t(left8) << i;
        us = _mm256_add_epi32(us, du8);
        vs = _mm256_add_epi32(vs, dv8);
    }
    if (i < n) {
        const __m256i load = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), steps);
        const __m256i mixed = mixEight(n - i);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), load, mixed);
        left |= uint64_t(left8 & ((1u << (n - i)) - 1)) << i;
    }
    return left;
}

LerpRunFn chooseLerpRun() { return lerpRunFor(simdPath()).run; }

}  // namespace

LerpRuns lerpRunFor(SimdPath path) {
    __builtin_cpu_init();
    if (path >= SimdPath::avx512 && haveAvx512()) return {"avx512", lerpRunAvx512Fn()};
    if (path >= SimdPath::avx2 && __builtin_cpu_supports("avx2")) return {"avx2", lerpRunAvx2};
    return {"scalar", lerpRunScalar};
}

static LerpRunFn chosenLerpRun = chooseLerpRun();

uint64_t lerpRun(const uint32_t* pixels, int stride, uint32_t u, uint32_t du, uint32_t v,
                 uint32_t dv, int n, uint32_t* out) {
    // Before the program's initialisers have run, the reference.
    return (chosenLerpRun ? chosenLerpRun : lerpRunScalar)(pixels, stride, u, du, v, dv, n, out);
}

LerpRunFn setLerpRun(LerpRunFn fn) {
    const LerpRunFn was = chosenLerpRun ? chosenLerpRun : lerpRunScalar;
    chosenLerpRun = fn ? fn : chooseLerpRun();
    return was;
}

std::vector<LerpRuns> lerpRunVariants() {
    std::vector<LerpRuns> v = {{"scalar", lerpRunScalar}};
    if (__builtin_cpu_supports("avx2")) v.push_back({"avx2", lerpRunAvx2});
    if (haveAvx512()) v.push_back({"avx512", lerpRunAvx512Fn()});
    return v;
}

#else  // the reference is the implementation

std::vector<LerpRuns> lerpRunVariants() { return {{"scalar", lerpRunScalar}}; }
LerpRuns lerpRunFor(SimdPath) { return {"scalar", lerpRunScalar}; }

static LerpRunFn chosenLerpRun = lerpRunScalar;

uint64_t lerpRun(const uint32_t* pixels, int stride, uint32_t u, uint32_t du, uint32_t v,
                 uint32_t dv, int n, uint32_t* out) {
    return chosenLerpRun(pixels, stride, u, du, v, dv, n, out);
}

LerpRunFn setLerpRun(LerpRunFn fn) {
    const LerpRunFn was = chosenLerpRun;
    chosenLerpRun = fn ? fn : lerpRunScalar;
    return was;
}

#endif

}  // namespace gfx
