// The map reader: any bytes as a map file, read into the level world.
#include "fuzz_support.h"
#include "level/level_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::initGame();
    fuzz::resetGame();
    const std::string path = fuzz::writeScratch("fuzz.map", data, size);
    try {
        loadMap(path);
    } catch (const fuzz::GameExited&) {}
    return 0;
}
