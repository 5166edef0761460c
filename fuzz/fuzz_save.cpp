// The saved-game reader: any bytes as a save, restored over the first level.
#include "fuzz_support.h"
#include "play/saved_games.h"
#include "shell/shell_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::initGame();
    fuzz::resetGame();
    const std::string path = fuzz::writeScratch("fuzz.sav", data, size);
    try {
        loadGameFrom(path, shellSession.difficulty);
    } catch (const fuzz::GameExited&) {}
    return 0;
}
