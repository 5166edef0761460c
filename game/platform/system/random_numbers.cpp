// The kit's random numbers: one Mersenne twister for the whole game. The seed
// and the count of numbers drawn since are kept, so a time-trial record can
// put the generator back where it stood when its level began.
#include <random>

#include "platform/system/system.h"

namespace {
std::mt19937 engine{5489u};
uint32_t seedUsed = 5489u;
uint64_t drawn = 0;
}  // namespace

void sysMtInit(uint32_t seed) {
    engine.seed(seed);
    seedUsed = seed;
    drawn = 0;
}

uint32_t sysMtUInt() {
    ++drawn;
    return uint32_t(engine());
}

MtPosition sysMtPosition() { return {seedUsed, drawn}; }

void sysMtRestore(const MtPosition& at) {
    engine.seed(at.seed);
    engine.discard(at.drawn);
    seedUsed = at.seed;
    drawn = at.drawn;
}
