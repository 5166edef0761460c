// RIFF WAVE loader: uncompressed 8-bit unsigned or 16-bit signed samples,
// mono or stereo, kept whole in memory as 16-bit samples.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/system/system.h"

namespace {
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

Sound* sndParseWav(const std::vector<uint8_t>& bytes, const std::string& name) {
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return nullptr;

    bool haveFmt = false;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataLen = 0;

    size_t p = 12;
    while (p + 8 <= size) {
        const uint8_t* chunk = bytes.data() + p;
        const size_t len = le32(chunk + 4);
        const size_t body = p + 8;
        const size_t avail = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16 || avail < 16) return nullptr;
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            bits = le16(chunk + 22);
            if (format == kFormatExtensible) {
                // The sub-format GUID starts with the plain format code.
                if (len < 40 || avail < 40) return nullptr;
                format = le16(chunk + 8 + 24);
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A truncated file keeps the samples it has.
            data = chunk + 8;
            dataLen = len < avail ? len : avail;
            break;
        }
        if (len > avail) break;
        p = body + len + (len & 1);  // chunks are padded to an even size
    }
    if (!haveFmt || !data || format != kFormatPcm) return nullptr;
    if (channels != 1 && channels != 2) return nullptr;
    if (bits != 8 && bits != 16) return nullptr;

    auto* s = new Sound;
    s->kind = Sound::WAV;
    s->name = name;
    s->channels = channels;
    // Output runs at 44100 Hz. A slower file plays at its own speed by
    // output frames per sample: the mixer repeats each sample this many
    // times, or interpolates between samples when smooth effects are on.
    s->repeat = rate >= 44100 ? 1 : rate >= 22050 ? 2 : 4;
    const size_t frameBytes = size_t(channels) * (bits / 8);
    const size_t frames = dataLen / frameBytes;
    s->pcm.resize(frames * channels);
    for (size_t i = 0; i < frames * channels; ++i) {
        if (bits == 8)
            s->pcm[i] = int16_t((int(data[i]) - 128) * 256);
        else
            s->pcm[i] = int16_t(le16(data + 2 * i));
    }
    audioRegisterSound(s);
    return s;
}

Sound* sndLoadSound(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!sysReadFile(path, bytes, FileKind::Sound)) return nullptr;
    Sound* s = sndParseWav(bytes, baseName(path));
    if (!s)
        std::fprintf(stderr, "tuklander: %s is not a PCM WAV file the game can play\n",
                     path.c_str());
    return s;
}
