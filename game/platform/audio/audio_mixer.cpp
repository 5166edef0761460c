// The mixer: eight voices playing WAV and .bgm sounds plus four output
// channels fed by fill callbacks, summed and softly limited into 44100 Hz
// stereo. Lower-rate effects repeat each sample (twice at 22050 Hz, four
// times at 11025 Hz), or go through an interpolating filter when the player
// chose smooth effects.
//
// Threads: the main thread (and end handlers on the audio thread) change a
// voice only through one atomic word per voice holding the sound's slot, the
// playing and paused flags and a start generation. The thread that mixes
// owns every decoding position; it notices a new start by the generation
// changing. No lock is shared with the game.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "codec/bgm_codec.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/system/system.h"
#include "platform/system/trace.h"

namespace {

// ------------------------------------------------------------ sound table
// Sounds live for the whole run, so a slot once filled is never emptied.
constexpr int kMaxSounds = 4096;
std::atomic<Sound*> gSounds[kMaxSounds];
std::atomic<int> gSoundCount{0};

int findSound(const Sound* s) {
    const int n = std::min(gSoundCount.load(std::memory_order_acquire), kMaxSounds);
    for (int i = 0; i < n; ++i)
        if (gSounds[i].load(std::memory_order_acquire) == s) return i;
    return -1;
}

// ------------------------------------------------------------ voice words
// bits 0..31 start generation, 32..47 sound slot + 1 (0: none),
// bit 48 playing, bit 49 paused.
constexpr uint64_t kGenMask = 0xFFFFFFFFull;
constexpr int kSlotShift = 32;
constexpr uint64_t kSlotMask = 0xFFFFull << kSlotShift;
constexpr uint64_t kPlaying = 1ull << 48;
constexpr uint64_t kPaused = 1ull << 49;

std::atomic<uint64_t> gVoiceWord[SND_VOICES];
// Voice each sound was last started on (main thread view, for traces).
std::atomic<int> gLastVoice[kMaxSounds];

uint32_t wordGen(uint64_t w) { return uint32_t(w & kGenMask); }
int wordSlot(uint64_t w) { return int((w & kSlotMask) >> kSlotShift) - 1; }

thread_local bool tInMixer = false;

// ------------------------------------------------- mixer-owned voice state
struct VoiceRun {
    bool valid = false;  // seenGen describes the voice
    uint32_t seenGen = 0;
    Sound* sound = nullptr;
    size_t pos = 0;  // BGM: next data byte; WAV: output frames done
    BgmDecoderState dec;
    int32_t block[VOICE_BLOCK_FRAMES * 2] = {};  // volume applied
    unsigned blockLen = 0, blockPos = 0;
    bool silent = true;  // the block is all zeros and is neither written nor summed
};
VoiceRun gRun[SND_VOICES];

// ------------------------------------------------------------- channels
struct Binding {
    AudioFillCallback cb;
    void* user;
};
// Bindings are interned and kept for the run: the mixer may still hold the
// previous one while the main thread installs a new one.
std::vector<std::unique_ptr<Binding>> gBindings;
std::atomic<const Binding*> gChannel[AUDIO_CHANNELS];

struct ChannelRun {
    const Binding* binding = nullptr;
    int16_t block[AUDIO_BLOCK_FRAMES * 2] = {};
    unsigned pos = AUDIO_BLOCK_FRAMES;  // frames of block already mixed
};
ChannelRun gChanRun[AUDIO_CHANNELS];

int clampVolume(uint16_t v) { return v > 32768 ? 32768 : int(v); }

// The player's volume steps, tenths of full; read once per block.
std::atomic<int> gMusicStep{10}, gEffectsStep{10};

int stepped(int volume, int step) { return step >= 10 ? volume : volume * step / 10; }

int32_t scale(int32_t sample, int vol) { return sample * vol / 32768; }

// Stops the voice unless someone changed it since `seen` was read (an end
// handler restarting it, or the main thread).
void stopIfUnchanged(int voice, uint64_t seen) {
    uint64_t expected = seen;
    gVoiceWord[voice].compare_exchange_strong(expected, seen & ~kPlaying,
                                              std::memory_order_acq_rel);
}

// Calls the end handler; true when it keeps the voice.
bool endOfData(Sound* s, int voice, uint64_t seen) {
    SoundEndHandler h = s->endHandler.load(std::memory_order_acquire);
    const int keep = h ? h(s, voice) : 0;
    if (!keep) stopIfUnchanged(voice, seen);
    return keep != 0;
}

void restartRun(VoiceRun& r, uint64_t w) {
    r.valid = true;
    r.seenGen = wordGen(w);
    const int slot = wordSlot(w);
    r.sound = slot >= 0 ? gSounds[slot].load(std::memory_order_acquire) : nullptr;
    r.pos = 0;
    r.dec = BgmDecoderState{};
}

// One .bgm block: 512 >> (divider + 1) data bytes (or the rest), each code
// written 2^divider times, the rest of the last block silent.
// Without Output only the position moves: the decoder's state shapes the
// samples and nothing else.
template <bool Output>
void bgmBlock(VoiceRun& r, int voice, uint64_t w, int16_t* mono) {
    const Sound* s = r.sound;
    const size_t want = VOICE_BLOCK_FRAMES >> (s->divider + 1);
    const size_t left = s->adpcm.size() > r.pos ? s->adpcm.size() - r.pos : 0;
    const size_t take = std::min(want, left);
    const int rep = 1 << s->divider;
    unsigned k = 0;
    for (size_t i = 0; Output && i < take; ++i) {
        const uint8_t byte = s->adpcm[r.pos + i];
        for (unsigned code : {unsigned(byte & 0x0F), unsigned(byte >> 4)}) {
            const int16_t v = bgmDecodeCode(r.dec, code);
            for (int j = 0; j < rep; ++j) mono[k++] = v;
        }
    }
    r.pos += take;
    if (r.pos >= s->adpcm.size()) endOfData(r.sound, voice, w);
}

// One WAV block. When the data ends inside the block and the end handler
// starts the same sound again, the block goes on from its beginning so a
// looping effect has no gap.
template <bool Output>
void wavBlock(VoiceRun& r, int voice, uint64_t w, int16_t* stereo) {
    const bool smooth = audioSmoothEffects();
    unsigned k = 0;
    unsigned restartedAt = ~0u;  // k at the last restart in this block
    while (k < VOICE_BLOCK_FRAMES) {
        const Sound* s = r.sound;
        const int ch = s->channels;
        const size_t srcFrames = s->pcm.size() / size_t(ch);
        const size_t total = srcFrames * size_t(s->repeat);
        if constexpr (!Output) {
            // The frames the loop below would make, counted instead.
            const size_t step =
                r.pos < total ? std::min<size_t>(VOICE_BLOCK_FRAMES - k, total - r.pos) : 0;
            k += unsigned(step);
            r.pos += step;
        }
        const auto sample = smooth ? audioUpsample : audioRepeatSample;
        while (Output && k < VOICE_BLOCK_FRAMES && r.pos < total) {
            const int16_t l = sample(s->pcm.data(), srcFrames, ch, 0, s->repeat, r.pos);
            const int16_t rr =
                ch == 2 ? sample(s->pcm.data(), srcFrames, ch, 1, s->repeat, r.pos) : l;
            stereo[2 * k] = l;
            stereo[2 * k + 1] = rr;
            ++k;
            ++r.pos;
        }
        if (r.pos < total) break;
        if (!endOfData(r.sound, voice, w)) break;
        if (restartedAt == k) break;  // an empty sound would loop here forever
        const uint64_t now = gVoiceWord[voice].load(std::memory_order_acquire);
        if (wordGen(now) == r.seenGen) break;  // kept without a restart
        if (!(now & kPlaying) || (now & kPaused) || wordSlot(now) < 0 ||
            gSounds[wordSlot(now)].load(std::memory_order_acquire) != r.sound)
            break;  // anything else waits for the next block
        restartRun(r, now);
        w = now;
        restartedAt = k;
    }
}

// Without Output the voice moves through its sound and calls its end
// handler exactly as with it, but makes no samples: the block counts as
// silent.
template <bool Output>
void produceVoiceBlock(int voice) {
    VoiceRun& r = gRun[voice];
    r.blockLen = VOICE_BLOCK_FRAMES;
    r.blockPos = 0;
    r.silent = true;

    const uint64_t w = gVoiceWord[voice].load(std::memory_order_acquire);
    if (!r.valid || wordGen(w) != r.seenGen) restartRun(r, w);
    if (!(w & kPlaying) || (w & kPaused) || !r.sound) return;

    Sound* s = r.sound;
    if constexpr (!Output) {
        if (s->kind == Sound::BGM)
            bgmBlock<false>(r, voice, w, nullptr);
        else if (s->channels >= 1 && s->repeat >= 1)
            wavBlock<false>(r, voice, w, nullptr);
        return;
    }
    r.silent = false;  // every sample of the block is written below
    int16_t pcm[VOICE_BLOCK_FRAMES * 2] = {};
    bool mono = false;
    if (s->kind == Sound::BGM) {
        bgmBlock<true>(r, voice, w, pcm);
        mono = true;
    } else if (s->channels >= 1 && s->repeat >= 1) {
        wavBlock<true>(r, voice, w, pcm);
    }
    // Volumes are read once per block, as the output hardware would.
    const int step = (mono ? gMusicStep : gEffectsStep).load(std::memory_order_relaxed);
    const int lv = stepped(clampVolume(s->leftVolume.load(std::memory_order_relaxed)), step);
    const int rv = stepped(clampVolume(s->rightVolume.load(std::memory_order_relaxed)), step);
    for (unsigned i = 0; i < VOICE_BLOCK_FRAMES; ++i) {
        const int32_t l = mono ? pcm[i] : pcm[2 * i];
        const int32_t rr = mono ? pcm[i] : pcm[2 * i + 1];
        r.block[2 * i] = scale(l, lv);
        r.block[2 * i + 1] = scale(rr, rv);
    }
}

// Adds the voice's next frames into acc (nullptr: only moves on); false
// when it had only silence.
template <bool Output>
bool mixVoice(int voice, int32_t* acc, unsigned frames) {
    VoiceRun& r = gRun[voice];
    bool summed = false;
    unsigned done = 0;
    while (done < frames) {
        if (r.blockPos >= r.blockLen) produceVoiceBlock<Output>(voice);
        const unsigned n = std::min(frames - done, r.blockLen - r.blockPos);
        if (Output && !r.silent) {
            const int32_t* src = r.block + 2 * r.blockPos;
            for (unsigned i = 0; i < 2 * n; ++i) acc[2 * done + i] += src[i];
            summed = true;
        }
        r.blockPos += n;
        done += n;
    }
    return summed;
}

// Adds the channel's next frames into acc (nullptr: the callback still
// fills its blocks when due, nothing is summed); false when nothing is
// bound.
template <bool Output>
bool mixChannel(int ch, int32_t* acc, unsigned frames) {
    ChannelRun& c = gChanRun[ch];
    const Binding* b = gChannel[ch].load(std::memory_order_acquire);
    if (b != c.binding) {
        c.binding = b;
        c.pos = AUDIO_BLOCK_FRAMES;  // drop what the old callback made
    }
    if (!b) return false;
    unsigned done = 0;
    while (done < frames) {
        if (c.pos >= AUDIO_BLOCK_FRAMES) {
            // A callback that leaves part of its block untouched leaves
            // silence there, not the block before.
            std::memset(c.block, 0, sizeof c.block);
            b->cb(c.block, AUDIO_BLOCK_FRAMES, b->user);
            c.pos = 0;
        }
        const unsigned n = std::min(frames - done, AUDIO_BLOCK_FRAMES - c.pos);
        const int16_t* src = c.block + 2 * c.pos;
        if constexpr (Output) {
            const int step = gMusicStep.load(std::memory_order_relaxed);
            if (step >= 10)
                for (unsigned i = 0; i < 2 * n; ++i) acc[2 * done + i] += src[i];
            else
                for (unsigned i = 0; i < 2 * n; ++i) acc[2 * done + i] += src[i] * step / 10;
        }
        c.pos += n;
        done += n;
    }
    return true;
}

// Runs fn on every voice holding sound slot `slot`, with a CAS loop.
template <typename Fn>
void updateVoicesOf(int slot, Fn fn) {
    for (int v = 0; v < SND_VOICES; ++v) {
        uint64_t w = gVoiceWord[v].load(std::memory_order_acquire);
        while (wordSlot(w) == slot) {
            const uint64_t next = fn(w);
            if (next == w ||
                gVoiceWord[v].compare_exchange_weak(w, next, std::memory_order_acq_rel))
                break;
        }
    }
}

void traceSound(const Sound* s, int voice, const char* op, int mode, bool withMode) {
    if (tInMixer) return;  // restarts made by end handlers are not traced
    JsonObject o;
    o.add("name", s->name).add("voice", voice).add("op", op);
    if (withMode) o.add("mode", mode);
    traceEvent("sound", o);
}

int lastVoiceOf(int slot) { return slot >= 0 ? gLastVoice[slot].load() : -1; }

}  // namespace

