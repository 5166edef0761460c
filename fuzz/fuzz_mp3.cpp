// The MP3 player: any bytes as the loaded file, decoded block by block.
#include <vector>

#include "fuzz_support.h"
#include "music/mp3_player.h"
#include "platform/kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = false;
    if (!started) {
        fuzz::initPlatform();
        mp3Init(0);
        started = true;
    }
    const std::string path = fuzz::writeScratch("fuzz.mp3", data, size);
    if (!mp3Load(path)) return 0;
    mp3Play();
    std::vector<int16_t> block(2 * AUDIO_BLOCK_FRAMES);
    // Enough blocks for every frame a small input can hold, twice over.
    for (int i = 0; i < 32 && mp3IsPlaying(); ++i)
        mp3FillBlock(block.data(), AUDIO_BLOCK_FRAMES, nullptr);
    mp3Pause();
    mp3Stop();
    return 0;
}
