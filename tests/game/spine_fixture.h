// Shared set-up of the level-data and spine tests: a headless platform on a
// fresh game folder and memory stick, module state reset, a trace file, and
// helpers to write maps, images and files and to read the trace back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "level/level_world.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "platform/system/trace.h"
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

#include "game_state.h"
#include "temp_dir.h"
#include "trace_reader.h"

namespace spine {

namespace fs = std::filesystem;

class SpineFixture : public ::testing::Test {
protected:
    support::TempDir temp{"tuk_spine"};
    fs::path root = temp.path(), gameDir, msRoot, tracePath;
    Image landerImage;  // holds the lander angle

    void SetUp() override {
        gameDir = root / "game";
        msRoot = root / "ms0";
        tracePath = root / "trace.jsonl";
        fs::create_directories(gameDir);
        fs::create_directories(msRoot / "PICTURE");

        support::resetGameState();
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
    }

    // Controller samples for the modal screens; the quit request is raised
    // when they run out.
    void script(const std::vector<uint32_t>& samples) {
        platformConfigureForTests(gameDir.string(), msRoot.string(),
                                  std::vector<PadSample>(samples.begin(), samples.end()));
        padKeys.held = padKeys.pressed = 0;
        padKeys.repeatCounter = 0;
    }

    void writeFile(const std::string& rel, const std::string& content) {
        support::writeFile(gameDir / rel, content);
    }

    std::string readFile(const std::string& rel) const { return support::readFile(gameDir / rel); }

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
    void writeLevelImages(const std::string& tiles, const std::string& back,
                          const std::string& enemy) {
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
                              const std::string& gravity = "0.0100",
                              const std::string& tail = "1 6\r\n30 40\r\n") {
        return std::to_string(w) + " " + std::to_string(h) + "\r\n" + gravity + "\r\n" + title +
               "\r\nt_x\r\nb_x\r\ne_x\r\n" + tail;
    }

    // A w x h grid of zeros with the given cells set.
    static std::vector<std::string> grid(int w, int h,
                                         std::vector<std::tuple<int, int, int>> cells) {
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
        return support::readTraceFile(tracePath);
    }
};

}  // namespace spine
