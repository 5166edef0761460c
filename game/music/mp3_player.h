// The MP3 music player on audio channel 0.
#pragma once
#include <cstdint>
#include <string>

void mp3Init(int channel);
bool mp3Load(const std::string& path);
bool mp3Play();
bool mp3Pause();
void mp3Stop();
void mp3FillBlock(int16_t* block, unsigned frames, void* user);
bool mp3IsPlaying();
// Tests: back to the player of a fresh start, stopped, with no file, no
// decoder and its counters at zero. The channel's callback is the audio
// layer's (audioResetState).
void mp3ResetState();
// Converts one decoded fixed-point sample (28 fraction bits) to 16 bits.
int16_t mp3ConvertSample(int32_t v);
