// The input script, read from a file as the game streams it: checked whole,
// then its samples taken as the game asks for them.
#include <string>

#include "fuzz_support.h"
#include "platform/kit.h"
#include "platform/system/file_streams.h"

namespace {
// A line may repeat itself for ever ("CROSS x9223372036854775807"); the
// samples are taken lazily, so a bounded number is enough.
constexpr int kMaxSamples = 20000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::initPlatform();
    const std::string path = fuzz::writeScratch("fuzz_script.txt", data, size);
    std::string err;
    if (inputStreamScript(path, &err)) {
        sysQuitRequested = 0;
        try {
            for (int i = 0; i < kMaxSamples && !sysQuitRequested; ++i) {
                const PadSample sample = inputNextSample();
                if (sample.buttons & ~0xF3F9u) __builtin_trap();  // only the twelve named buttons
                for (const char c : sample.typed)
                    if (!padTypedCharAllowed(c)) __builtin_trap();  // only what a key types
            }
        } catch (const fuzz::GameExited&) {
            // Only a file changed after it was checked ends the run.
        }
        sysQuitRequested = 0;
    }
    inputSetScript({}, true);
    return 0;
}
