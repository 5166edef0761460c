// The audio output: SDL's device (its thread calls the mixer) or, in
// headless runs, the main thread pumping the mixer once per displayed
// frame; and the capture of everything mixed for --audio-out.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/system/run_options.h"
#include "platform/system/system.h"

namespace {
SDL_AudioDeviceID gDevice = 0;
bool gSdlAudioStarted = false;
bool gPumping = false;  // no device: the main thread mixes
bool gStarted = false;

// The capture is written by whichever thread mixes and read by the main
// thread only after the device is closed (closing joins SDL's thread).
bool gCapturing = false;
std::string gCapturePath;
std::vector<int16_t> gCapture;
// A WAV's data chunk size is a 32-bit field.
constexpr size_t kMaxCaptureSamples = (0xFFFFFFF0u - 64) / 2;

void capture(const int16_t* s, unsigned frames) {
    if (!gCapturing) return;
    if (gCapture.size() + 2 * size_t(frames) > kMaxCaptureSamples) {
        std::fprintf(stderr, "tuklander: audio capture full, the rest is not kept\n");
        gCapturing = false;
        return;
    }
    gCapture.insert(gCapture.end(), s, s + 2 * size_t(frames));
}

void SDLCALL deviceCallback(void*, Uint8* stream, int len) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const unsigned frames = unsigned(len) / 4;
    audioMix(out, frames);
    capture(out, frames);
}

void putLe16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void putLe32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
}  // namespace

void audioStart(bool headless, const std::string& capturePath) {
    if (gStarted) audioShutdown();  // a second start begins afresh
    gStarted = true;
    gCapturePath = capturePath;
    gCapturing = !capturePath.empty();
    gCapture.clear();
    if (gCapturing) gCapture.reserve(size_t(AUDIO_RATE) * 2 * 60);

    gPumping = true;
    if (headless) return;

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "tuklander: no audio (%s); mixing without output\n", SDL_GetError());
        return;
    }
    gSdlAudioStarted = true;
    SDL_AudioSpec want{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms
    want.callback = deviceCallback;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (gDevice == 0) {
        std::fprintf(stderr, "tuklander: cannot open the audio device (%s); mixing without output\n",
                     SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gSdlAudioStarted = false;
        return;
    }
    gPumping = false;
    SDL_PauseAudioDevice(gDevice, 0);
}

bool audioDeviceOpen() { return gDevice != 0; }

void audioDevicePause(bool paused) {
    if (gDevice != 0) SDL_PauseAudioDevice(gDevice, paused ? 1 : 0);
}

void sndInit() {
    const RunOptions& o = runOptions();
    audioStart(o.headless, o.audioOut);
}

// Everything is fed from the mixer; nothing is left to do once per frame.
void sndFrameUpdate() {}

void audioHeadlessPump(unsigned frames) {
    if (!gPumping) return;
    if (!gCapturing) {
        // No device and no capture: the mix would go nowhere.
        audioAdvance(frames);
        return;
    }
    static std::vector<int16_t> buf;
    buf.resize(2 * size_t(frames));
    audioMix(buf.data(), frames);
    capture(buf.data(), frames);
}

void audioShutdown() {
    if (gDevice != 0) {
        SDL_CloseAudioDevice(gDevice);
        gDevice = 0;
    }
    if (gSdlAudioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gSdlAudioStarted = false;
    }
    gPumping = false;
    if (!gCapturePath.empty()) {
        std::string err;
        if (!audioWriteWav(gCapturePath, gCapture, &err))
            std::fprintf(stderr, "tuklander: cannot write %s: %s\n", gCapturePath.c_str(),
                         err.c_str());
    }
    gCapturePath.clear();
    gCapturing = false;
    gCapture.clear();
    gCapture.shrink_to_fit();
    gStarted = false;
}

bool audioWriteWav(const std::string& path, const std::vector<int16_t>& samples,
                   std::string* err) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    putLe32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe32(b, 16);
    putLe16(b, 1);                 // PCM
    putLe16(b, 2);                 // stereo
    putLe32(b, AUDIO_RATE);
    putLe32(b, AUDIO_RATE * 4);    // bytes per second
    putLe16(b, 4);                 // bytes per frame
    putLe16(b, 16);                // bits per sample
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    putLe32(b, dataBytes);
    for (int16_t s : samples) putLe16(b, uint16_t(s));

    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        if (err) *err = std::strerror(errno);
        return false;
    }
    const bool wrote = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    const int werr = errno;
    const bool closed = std::fclose(f) == 0;
    if (!wrote || !closed) {
        if (err) *err = std::strerror(wrote ? errno : werr);
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (err) *err = std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}
