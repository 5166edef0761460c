// Shared set-up of the level-data and spine tests: a headless platform on a
// fresh game folder and memory stick, module state reset, a trace file, and
// helpers to write maps, images and files and to read the trace back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "level/level_world.h"
#include "platform/kit.h"
#include "platform/platform_internal.h"
#include "platform/run_options.h"
#include "platform/trace.h"
#include "play/enemies.h"
#include "play/hud.h"
#include "play/lander.h"
#include "play/particles.h"
#include "play/play_frame.h"
#include "play/resources.h"
#include "shell/menu.h"
#include "shell/pause_menu.h"
#include "shell/progression.h"
#include "shell/screenshot.h"
#include "shell/shell_state.h"

namespace spine {

namespace fs = std::filesystem;

inline std::string readWholeFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The value of a top-level field of a JSON line, as text (strings unquoted).
inline std::string jsonField(const std::string& line, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    size_t p = line.find(k);
    if (p == std::string::npos) return "";
    p += k.size();
    if (line[p] == '"') {
        std::string out;
        for (size_t i = p + 1; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                ++i;
                out += line[i] == 'n' ? '\n' : line[i];
            } else {
                out += line[i];
            }
        }
        return out;
    }
    const size_t e = line.find_first_of(",}", p);
    return line.substr(p, e - p);
}

inline std::vector<std::string> eventsOf(const std::vector<std::string>& lines, const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (jsonField(l, "event") == kind) out.push_back(l);
    return out;
}

class SpineFixture : public ::testing::Test {
protected:
    fs::path root, gameDir, msRoot, tracePath;
    Image landerImage;  // holds the lander angle

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tuk_spine_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        gameDir = root / "game";
        msRoot = root / "ms0";
        tracePath = root / "trace.jsonl";
        fs::create_directories(gameDir);
        fs::create_directories(msRoot / "PICTURE");

        world = LevelWorld{};
        lander = Lander{};
        play = PlayState{};
        enemies = EnemyState{};
        hud = HudState{};
        progression = Progression{};
        menu = MenuState{};
        shell = ShellState{};
        pauseMenu = PauseMenuState{};
        res = Resources{};
        screenshots = ScreenshotState{};
        padKeys = PadKeys{};
        landerImage = Image{};
        res.lander = &landerImage;

        script({});
        gfxResetState();
        gfxInit();
        textCursorX = textCursorY = 0;
        traceOpen(tracePath.string());
    }

    void TearDown() override {
        traceClose();
        // The level images belong to the loader; free them before the next test.
        for (Image* img : {world.tileSet, world.backDrop, world.spikeimg})
            if (img) gfxDeleteImage(img);
        world.tileSet = world.backDrop = world.spikeimg = nullptr;
        res.lander = nullptr;
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Controller samples for the modal screens; the quit request is raised
    // when they run out.
    void script(const std::vector<uint32_t>& samples) {
        platformConfigureForTests(gameDir.string(), msRoot.string(), samples);
        padKeys.held = padKeys.pressed = 0;
        padKeys.repeatCounter = 0;
    }

    void writeFile(const std::string& rel, const std::string& content) {
        const fs::path p = gameDir / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    std::string readFile(const std::string& rel) const { return readWholeFile(gameDir / rel); }

    // An RGB picture (no alpha channel, so key colours apply) filled with one
    // colour, with an optional different top-left pixel.
    void writeImage(const std::string& rel, int w, int h, uint32_t fill, uint32_t corner) {
        const fs::path p = gameDir / rel;
        fs::create_directories(p.parent_path());
        std::vector<uint32_t> px(size_t(w) * h, fill);
        px[0] = corner;
        ASSERT_TRUE(writePng(p.string(), px.data(), w, h, w, 0));
    }

    // The three level images a map names.
    void writeLevelImages(const std::string& tiles, const std::string& back, const std::string& enemy) {
        writeImage("data/tiles/" + tiles + ".png", 256, 32, RGBA(90, 90, 90), 0xFFFFFF00);
        writeImage("data/backgrounds/" + back + ".png", 480, 272, RGBA(10, 10, 40), 0xFFFFFF00);
        writeImage("data/sprites/enemies/" + enemy + ".png", 21, 15, RGBA(250, 120, 0), 0xFFFFFF00);
    }

    // A map file: header lines then rows of codes ("0 0 9 ..."), CR LF ends
    // as the editor writes them.
    static std::string mapText(const std::string& header, const std::vector<std::string>& rows) {
        std::string s = header;
        for (const auto& r : rows) s += r + " \r\n";
        return s;
    }

    static std::string header(int w, int h, const std::string& title = "Cave",
                              const std::string& gravity = "0.0100", const std::string& tail =
                                  "1 6\r\n30 40\r\n") {
        return std::to_string(w) + " " + std::to_string(h) + "\r\n" + gravity + "\r\n" + title +
               "\r\nt_x\r\nb_x\r\ne_x\r\n" + tail;
    }

    // A w x h grid of zeros with the given cells set.
    static std::vector<std::string> grid(int w, int h, std::vector<std::tuple<int, int, int>> cells) {
        std::vector<std::vector<int>> g(size_t(h), std::vector<int>(size_t(w), 0));
        for (auto [x, y, code] : cells) g[size_t(y)][size_t(x)] = code;
        std::vector<std::string> rows;
        for (const auto& r : g) {
            std::string line;
            for (size_t i = 0; i < r.size(); ++i) line += (i ? " " : "") + std::to_string(r[i]);
            rows.push_back(line);
        }
        return rows;
    }

    std::vector<std::string> traceLines() {
        traceClose();
        std::vector<std::string> lines;
        std::ifstream in(tracePath);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

}  // namespace spine
