// Encoder for the 4-bit ADPCM of .bgm files. It picks every code by running
// the game's own decoder on the candidates, so it can never drift from the
// decoder's altered tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

// The whole .bgm file: 56-byte header, then two codes per byte (low nibble
// first). An odd sample count is padded with one silent sample.
std::vector<uint8_t> encodeBgm(const std::vector<int16_t>& pcm, int sampleRate);

// Decodes the sample data (the bytes after the header) with the game's decoder.
std::vector<int16_t> decodeBgmData(const uint8_t* data, size_t size);

// Signal-to-noise ratio of `decoded` against `reference` in dB, over the
// reference's length.
double snrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded);

}  // namespace assetgen
