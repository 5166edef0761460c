// The MP3 music player: the whole file in memory, decoded with libmad inside
// the fill callback of an audio output channel, looping at its end.
//
// Threads: mp3FillBlock runs on the audio thread; everything else on the
// main thread. The two atomics of `switches` are all they share directly:
// the decoder, the file data and the hold-over buffer (`mp3`) belong to the
// audio thread while playback is on; before the main thread touches them it
// clears `playing` and waits until a fill that already started has finished
// (`inFill`).
#include "music/mp3_player.h"

#include <mad.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "platform/kit.h"
#include "platform/system/trace.h"

namespace {

constexpr unsigned kOutputRate = 44100;
// 1024 frames hold what a 44100 Hz stream leaves over; streams of other rates
// are resampled first, and one of their frames can make up to 1152 * 44100 /
// 8000 output frames, so the buffer is larger than that.
constexpr unsigned kHoldFrames = 8192;
constexpr unsigned kPauseClearFrames = 512;
// The audio thread cannot wait for the display; it stalls for about one
// refresh instead, which is what the waits are for.
constexpr int kRefreshMs = 16;

// Linear interpolation from the stream's rate to the output rate.
struct Resampler {
    bool primed = false;
    double t = 0;  // position of the next output between prev (0) and the next input (1)
    int16_t prevL = 0, prevR = 0;

    template <typename Out>
    void push(int16_t l, int16_t r, double step, Out out) {
        if (!primed) {
            primed = true;
            prevL = l;
            prevR = r;
            t = 0;
            return;
        }
        while (t < 1.0) {
            out(lerp(prevL, l, t), lerp(prevR, r, t));
            t += step;
        }
        t -= 1.0;
        prevL = l;
        prevR = r;
    }
    static int16_t lerp(int16_t a, int16_t b, double t) {
        const double v = a + (double(b) - a) * t;
        return int16_t(v < 0 ? v - 0.5 : v + 0.5);
    }
};

struct Mp3Switches {
    std::atomic<bool> playing{false};
    std::atomic<bool> inFill{false};
};
Mp3Switches switches;

// Plain data, so a reset is one assignment.
struct Mp3Player {
    int channel = 0;

    std::unique_ptr<uint8_t[]> data;  // file bytes + 8 zero bytes
    size_t length = 0;

    bool decoderReady = false;
    bool streamFed = false;  // the stream points at the file data
    mad_stream stream{};
    mad_frame frame{};
    mad_synth synth{};
    mad_timer_t timer = mad_timer_zero;

    int16_t hold[kHoldFrames * 2] = {};
    unsigned holdCount = 0;
    Resampler resampler;

    unsigned long frameCount = 0;  // since the game started; never reset
    bool fatal = false;            // never reset
};
Mp3Player mp3;

void traceMp3(const char* op) { traceEvent("mp3", JsonObject().add("op", op)); }

void traceLoad(const std::string& path, bool ok) {
    traceEvent("mp3", JsonObject().add("op", "load").add("path", path).add("ok", ok));
}

// Main thread: stop the audio thread using the decoder state.
void takeOwnership() {
    switches.playing.store(false);
    while (switches.inFill.load()) std::this_thread::yield();
}

void clearHoldHead() { std::memset(mp3.hold, 0, sizeof(int16_t) * 2 * kPauseClearFrames); }

void initDecoder() {
    mad_stream_init(&mp3.stream);
    mad_frame_init(&mp3.frame);
    mad_synth_init(&mp3.synth);
    mp3.decoderReady = true;
    mp3.streamFed = false;
}

void finishDecoder() {
    if (!mp3.decoderReady) return;
    mad_synth_finish(&mp3.synth);
    mad_frame_finish(&mp3.frame);
    mad_stream_finish(&mp3.stream);
    mp3.decoderReady = false;
    mp3.streamFed = false;
}

const char* layerName(enum mad_layer layer) {
    switch (layer) {
    case MAD_LAYER_I: return "I";
    case MAD_LAYER_II: return "II";
    case MAD_LAYER_III: return "III";
    default: return "(unexpected layer value)";
    }
}

// Places one output frame: into the block while it has room, then into the
// hold-over buffer.
struct Sink {
    int16_t* block;
    unsigned n;
    unsigned k;
    void operator()(int16_t l, int16_t r) {
        if (k < n) {
            block[2 * k] = l;
            block[2 * k + 1] = r;
            ++k;
        } else if (mp3.holdCount < kHoldFrames) {
            mp3.hold[2 * mp3.holdCount] = l;
            mp3.hold[2 * mp3.holdCount + 1] = r;
            ++mp3.holdCount;
        }
    }
};

void emitFrame(Sink& sink) {
    const mad_pcm& pcm = mp3.synth.pcm;
    const bool mono = pcm.channels == 1;
    const unsigned rate = pcm.samplerate ? pcm.samplerate : kOutputRate;
    const double step = double(rate) / kOutputRate;
    for (unsigned i = 0; i < pcm.length; ++i) {
        const int16_t l = mp3ConvertSample(pcm.samples[0][i]);
        const int16_t r = mono ? l : mp3ConvertSample(pcm.samples[1][i]);
        if (rate == kOutputRate)
            sink(l, r);
        else
            mp3.resampler.push(l, r, step, [&sink](int16_t a, int16_t b) { sink(a, b); });
    }
}

// Decodes into block[k..n). Returns when the block is full or decoding stops
// for this block (an error, or the end of the data).
void decodeInto(Sink& sink) {
    while (sink.k < sink.n) {
        if (!mp3.streamFed || mp3.stream.error == MAD_ERROR_BUFLEN) {
            // Deliberate: the stream gets the file length without the 8 zero
            // bytes, so the file's last frame is never decoded.
            mad_stream_buffer(&mp3.stream, mp3.data.get(), mp3.length);
            mp3.stream.error = MAD_ERROR_NONE;
            mp3.streamFed = true;
        }
        bool decodeFailed = false;
        if (mad_frame_decode(&mp3.frame, &mp3.stream) != 0) {
            if (MAD_RECOVERABLE(mp3.stream.error)) {
                std::fprintf(stderr, "recoverable frame level error (%s)\n",
                             mad_stream_errorstr(&mp3.stream));
                sysSleepMs(kRefreshMs);
                return;
            }
            if (mp3.stream.error == MAD_ERROR_BUFLEN) return;  // end of the file
            std::fprintf(stderr, "unrecoverable frame level error (%s).\n",
                         mad_stream_errorstr(&mp3.stream));
            sysSleepMs(kRefreshMs);
            mp3.fatal = true;
            switches.playing.store(false);
            clearHoldHead();
            decodeFailed = true;  // goes on with the last frame, as if decoded
        }
        if (mp3.frameCount == 0) {
            std::fprintf(stderr, "%lu kb/s audio MPEG layer %s stream at %dHz\n",
                         mp3.frame.header.bitrate / 1000, layerName(mp3.frame.header.layer),
                         int(mp3.frame.header.samplerate));
            sysSleepMs(kRefreshMs);
        }
        ++mp3.frameCount;
        mad_timer_add(&mp3.timer, mp3.frame.header.duration);
        mad_synth_frame(&mp3.synth, &mp3.frame);
        const unsigned before = sink.k + mp3.holdCount;
        emitFrame(sink);
        // A failed decode with nothing to repeat would never fill the block.
        if (decodeFailed && sink.k + mp3.holdCount == before) return;
    }
}

}  // namespace

