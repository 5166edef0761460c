// The background tune: a 64-second loop in D minor at 120 beats per minute
// (bass line, pad chords, arpeggios, lead melody with echo, drums), rendered
// deterministically so the same samples come out on every run.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kMusicRate = 22050;

// Mono 16-bit samples of one pass of the loop.
std::vector<int16_t> renderTune(int sampleRate = kMusicRate);

}  // namespace assetgen
