// What the fuzz targets share: a private copy of the game folder, the game's
// start-up done once per process, scratch files for inputs, and a play run
// driven by fuzzed controller samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Sound;

namespace fuzz {

// Thrown by the exit hook: one input that ends the game ends only its run.
struct GameExited {
    int status;
};

// The private game folder (a copy of the built one, made on first use and
// removed when the process ends) and its memory-stick folder.
const std::string& gameDir();
const std::string& msRoot();

// Headless platform on the private folders; no trace, fixed seed.
void initPlatform();
// initPlatform plus the game's own start-up (fonts, image and sound
// catalogues, configuration, first level, music), once per process.
void initGame();

// Writes data to a scratch file named `name` in the private folder and
// returns its absolute path.
std::string writeScratch(const std::string& name, const uint8_t* data, size_t size);

// Puts the game back in the state start-up left it in, so every input starts
// from the same place.
void resetGame();
// Feeds the bytes as controller samples (two per sample) to `passes` passes of
// the main loop. Runs out of samples: the quit request ends the run.
void playPasses(const uint8_t* data, size_t size, int passes);
// Removes what a run wrote into the private folder (saves, the name file).
void undoWrites();

// Puts a level that was just loaded into steady play, as the fade-in after a
// level start leaves it.
void enterSteadyPlay();

// Plays a parsed sound on `voice`, mixes a while, stops it and frees it.
void mixAndFree(::Sound* sound, int voice);

}  // namespace fuzz