// ----------------------------------------------------------------- API
int audioRegisterSound(Sound* s) {
    if (!s) return -1;
    const int found = findSound(s);
    if (found >= 0) return found;
    const int slot = gSoundCount.fetch_add(1, std::memory_order_acq_rel);
    if (slot >= kMaxSounds) {
        std::fprintf(stderr, "tuklander: too many sounds (at most %d)\n", kMaxSounds);
        return -1;
    }
    gLastVoice[slot].store(-1);
    gSounds[slot].store(s, std::memory_order_release);
    return slot;
}

bool audioInMixer() { return tInMixer; }

void sndSetName(Sound* s, const std::string& role) {
    if (s) s->name = role;
}

void sndPlay(Sound* s, int voice) {
    if (!s || voice < 0 || voice >= SND_VOICES) return;
    const int slot = audioRegisterSound(s);
    if (slot < 0) return;
    gLastVoice[slot].store(voice);
    uint64_t w = gVoiceWord[voice].load(std::memory_order_acquire);
    uint64_t next;
    do {
        next =
            (uint64_t(wordGen(w) + 1) & kGenMask) | (uint64_t(slot + 1) << kSlotShift) | kPlaying;
    } while (!gVoiceWord[voice].compare_exchange_weak(w, next, std::memory_order_acq_rel));
    traceSound(s, voice, "play", 0, false);
}

