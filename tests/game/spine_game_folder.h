// A small but complete game folder: every file start-up reads, with tiny
// pictures and sounds. Lets the start-up tests run without the generated one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "temp_dir.h"

namespace spine {

namespace fsys = std::filesystem;

// Writes a solid w x h PNG filled with one colour, creating its folders first. A failed write
// records a fatal test failure naming the path and returns from this helper.
inline void putPng(const fsys::path& p, int w, int h, uint32_t colour) {
    fsys::create_directories(p.parent_path());
    std::vector<uint32_t> px(size_t(w) * h, colour);
    ASSERT_TRUE(writePng(p.string(), px.data(), w, h, w, 0)) << p;
}

// Encodes v as four little-endian bytes, as the WAV and BGM headers need. For example, 22050
// (0x5622) becomes 0x22, 0x56, 0, 0.
inline std::string le32(uint32_t v) {
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                       char(v >> 24)};
}

// 16-bit mono PCM at 22050 Hz.
inline std::string tinyWav() {
    std::string data;
    // 200 samples of a square wave: 10 samples at +3000, then 10 at -3000. Each sample is stored
    // low byte first.
    for (int i = 0; i < 200; ++i) {
        const int16_t v = int16_t((i % 20 < 10) ? 3000 : -3000);
        data += char(v & 0xFF);
        data += char((v >> 8) & 0xFF);
    }
    // The 16-byte fmt body: format 1 (PCM), one channel, 22050 Hz, a byte rate of 44100 (22050 x 2
    // bytes), a block of 2 bytes, and 16 bits per sample.
    std::string fmt =
        le32(16) + std::string{1, 0, 1, 0} + le32(22050) + le32(44100) + std::string{2, 0, 16, 0};
    // The RIFF size counts everything after its own field: 4 ("WAVE") + 8 + 16 (fmt) + 8 + 400
    // (data) = 436.
    return "RIFF" + le32(uint32_t(4 + 8 + fmt.size() + 8 + data.size())) + "WAVE" + "fmt " + fmt +
           "data" + le32(uint32_t(data.size())) + data;
}

inline std::string tinyBgm() {
    // A 56-byte header: the 10-character magic, two zero bytes, then 1 and 44100 as 32-bit values,
    // then 36 zero bytes.
    std::string h =
        std::string("OSLBGM v01") + '\0' + '\0' + le32(1) + le32(44100) + std::string(36, '\0');
    std::string data;
    // 400 arbitrary bytes after the header.
    for (int i = 0; i < 400; ++i) data += char((i * 37) & 0xFF);
    return h + data;
}

// The start-up level: entry at (2, 2), one key, one enemy.
inline std::string startLevelMap(const std::string& title) {
    std::string s =
        "16 12\r\n0.0100\r\n" + title + "\r\nt_cave\r\nb_cave\r\ne_rock\r\n1 6\r\n0 0\r\n";
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Every border cell is code 1, so the grid is closed on all four sides.
            int code = (x == 0 || y == 0 || x == 15 || y == 11) ? 1 : 0;
            if (x == 2 && y == 2) code = 4;
            if (x == 8 && y == 5) code = 9;
            if (x == 12 && y == 8) code = 6;
            s += std::to_string(code) + " ";
        }
        s += "\r\n";
    }
    return s;
}

inline void writeMinimalGameFolder(const fsys::path& dir) {
    const uint32_t grey = RGBA(120, 120, 120);
    putPng(dir / "data/tiles/t_cave.png", 256, 32, grey);
    putPng(dir / "data/backgrounds/b_cave.png", 480, 272, RGBA(20, 20, 60));
    putPng(dir / "data/sprites/enemies/e_rock.png", 24, 24, RGBA(200, 100, 0));
    const char* images[] = {
        "data/menu/singlep.png",      "data/menu/multip.png",
        "data/menu/loadmap.png",      "data/menu/options.png",
        "data/menu/exit.png",         "data/sprites/cave_img.png",
        "data/menu/star.png",         "data/menu/menu_background.png",
        "data/menu/pause_sg.png",     "data/menu/pause_lg.png",
        "data/menu/pause_mp.png",     "data/menu/pause_lm.png",
        "data/menu/pause_back.png",   "data/menu/namer1.png",
        "data/menu/namer2.png",       "data/menu/menu_options.png",
        "data/sprites/healthBar.png", "data/sprites/enemies/spike.png",
        "data/sprites/lander.png",    "data/sprites/lander1.png",
        "data/sprites/lander2.png",   "data/sprites/lander3.png",
        "data/sprites/vaziziv.png",   "data/sprites/explosion.png",
    };
    // Every listed picture is first written as 28 x 28. The explosion is listed too, so the next
    // line must come after this loop to replace it with its 256 x 256 sheet.
    for (const char* img : images) putPng(dir / img, 28, 28, grey);
    putPng(dir / "data/sprites/explosion.png", 256, 256, RGBA(255, 160, 0));
    const char* sounds[] = {"thrusting.wav",
                            "ckeys.wav",
                            "boom.wav",
                            "menu1.wav",
                            "menu2.wav",
                            "genesis/snd_empty.wav",
                            "genesis/snd_dcount.wav"};
    for (const char* s : sounds) support::writeFile(dir / "data/sounds" / s, tinyWav());
    support::writeFile(dir / "data/sounds/hatred.bgm", tinyBgm());
    // The configuration asks for 3 maps.
    support::writeFile(dir / "gam.cfg", "Maps=3\nDebug=0\n");
    // The same grid is written under two paths, told apart only by the title.
    support::writeFile(dir / "data/maps/tuk_story/level_1.map", startLevelMap("Start"));
    support::writeFile(dir / "data/maps/level_1.map", startLevelMap("Fallback"));
    for (const char* logo : {"zenthra", "pacBonus", "gravBonus", "end", "credits"})
        putPng(dir / "logo" / (std::string(logo) + ".png"), 480, 272, RGBA(255, 255, 255));
    // The saves folder exists but holds no slots.
    fsys::create_directories(dir / "data/saves");
}

}  // namespace spine
