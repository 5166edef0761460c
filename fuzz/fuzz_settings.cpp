// settings.ini: the reader on any text, and the writer's text read back.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/desktop/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::initPlatform();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Settings parsed;
    std::vector<std::string> errors;
    settingsParse(text, parsed, errors);
    // Whatever was read, what the game writes back must read again cleanly
    // and to the same settings.
    const std::string written = settingsFormat(parsed);
    Settings again;
    std::vector<std::string> againErrors;
    if (!settingsParse(written, again, againErrors) || !againErrors.empty()) __builtin_trap();
    if (settingsFormat(again) != written) __builtin_trap();
    return 0;
}
