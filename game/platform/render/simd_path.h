// Which of the renderer's instruction-set paths the game draws with: the
// best this processor has, unless the TUK_SIMD environment variable caps it
// lower (scalar, sse2, avx2 or avx512). Every path draws the same pixels; the
// cap lets tests and bug reports run a path this processor would not choose.
#pragma once

#include <string>

enum class SimdPath { scalar = 0, sse2 = 1, avx2 = 2, avx512 = 3 };

const char* simdPathName(SimdPath path);

// The most this processor (and this build) can draw with.
SimdPath simdProcessorBest();

// What TUK_SIMD makes of the processor's best `best`. `text` is the
// variable's value (nullptr when it is not set; empty counts as not set).
struct SimdChoice {
    SimdPath path = SimdPath::scalar;  // the path drawn with
    bool asked = false;                // TUK_SIMD named a path
    bool capped = false;               // ... above what the processor has
    std::string problem;               // not empty: the value names no path
};
SimdChoice simdChoose(const char* text, SimdPath best);

// The choice for this run, made once from the environment and the processor;
// the renderer's dispatch uses its path.
const SimdChoice& simdChoice();
inline SimdPath simdPath() { return simdChoice().path; }

// What each of the renderer's dispatched routines runs on this run's path,
// for the note a run under TUK_SIMD prints ("spans sse2, bilinear scalar,
// mix scalar").
std::string simdPathsInUse();
