// Writes the background music "data/sounds/hatred.bgm" and measures how
// faithfully the game's decoder plays it back.
#include <cstdio>
#include <filesystem>

#include "assets.h"
#include "bgm_encoder.h"
#include "codec/bgm_codec.h"
#include "music_synth.h"

namespace assetgen {

// Renders the tune, encodes it and writes it under the output root. It then decodes the written
// bytes and returns the signal-to-noise ratio of the round trip in decibels. If the open, the
// write or the close fails, it clears out.ok and returns 0.
double writeMusic(Output& out) {
    const std::vector<int16_t> pcm = renderTune(kMusicRate);
    const std::vector<uint8_t> file = encodeBgm(pcm, kMusicRate);
    const std::string path = out.full("data/sounds/hatred.bgm");
    std::filesystem::create_directories(out.full("data/sounds"));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        out.ok = false;
        return 0;
    }
    // Only the bytes after the fixed-size header go to the decoder, so the measurement covers the
    // encoded payload alone.
    const std::vector<int16_t> back =
        decodeBgmData(file.data() + BGM_HEADER_SIZE, file.size() - BGM_HEADER_SIZE);
    std::printf("assetgen: music %.1f s at %d Hz, %zu bytes\n", double(pcm.size()) / kMusicRate,
                kMusicRate, file.size());
    return snrDb(pcm, back);
}

}  // namespace assetgen
