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
#include "platform/system/file_streams.h"
#include "platform/system/run_options.h"
#include "platform/system/system.h"

namespace {
SDL_AudioDeviceID gDevice = 0;
bool gSdlAudioStarted = false;
bool gPumping = false;  // no device: the main thread mixes
bool gStarted = false;

// The capture is written by whichever thread mixes, straight into the
// output as it plays, and touched by the main thread only before the device
// opens and after it is closed (closing joins SDL's thread).
struct Capture {
    bool active = false;
    std::string path;
    OutputFile out;
    uint64_t dataBytes = 0;
    bool tooLong = false;
    std::vector<uint8_t> bytes;  // one block in file order, reused

    void reset() {
        active = false;
        path.clear();
        out.abandon();
        dataBytes = 0;
        tooLong = false;
    }
};
Capture gCapture;
// A WAV's sizes are 32-bit fields: the RIFF size (data + 36) must fit, and
// the data holds whole stereo frames.
constexpr uint64_t kMaxCaptureBytes = (uint64_t(0xFFFFFFFFu) - 36) / 4 * 4;
constexpr size_t kWavHeaderBytes = 44;

void putLe16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void putLe32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The 44-byte header of a 16-bit stereo 44100 Hz WAV holding dataBytes.
std::vector<uint8_t> wavHeader(uint32_t riffBytes, uint32_t dataBytes) {
    std::vector<uint8_t> b;
    b.reserve(kWavHeaderBytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    putLe32(b, riffBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe32(b, 16);
    putLe16(b, 1);  // PCM
    putLe16(b, 2);  // stereo
    putLe32(b, AUDIO_RATE);
    putLe32(b, AUDIO_RATE * 4);  // bytes per second
    putLe16(b, 4);               // bytes per frame
    putLe16(b, 16);              // bits per sample
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    putLe32(b, dataBytes);
    return b;
}

void capture(const int16_t* s, unsigned frames) {
    Capture& c = gCapture;
    if (!c.active) return;
    size_t bytes = size_t(frames) * 4;
    if (c.dataBytes + bytes > kMaxCaptureBytes) {
        // Refused rather than wrapped: the header could not say how long it is.
        bytes = size_t(kMaxCaptureBytes - c.dataBytes);
        c.tooLong = true;
        c.active = false;
    }
    std::vector<uint8_t>& le = c.bytes;
    le.resize(bytes);
    for (size_t i = 0; i < bytes / 2; ++i) {
        le[2 * i] = uint8_t(uint16_t(s[i]));
        le[2 * i + 1] = uint8_t(uint16_t(s[i]) >> 8);
    }
    if (c.out.write(le.data(), le.size()))
        c.dataBytes += bytes;
    else
        c.active = false;
}

// Opens the capture's output and writes a header that a reader of a stream
// takes as "length unknown"; a plain file gets its sizes at the end.
void openCapture(const std::string& path) {
    Capture& c = gCapture;
    c.reset();
    c.path = path;
    std::string why;
    if (!c.out.open(path, &why)) {
        platformOutputFailed(path, why);
        return;
    }
    const std::vector<uint8_t> head = wavHeader(0xFFFFFFFFu, 0xFFFFFFFFu);
    c.active = c.out.write(head.data(), head.size());
}

void closeCapture() {
    Capture& c = gCapture;
    c.active = false;
    if (c.path.empty()) return;
    if (!c.out.streaming() && c.out.isOpen() && !c.out.failed()) {
        const std::vector<uint8_t> head =
            wavHeader(uint32_t(c.dataBytes + 36), uint32_t(c.dataBytes));
        c.out.writeAt(0, head.data(), head.size());
    }
    std::string why;
    if (c.out.isOpen() && !c.out.commit(&why))
        platformOutputFailed(c.path, why);
    else if (c.tooLong)
        platformOutputFailed(c.path,
                             "longer than a WAV file can hold (4 GB); the rest was not written");
    c.reset();
}

void SDLCALL deviceCallback(void*, Uint8* stream, int len) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const unsigned frames = unsigned(len) / 4;
    audioMix(out, frames);
    capture(out, frames);
}

}  // namespace

void audioStart(bool headless, const std::string& capturePath) {
    if (gStarted) audioShutdown();  // a second start begins afresh
    gStarted = true;
    if (!capturePath.empty()) openCapture(capturePath);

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
        std::fprintf(stderr,
                     "tuklander: cannot open the audio device (%s); mixing without output\n",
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
    if (!gCapture.active) {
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
    closeCapture();
    gStarted = false;
}

uint64_t audioCaptureLimitBytes() { return kMaxCaptureBytes; }

void audioSetCapturedBytesForTests(uint64_t bytes) { gCapture.dataBytes = bytes; }
