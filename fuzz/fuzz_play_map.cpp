// A fuzzed map played for 60 passes with fuzzed controller samples.
#include "fuzz_support.h"
#include "level/level_world.h"
#include "play/lander.h"
#include "play_input.h"
#include "shell/level_start.h"
#include "shell/menu.h"
#include "shell/progression.h"
#include "shell/shell_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::initGame();
    fuzz::resetGame();
    const fuzz::PlayInput in = fuzz::splitPlayInput(data, size);
    const std::string path = fuzz::writeScratch("play.map", in.file, in.fileSize);
    try {
        // As --map starts a single-map game.
        shellSession.gameMode = GM_SINGLE_MAP;
        // The same difficulty 2 feeds the lives count and resetPlayer below, so all three agree.
        shellSession.difficulty = 2;
        loadMap(path);
        progression.lives = livesForDifficulty(2);
        resetPlayer(2);
        // The passes below start in play rather than in the level-start fade.
        fuzz::enterSteadyPlay();
    } catch (const fuzz::GameExited&) { return 0; }
    fuzz::playPasses(in.samples, in.sampleSize, fuzz::kPlayPasses);
    // Saves and name changes made during the passes are removed, so the next input starts from the
    // same folder.
    fuzz::undoWrites();
    return 0;
}
