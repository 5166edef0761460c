// The quit request, the exit and the seed of a run.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/system/run_options.h"
#include "platform/system/system.h"

std::atomic<int> sysQuitRequested{0};

namespace {
void (*gExitHook)(int) = nullptr;
void (*gShutdownHook)() = nullptr;
}  // namespace

void platformSetExitHook(void (*hook)(int status)) { gExitHook = hook; }
void sysSetShutdownHook(void (*hook)()) { gShutdownHook = hook; }

void sysExit(int status) {
    if (gExitHook) gExitHook(status);
    if (gShutdownHook) gShutdownHook();
    std::fflush(stdout);
    std::exit(status);
}

uint32_t sysRandomSeed() {
    const RunOptions& o = runOptions();
    return o.haveSeed ? o.seed : uint32_t(std::time(nullptr));
}
