// .bgm loader: a 56-byte header, then 4-bit ADPCM codes for one channel.
// The voice decodes them block by block (audio_mixer.cpp).
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "codec/bgm_codec.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/system/system.h"

namespace {
int32_t le32s(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

constexpr int kFormatAdpcm = 1;

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

Sound* sndParseBgm(std::vector<uint8_t> bytes, const std::string& name) {
    if (bytes.size() < size_t(BGM_HEADER_SIZE)) return nullptr;
    const uint8_t* h = bytes.data();
    // The magic is compared as zero-terminated text: the ten characters and
    // the zero at offset 10 must match; offset 11 is never looked at.
    if (std::memcmp(h, BGM_MAGIC, sizeof BGM_MAGIC) != 0) return nullptr;
    const int32_t format = le32s(h + 12);
    const int32_t rate = le32s(h + 16);
    // Only 4-bit ADPCM has a decoder; any other format would play garbage.
    if (format != kFormatAdpcm) return nullptr;
    if (bytes.size() <= size_t(BGM_HEADER_SIZE)) return nullptr;  // empty data part

    auto* s = new Sound;
    s->kind = Sound::BGM;
    s->name = name;
    s->channels = 1;
    // The file's own buffer becomes the codes: a copy would touch as many
    // fresh pages again as the file has (the music is most of start-up's
    // reading).
    s->adpcm = std::move(bytes);
    s->adpcm.erase(s->adpcm.begin(), s->adpcm.begin() + BGM_HEADER_SIZE);
    // Deliberate: any rate other than 22050 or 11025 plays as 44100.
    s->divider = rate == 22050 ? 1 : rate == 11025 ? 2 : 0;
    s->leftVolume = 32768;
    s->rightVolume = 32768;
    audioRegisterSound(s);
    return s;
}

Sound* sndLoadBgm(const std::string& path, int /*stream: always loaded whole*/) {
    std::vector<uint8_t> bytes;
    if (!sysReadFile(path, bytes, FileKind::Sound)) return nullptr;
    Sound* s = sndParseBgm(std::move(bytes), baseName(path));
    if (!s) std::fprintf(stderr, "tuklander: %s is not a playable .bgm file\n", path.c_str());
    return s;
}
