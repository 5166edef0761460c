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

}  // namespace