void sndStop(Sound* s) {
    if (!s) return;
    const int slot = findSound(s);
    if (slot >= 0) updateVoicesOf(slot, [](uint64_t w) { return w & ~kPlaying; });
    traceSound(s, lastVoiceOf(slot), "stop", 0, false);
}

void sndPause(Sound* s, int mode) {
    if (!s) return;
    const int slot = findSound(s);
    if (slot >= 0) {
        updateVoicesOf(slot, [mode](uint64_t w) {
            if (mode == 1) return w | kPaused;
            if (mode == 0) return w & ~kPaused;
            if (mode == -1) return w ^ kPaused;
            return w;
        });
    }
    traceSound(s, lastVoiceOf(slot), "pause", mode, true);
}

void audioSetVolumeSteps(int music, int effects) {
    gMusicStep.store(std::clamp(music, 0, 10), std::memory_order_relaxed);
    gEffectsStep.store(std::clamp(effects, 0, 10), std::memory_order_relaxed);
}

void audioInit() {
    for (auto& c : gChannel) c.store(nullptr, std::memory_order_release);
}

void audioSetChannelCallback(int channel, AudioFillCallback cb, void* user) {
    if (channel < 0 || channel >= AUDIO_CHANNELS) return;
    const Binding* b = nullptr;
    if (cb) {
        for (const auto& e : gBindings)
            if (e->cb == cb && e->user == user) b = e.get();
        if (!b) {
            gBindings.push_back(std::make_unique<Binding>(Binding{cb, user}));
            b = gBindings.back().get();
        }
    }
    gChannel[channel].store(b, std::memory_order_release);
}

