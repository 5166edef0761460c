// The kit's random numbers: one Mersenne twister for the whole game.
#include <random>

#include "platform/system/system.h"

namespace {
std::mt19937 engine{5489u};
}  // namespace

void sysMtInit(uint32_t seed) { engine.seed(seed); }

uint32_t sysMtUInt() { return uint32_t(engine()); }