int16_t mp3ConvertSample(int32_t v) {
    constexpr int32_t kOne = int32_t(1) << 28;  // 1.0 in libmad's fixed point
    if (v >= kOne) return 32767;
    if (v <= -kOne) return -32767;  // deliberate: not -32768
    return int16_t(v >> 13);
}

void mp3Init(int channel) {
    takeOwnership();
    mp3.channel = channel;
    audioSetChannelCallback(channel, mp3FillBlock, nullptr);
    finishDecoder();
    initDecoder();
    mp3.timer = mad_timer_zero;
}

bool mp3Load(const std::string& path) {
    takeOwnership();
    // A new file replaces the old one, whose stream position is now void.
    mp3.data.reset();
    mp3.length = 0;
    mp3.streamFed = false;
    // The previous file's leftover frames would play at the start of this
    // one; drop them.
    mp3.holdCount = 0;
    mp3.resampler = Resampler{};
    if (mp3.decoderReady) {
        finishDecoder();
        initDecoder();
    }

    FILE* f = sysOpen(path, "rb");
    if (!f) {
        traceLoad(path, false);
        return false;
    }
    long len = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) len = std::ftell(f);
    if (len < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        traceLoad(path, false);
        return false;
    }
    std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[size_t(len) + MAD_BUFFER_GUARD]);
    if (!buf) {
        std::fprintf(stderr, "Error allocing\n");
        std::fclose(f);
        traceLoad(path, false);
        return false;
    }
    std::memset(buf.get(), 0, size_t(len) + MAD_BUFFER_GUARD);
    // A file that shrank meanwhile plays what could be read.
    const size_t got = std::fread(buf.get(), 1, size_t(len), f);
    std::fclose(f);
    mp3.data = std::move(buf);
    mp3.length = got;
    if (!mp3.decoderReady) initDecoder();
    traceLoad(path, true);
    return true;
}

bool mp3Play() {
    if (switches.playing.load()) return false;
    switches.playing.store(true);
    traceMp3("play");
    return true;
}

bool mp3Pause() {
    const bool was = switches.playing.load();
    takeOwnership();
    clearHoldHead();  // the hold-over count is kept
    if (was) traceMp3("pause");
    return true;
}

void mp3Stop() {
    takeOwnership();
    mp3.data.reset();
    mp3.length = 0;
    finishDecoder();
    traceMp3("stop");
    if (mp3.fatal) return;
    const unsigned long secs = (unsigned long)mad_timer_count(mp3.timer, MAD_UNITS_SECONDS);
    const unsigned ms = unsigned(mad_timer_fraction(mp3.timer, MAD_UNITS_MILLISECONDS));
    char when[64];
    std::snprintf(when, sizeof when, "%lu:%02lu.%03u", secs / 60, secs % 60, ms);
    std::fprintf(stderr, "%lu frames decoded (%s).\n", mp3.frameCount, when);
    sysWaitVblank();
    sysSleepMs(500);  // the screen stands still for half a second
}

bool mp3IsPlaying() { return switches.playing.load(); }

void mp3ResetState() {
    takeOwnership();
    finishDecoder();
    mp3 = Mp3Player{};
}

void mp3FillBlock(int16_t* block, unsigned frames, void*) {
    switches.inFill.store(true);
    if (!switches.playing.load() || !mp3.data) {
        switches.inFill.store(false);
        std::memset(block, 0, sizeof(int16_t) * 2 * frames);
        return;
    }
    // Held-over frames first, oldest first.
    const unsigned take = std::min(frames, mp3.holdCount);
    std::memcpy(block, mp3.hold, sizeof(int16_t) * 2 * take);
    mp3.holdCount -= take;
    std::memmove(mp3.hold, mp3.hold + 2 * take, sizeof(int16_t) * 2 * mp3.holdCount);
    Sink sink{block, frames, take};
    decodeInto(sink);
    switches.inFill.store(false);
}
