// Shared fixture of the shell screen tests: a headless platform on a fresh
// game folder and memory stick, every module's state reset, a trace file, and
// helpers for images, files and pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "level/level_world.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "platform/system/trace.h"
#include "play/lander.h"
#include "play/play_frame.h"
#include "play/resources.h"
#include "shell/file_browser.h"
#include "shell/menu.h"
#include "shell/pause_menu.h"
#include "shell/progression.h"
#include "shell/shell_state.h"

#include "frame_pixels.h"
#include "game_state.h"
#include "images.h"
#include "temp_dir.h"
#include "trace_reader.h"

namespace screens {

namespace fs = std::filesystem;

// A 1x1 opaque PNG, enough for the level images a map names.
inline const uint8_t kTinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
    0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

using support::blue;
using support::green;
using support::pixelAt;
using support::red;

// Brightest red channel inside a rectangle: shows the alpha a white item or
// text was drawn with on black.
inline unsigned brightestRed(int x0, int y0, int x1, int y1) {
    unsigned best = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) best = std::max(best, unsigned(red(pixelAt(x, y))));
    return best;
}

// Sounds stay registered with the mixer, so they live for the whole run.
inline Sound* testSound(const std::string& name) {
    static std::map<std::string, std::unique_ptr<Sound>> sounds;
    auto& s = sounds[name];
    if (!s) {
        s = std::make_unique<Sound>();
        sndSetName(s.get(), name);
    }
    return s.get();
}

class ScreenFixture : public ::testing::Test {
protected:
    support::TempDir temp{"tuk_screens"};
    fs::path root = temp.path(), gameDir, msRoot, tracePath;
    std::vector<std::unique_ptr<Image>> ownedImages;

    void SetUp() override {
        gameDir = root / "game";
        msRoot = root / "ms0";
        tracePath = root / "trace.jsonl";
        fs::create_directories(gameDir);
        fs::create_directories(msRoot / "MUSIC");

        support::resetGameState();

        script({});
        gfxInit();
        textSetBackground(0);
        textSetColor(0xFFFFFFFFu);
        textCursorX = textCursorY = 0;
        traceOpen(tracePath.string());
    }

    void TearDown() override { traceClose(); }

    // Controller samples (held buttons) for the modal screens; the quit
    // request is raised when they run out.
    void script(const std::vector<uint32_t>& samples) {
        scriptTyped(std::vector<PadSample>(samples.begin(), samples.end()));
    }
    // The same with the text typed with each sample.
    void scriptTyped(const std::vector<PadSample>& samples) {
        platformConfigureForTests(gameDir.string(), msRoot.string(), samples);
        padKeys.held = 0;
        padKeys.repeatCounter = 0;
    }

    // A frame of the non-modal screens: the pressed set as the main loop
    // would have sampled it.
    static void press(uint32_t buttons) { padKeys.pressed = buttons; }

    // A one-colour picture the fixture keeps for the whole test.
    Image* solidImage(int w, int h, uint32_t color) {
        ownedImages.push_back(std::make_unique<Image>(support::makeImage(w, h, color)));
        return ownedImages.back().get();
    }

    void writeFile(const std::string& rel, const std::string& content) {
        support::writeFile(gameDir / rel, content);
    }

    void writeBytes(const fs::path& p, const uint8_t* data, size_t n) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), std::streamsize(n));
    }

    bool fileExists(const std::string& rel) const { return fs::exists(gameDir / rel); }

    std::string readFile(const std::string& rel) const { return support::readFile(gameDir / rel); }

    // A tiny map named by its title, with the images it needs.
    void writeMap(const std::string& rel, const std::string& title) {
        writeFile(rel, "10 10\n0.0100\n" + title + "\nt_test\nb_test\ne_test\n1 6\n0 0\n" + grid());
        writeBytes(gameDir / "data/tiles/t_test.png", kTinyPng, sizeof kTinyPng);
        writeBytes(gameDir / "data/backgrounds/b_test.png", kTinyPng, sizeof kTinyPng);
        writeBytes(gameDir / "data/sprites/enemies/e_test.png", kTinyPng, sizeof kTinyPng);
    }

    // The trace so far (closes it; call once, at the end of a test).
    std::vector<std::string> traceLines() {
        traceClose();
        return support::readTraceFile(tracePath);
    }

    static bool anyContains(const std::vector<std::string>& lines, const std::string& needle) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(needle) != std::string::npos;
        });
    }

private:
    static std::string grid() {
        std::string g;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) g += (x == 1 && y == 1) ? "4 " : "0 ";
            g += "\n";
        }
        return g;
    }
};

}  // namespace screens
