// The yardstick every other benchmark is read against: one copy of a whole
// 480 x 272 frame. No pass can draw a full screen faster than it can copy
// one, so "n times BM_FrameCopy" says how far a pass is from the memory
// limit on whatever machine it runs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/kit.h"

namespace {

void BM_FrameCopy(benchmark::State& state) {
    std::vector<uint32_t> from(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT, 0xFF102030u);
    std::vector<uint32_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * 4));
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

// The same copy with neither frame in the core's own caches: each iteration
// takes the next of eight source and destination pairs (8.4 MB in all, more
// than the L2 of any current core), as a play pass finds its backdrop and
// the buffer it draws into after the pass before has gone through the
// other buffer of the pair. Context for the ratios, not their yardstick.
void BM_FrameCopyBeyondL2(benchmark::State& state) {
    constexpr int kPairs = 8;
    const size_t words = size_t(SCREEN_WIDTH) * SCREEN_HEIGHT;
    std::vector<std::vector<uint32_t>> from(kPairs, std::vector<uint32_t>(words, 0xFF102030u));
    std::vector<std::vector<uint32_t>> to(kPairs, std::vector<uint32_t>(words));
    int i = 0;
    for (auto _ : state) {
        std::memcpy(to[i].data(), from[i].data(), words * sizeof(uint32_t));
        benchmark::DoNotOptimize(to[i].data());
        benchmark::ClobberMemory();
        i = (i + 1) % kPairs;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(words * 4));
}
BENCHMARK(BM_FrameCopyBeyondL2)->Unit(benchmark::kMicrosecond);

}  // namespace
