// The WAV reader, then the sound mixed for a while.
#include <vector>

#include "fuzz_support.h"
#include "platform/audio/audio_internal.h"
#include "platform/kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::initPlatform();
    Sound* s = sndParseWav(std::vector<uint8_t>(data, data + size), "fuzz");
    if (!s) return 0;
    fuzz::mixAndFree(s, 1);
    return 0;
}
