// The pilot name file reader (name.cfg).
#include "fuzz_support.h"
#include "shell/first_word.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::initPlatform();
    const std::string path = fuzz::writeScratch("name.cfg", data, size);
    std::string name;
    // An accepted name longer than the limit passed to readFirstWord traps. A refused file is not
    // checked.
    if (readFirstWord(path, name, 199) && name.size() > 199) __builtin_trap();
    return 0;
}