void audioMix(int16_t* out, unsigned frames) {
    const bool outer = !tInMixer;
    tInMixer = true;
    constexpr unsigned kChunk = 512;
    int32_t acc[kChunk * 2];
    unsigned done = 0;
    while (done < frames) {
        const unsigned n = std::min(kChunk, frames - done);
        std::memset(acc, 0, sizeof(int32_t) * 2 * n);
        bool summed = false;
        for (int v = 0; v < SND_VOICES; ++v) summed |= mixVoice<true>(v, acc, n);
        for (int c = 0; c < AUDIO_CHANNELS; ++c) summed |= mixChannel<true>(c, acc, n);
        if (summed) {
            for (unsigned i = 0; i < 2 * n; ++i) out[2 * done + i] = audioSoftLimit(acc[i]);
        } else {
            std::memset(out + 2 * done, 0, sizeof(int16_t) * 2 * n);  // only silent voices
        }
        done += n;
    }
    if (outer) tInMixer = false;
}

void audioAdvance(unsigned frames) {
    const bool outer = !tInMixer;
    tInMixer = true;
    // The same chunks as audioMix, so voices and channels meet their block
    // ends, end handlers and callbacks in the same order.
    constexpr unsigned kChunk = 512;
    unsigned done = 0;
    while (done < frames) {
        const unsigned n = std::min(kChunk, frames - done);
        for (int v = 0; v < SND_VOICES; ++v) mixVoice<false>(v, nullptr, n);
        for (int c = 0; c < AUDIO_CHANNELS; ++c) mixChannel<false>(c, nullptr, n);
        done += n;
    }
    if (outer) tInMixer = false;
}

void audioResetState() {
    for (int v = 0; v < SND_VOICES; ++v) {
        gVoiceWord[v].store(0, std::memory_order_release);
        gRun[v] = VoiceRun{};
    }
    for (int c = 0; c < AUDIO_CHANNELS; ++c) {
        gChannel[c].store(nullptr, std::memory_order_release);
        gChanRun[c] = ChannelRun{};
    }
}
