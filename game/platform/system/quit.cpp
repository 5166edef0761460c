// The quit request, the exit and the seed of a run.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/system/file_streams.h"
#include "platform/system/run_options.h"
#include "platform/system/system.h"

std::atomic<int> sysQuitRequested{0};

namespace {
void (*gExitHook)(int) = nullptr;
void (*gShutdownHook)() = nullptr;
bool gOutputFailed = false;
}  // namespace

void platformSetExitHook(void (*hook)(int status)) { gExitHook = hook; }
void sysSetShutdownHook(void (*hook)()) { gShutdownHook = hook; }

void platformCallExitHook(int status) {
    if (gExitHook) gExitHook(status);
}

void sysExit(int status) {
    platformCallExitHook(status);
    if (gShutdownHook) gShutdownHook();
    std::fflush(stdout);
    std::exit(platformExitStatus(status));
}

void platformOutputFailed(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "tuklander: cannot write %s: %s\n", path.c_str(), reason.c_str());
    gOutputFailed = true;
}

bool platformAnyOutputFailed() { return gOutputFailed; }
void platformResetOutputFailures() { gOutputFailed = false; }

int platformExitStatus(int status) {
    // A run whose trace, recording, pictures or audio are incomplete did not
    // do what it was asked, whatever the game itself answered.
    return status == 0 && gOutputFailed ? 1 : status;
}

uint32_t sysRandomSeed() {
    const RunOptions& o = runOptions();
    return o.haveSeed ? o.seed : uint32_t(std::time(nullptr));
}
