// The kit's sound: eight voices of WAV and .bgm sounds, four block channels
// for streamed music, and the mix of them all.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Sound
struct Sound;
using SoundEndHandler = int (*)(Sound* sound, int voice);

struct Sound {
    // Written by the main thread, read by the audio thread.
    std::atomic<uint16_t> leftVolume{32768};
    std::atomic<uint16_t> rightVolume{32768};
    std::atomic<SoundEndHandler> endHandler{nullptr};

    std::string name;  // role word, used in traces

    // Sample data; immutable once loaded.
    enum Kind { WAV, BGM } kind = WAV;
    std::vector<int16_t> pcm;  // WAV: interleaved 16-bit samples
    int channels = 1;
    int repeat = 1;              // WAV: each sample output 1, 2 or 4 times
    std::vector<uint8_t> adpcm;  // BGM: 4-bit codes, low nibble first
    int divider = 0;             // BGM: 0 44100, 1 22050, 2 11025
};

constexpr int SND_VOICES = 8;

void sndInit();
void sndFrameUpdate();
Sound* sndLoadSound(const std::string& path);            // PCM WAV; nullptr on failure
Sound* sndLoadBgm(const std::string& path, int stream);  // .bgm; nullptr on failure
void sndPlay(Sound* s, int voice);
void sndPause(Sound* s, int mode);  // 1 pause, 0 resume, -1 toggle
void sndStop(Sound* s);
void sndSetName(Sound* s, const std::string& role);  // role word for traces

// Four output channels of 1024-frame stereo blocks, mixed into the output.
using AudioFillCallback = void (*)(int16_t* block, unsigned frames, void* user);
constexpr int AUDIO_CHANNELS = 4;
constexpr unsigned AUDIO_BLOCK_FRAMES = 1024;
void audioInit();
void audioSetChannelCallback(int channel, AudioFillCallback cb, void* user);

// Mixes `frames` stereo frames of everything playing (voices and channels)
// into out (interleaved). Runs on the audio thread, or on the main thread in
// headless runs.
void audioMix(int16_t* out, unsigned frames);

// Audio device paused (true) or running.
void audioDevicePause(bool paused);
