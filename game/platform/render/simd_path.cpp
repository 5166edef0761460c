// The renderer's instruction-set path: the processor's best, capped by TUK_SIMD.
#include "platform/render/simd_path.h"

#include <cstdlib>
#include <cstring>

const char* simdPathName(SimdPath path) {
    switch (path) {
    case SimdPath::scalar: return "scalar";
    case SimdPath::sse2: return "sse2";
    case SimdPath::avx2: return "avx2";
    case SimdPath::avx512: return "avx512";
    }
    return "scalar";
}

SimdPath simdProcessorBest() {
#if defined(__GNUC__) && defined(__x86_64__)
    __builtin_cpu_init();
    // The same tests the dispatchers made before there was a cap.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        return SimdPath::avx512;
    if (__builtin_cpu_supports("avx2")) return SimdPath::avx2;
    return SimdPath::sse2;
#elif defined(__SSE2__)
    return SimdPath::sse2;
#else
    return SimdPath::scalar;
#endif
}

SimdChoice simdChoose(const char* text, SimdPath best) {
    SimdChoice c;
    c.path = best;
    if (!text || !*text) return c;  // empty is the same as not set
    for (SimdPath p : {SimdPath::scalar, SimdPath::sse2, SimdPath::avx2, SimdPath::avx512}) {
        if (std::strcmp(text, simdPathName(p)) != 0) continue;
        c.asked = true;
        c.capped = p > best;
        if (p < best) c.path = p;
        return c;
    }
    c.problem = std::string("TUK_SIMD must be scalar, sse2, avx2 or avx512, not '") + text + "'";
    return c;
}

const SimdChoice& simdChoice() {
    // Made on first use, which may be while the program's initialisers run.
    static const SimdChoice choice = simdChoose(std::getenv("TUK_SIMD"), simdProcessorBest());
    return choice;
}
