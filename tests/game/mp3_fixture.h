// MP3 fixtures for the audio tests: a test signal written as a WAV, encoded
// with Debian's lame at test time and decoded by mpg123 as the reference.
// Both tools come from scripts/install-deps.sh.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio_fixture.h"

namespace audiotest {

inline std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

inline bool haveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

struct Mp3Fixture {
    std::string mp3;
    std::vector<int16_t> reference;  // mpg123's output, interleaved, native rate
    int rate = 0;
    int channels = 0;
};

// A 1.5 s test signal: a rising sweep, and on the right side of a stereo file
// a steady 440 Hz tone, so swapped or merged sides show.
inline std::vector<int> testSignal(int rate, int channels, double seconds = 1.5) {
    const int n = int(rate * seconds);
    std::vector<int> s;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double f = 200 + 1800 * t / seconds;
        phase += 2 * M_PI * f / rate;
        s.push_back(int(12000 * std::sin(phase)));
        if (channels == 2) s.push_back(int(9000 * std::sin(2 * M_PI * 440 * t)));
    }
    return s;
}

inline std::vector<int> tone(int rate, double freq, double seconds) {
    std::vector<int> s;
    for (int i = 0; i < int(rate * seconds); ++i)
        s.push_back(int(12000 * std::sin(2 * M_PI * freq * i / rate)));
    return s;
}

// Encodes samples with lame (no info tag, so both decoders start at the same
// frame) and decodes the result with mpg123.
inline Mp3Fixture encode(const std::string& name, int rate, int channels,
                         const std::vector<int>& samples) {
    Mp3Fixture fx;
    fx.rate = rate;
    fx.channels = channels;
    // CTest runs tests as parallel processes sharing one temporary folder:
    // the process id keeps one test's fixture files from being rewritten
    // under another that is reading them.
    const std::string stem =
        ::testing::TempDir() + "mp3fx_" + std::to_string(::getpid()) + "_" + name;
    const std::string wav = stem + ".wav";
    fx.mp3 = stem + ".mp3";
    const std::string raw = stem + ".raw";
    {
        const auto bytes = makeWav(uint32_t(rate), channels, 16, samples);
        std::ofstream(wav, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    char khz[32];
    std::snprintf(khz, sizeof khz, "%g", rate / 1000.0);
    const std::string lame = std::string("lame --quiet -t --noreplaygain -b ") +
                             (rate >= 32000 ? "128" : "64") + " -m " + (channels == 1 ? "m" : "s") +
                             " --resample " + khz + " '" + wav + "' '" + fx.mp3 + "'";
    EXPECT_EQ(std::system(lame.c_str()), 0) << lame;
    const std::string mpg = "mpg123 -q --no-gapless -s '" + fx.mp3 + "' > '" + raw + "'";
    EXPECT_EQ(std::system(mpg.c_str()), 0) << mpg;
    const auto bytes = readAll(raw);
    fx.reference.resize(bytes.size() / 2);
    std::memcpy(fx.reference.data(), bytes.data(), fx.reference.size() * 2);
    return fx;
}

}  // namespace audiotest
