// A fuzzed save loaded from the main menu's Load and played for 60 passes
// with fuzzed controller samples.
#include "fuzz_support.h"
#include "play/saved_games.h"
#include "play_input.h"
#include "shell/menu.h"
#include "shell/progression.h"
#include "shell/shell_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::initGame();
    fuzz::resetGame();
    const fuzz::PlayInput in = fuzz::splitPlayInput(data, size);
    const std::string path = fuzz::writeScratch("play.sav", in.file, in.fileSize);
    try {
        shellSession.gameMode = GM_MAP_PACK;
        if (!loadGameFrom(path, shellSession.difficulty)) return 0;
        fuzz::enterSteadyPlay();
    } catch (const fuzz::GameExited&) { return 0; }
    fuzz::playPasses(in.samples, in.sampleSize, fuzz::kPlayPasses);
    fuzz::undoWrites();
    return 0;
}
