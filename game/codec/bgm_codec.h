// The 4-bit ADPCM of .bgm files: IMA step table with an altered index table
// and an extra half step for code 7.
#pragma once
#include <cstdint>

struct BgmDecoderState {
    int32_t predictor = 0;
    int32_t index = 0;
};

extern const int32_t kBgmStepTable[89];
extern const int32_t kBgmIndexTable[8];

int16_t bgmDecodeCode(BgmDecoderState& st, unsigned code);

constexpr int BGM_HEADER_SIZE = 56;
constexpr char BGM_MAGIC[] = "OSLBGM v01";
