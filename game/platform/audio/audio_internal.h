// Audio plumbing shared inside the platform layer (and with its tests): the
// output device or its headless stand-in, the capture of the mixed output,
// and the sound decoders working on bytes already in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Sound;

constexpr int AUDIO_RATE = 44100;
// Voices produce their output in blocks of this many frames.
constexpr unsigned VOICE_BLOCK_FRAMES = 512;

// Starts the output. Headless: no device; the main thread mixes through
// audioHeadlessPump. Otherwise the SDL device mixes on its own thread; when
// it cannot be opened, mixing is left to audioHeadlessPump as in a headless
// run. A non-empty capturePath writes every mixed frame there as a WAV. Starting again shuts the previous output down first.
void audioStart(bool headless, const std::string& capturePath);
// Mixes `frames` stereo frames on the calling thread when no device is open
// (the frame pacer calls it with 735 frames per displayed frame); does
// nothing while a device feeds itself.
void audioHeadlessPump(unsigned frames);
// What audioMix does to the voices and channels, for output nobody hears or
// keeps: positions move, end handlers and fill callbacks run as they would,
// but no sample is made or summed.
void audioAdvance(unsigned frames);
// Closes the device (if any) and writes the capture. Safe to call twice.
void audioShutdown();
// True while the SDL device is open.
bool audioDeviceOpen();

// Stops every voice, unbinds every channel and forgets the mixer's decoding
// positions. Only valid while no device is open (tests, start-up).
void audioResetState();

// True on the thread that is inside audioMix (sounds started from an end
// handler run there and are not traced).
bool audioInMixer();

// Decoders on whole files in memory; nullptr when the bytes are not a
// supported file. `name` becomes the sound's default trace name.
Sound* sndParseWav(const std::vector<uint8_t>& bytes, const std::string& name);
Sound* sndParseBgm(std::vector<uint8_t> bytes, const std::string& name);

// Makes a sound known to the mixer; returns its slot or -1 when the table is
// full. Loaders call it; sndPlay calls it for sounds made elsewhere.
int audioRegisterSound(Sound* s);

// The capture (--audio-out) is written as it plays: a WAV whose header is
// completed at shutdown, or, for a pipe or a device, one that says "length
// unknown". It stops at the most a WAV can hold, and the run then fails.
uint64_t audioCaptureLimitBytes();
// Tests: pretends so many bytes were captured already, to reach the limit.
void audioSetCapturedBytesForTests(uint64_t bytes);

// The soft limiter on the summed mix: samples within about -2.5 dBFS pass
// unchanged, louder ones are bent smoothly below full scale.
int16_t audioSoftLimit(int32_t x);
// Output sample `outPos` (at 44100 Hz) of one channel of a WAV recorded at
// 44100 / factor Hz (factor 1, 2 or 4), through an interpolating filter.
int16_t audioUpsample(const int16_t* pcm, size_t frames, int channels, int channel, int factor,
                      size_t outPos);
// The same sample by repetition: each input sample output `factor` times.
int16_t audioRepeatSample(const int16_t* pcm, size_t frames, int channels, int channel, int factor,
                          size_t outPos);

// Whether lower-rate effects go through the interpolating filter (the
// [sound] smooth_effects setting) instead of plain repetition. Off unless
// set; the mixer reads it once per block.
void audioSetSmoothEffects(bool on);
bool audioSmoothEffects();
// The player's volume steps (0..10) for the music (.bgm voices and the
// output channels) and for the effects (WAV voices). At 10 the samples pass
// as the game made them.
void audioSetVolumeSteps(int music, int effects);
