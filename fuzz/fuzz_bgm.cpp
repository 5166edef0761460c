// The .bgm reader, then the music mixed for a while.
#include <vector>

#include "fuzz_support.h"
#include "platform/audio/audio_internal.h"
#include "platform/kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::initPlatform();
    Sound* s = sndParseBgm(std::vector<uint8_t>(data, data + size), "fuzz");
    if (!s) return 0;
    fuzz::mixAndFree(s, 0);
    return 0;
}
