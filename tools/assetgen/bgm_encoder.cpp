#include "bgm_encoder.h"

#include <cmath>
#include <cstring>

#include "codec/bgm_codec.h"

namespace assetgen {

namespace {

// A small beam search: the decoder's index table jumps fast (codes 6 and 7
// raise the step index by 7 and 12), so the greedy choice of one sample can
// leave a step size that hurts the next ones. Keeping a few candidate paths
// lets the encoder trade a little error now for less error later.
constexpr int kBeam = 4;

struct Path {
    BgmDecoderState st;
    double err = 0;
    int parent = 0;
    uint8_t code = 0;
};

std::vector<uint8_t> encodeCodes(const std::vector<int16_t>& pcm) {
    const size_t n = pcm.size();
    // Back-pointers: for sample i and beam slot k, the parent slot and code.
    std::vector<uint8_t> parents(n * kBeam), codes(n * kBeam);
    Path beam[kBeam], next[kBeam];
    int beamSize = 1;
    for (size_t i = 0; i < n; ++i) {
        int nextSize = 0;
        for (int k = 0; k < beamSize; ++k) {
            for (unsigned code = 0; code < 16; ++code) {
                Path p;
                p.st = beam[k].st;
                const int16_t out = bgmDecodeCode(p.st, code);
                const double d = double(out) - pcm[i];
                p.err = beam[k].err + d * d;
                if (nextSize == kBeam && p.err >= next[kBeam - 1].err) continue;
                // Paths that reach the same decoder state have the same
                // future: keep only the cheaper one.
                int same = -1;
                for (int j = 0; j < nextSize; ++j)
                    if (next[j].st.predictor == p.st.predictor && next[j].st.index == p.st.index)
                        same = j;
                if (same >= 0 && next[same].err <= p.err) continue;
                p.parent = k;
                p.code = uint8_t(code);
                int pos;
                if (same >= 0) {
                    pos = same;  // drop the dearer twin, then sift into place
                } else {
                    pos = nextSize < kBeam ? nextSize++ : kBeam - 1;
                }
                while (pos > 0 && next[pos - 1].err > p.err) {
                    next[pos] = next[pos - 1];
                    --pos;
                }
                next[pos] = p;
            }
        }
        const double base = next[0].err;  // keep the sums small
        for (int k = 0; k < nextSize; ++k) {
            beam[k] = next[k];
            beam[k].err -= base;
            parents[i * kBeam + k] = uint8_t(beam[k].parent);
            codes[i * kBeam + k] = beam[k].code;
        }
        beamSize = nextSize;
    }
    std::vector<uint8_t> out(n);
    int slot = 0;
    for (size_t i = n; i-- > 0;) {
        out[i] = codes[i * kBeam + slot];
        slot = parents[i * kBeam + slot];
    }
    return out;
}

void put32(uint8_t* p, int32_t v) {
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
}

}  // namespace

std::vector<uint8_t> encodeBgm(const std::vector<int16_t>& pcm, int sampleRate) {
    std::vector<int16_t> samples = pcm;
    if (samples.size() % 2) samples.push_back(0);
    const std::vector<uint8_t> codes = encodeCodes(samples);

    std::vector<uint8_t> file(BGM_HEADER_SIZE + samples.size() / 2, 0);
    std::memcpy(file.data(), BGM_MAGIC, sizeof(BGM_MAGIC));  // ten characters and a zero
    file[11] = 0;                                            // padding
    put32(&file[12], 1);                                     // 4-bit ADPCM
    put32(&file[16], sampleRate);
    // 20..55 reserved, zero.
    for (size_t i = 0; i < codes.size(); i += 2)
        file[BGM_HEADER_SIZE + i / 2] = uint8_t(codes[i] | (codes[i + 1] << 4));
    return file;
}

std::vector<int16_t> decodeBgmData(const uint8_t* data, size_t size) {
    std::vector<int16_t> out;
    out.reserve(size * 2);
    BgmDecoderState st;
    for (size_t i = 0; i < size; ++i) {
        out.push_back(bgmDecodeCode(st, data[i] & 15));
        out.push_back(bgmDecodeCode(st, data[i] >> 4));
    }
    return out;
}

double snrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded) {
    double sig = 0, noise = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        const double r = reference[i];
        const double d = i < decoded.size() ? decoded[i] : 0.0;
        sig += r * r;
        noise += (r - d) * (r - d);
    }
    if (noise <= 0) return 200.0;
    return 10.0 * std::log10(sig / noise);
}

}  // namespace assetgen
