// The window (SDL's dummy video driver): losing focus stops the passes, and a
// notice is drawn in the window but never into the framebuffer or --png-at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/desktop/window.h"
#include "platform/system/trace.h"
#include "run_program.h"
#include "temp_dir.h"
#include "platform/system/run_options.h"
#include "shell/screenshot.h"

namespace {
namespace fs = std::filesystem;

Uint32 SDLCALL pushQuit(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platformConfigureForTests("/nonexistent", "/nonexistent", {});
        runOptionsMutable().headless = false;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
        windowInit();
        ASSERT_TRUE(windowOpen());
        gfxInit();
    }
    void TearDown() override {
        windowShutdown();
        SDL_Quit();
        sysQuitRequested = 0;
        runOptionsMutable().headless = true;
    }

    // Passes run (gfxSyncFrame calls) until the quit request, which an SDL
    // timer sends after `ms`.
    int passesBeforeQuit(int ms) {
        sysQuitRequested = 0;
        pacingReset();
        const SDL_TimerID t = SDL_AddTimer(Uint32(ms), pushQuit, nullptr);
        int passes = 0;
        while (!sysQuitRequested && passes < 1000) {
            gfxSyncFrame();
            ++passes;
        }
        SDL_RemoveTimer(t);
        return passes;
    }

    static void pushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
};
}  // namespace

TEST_F(WindowTest, FocusLossStopsThePasses) {
    // Focused: about 18 passes in 300 ms.
    EXPECT_GT(passesBeforeQuit(300), 5);

    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // The pass that sees the event is the last until focus returns.
    EXPECT_EQ(passesBeforeQuit(300), 1);
    EXPECT_TRUE(windowUnfocused());

    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_GT(passesBeforeQuit(300), 5);
    EXPECT_FALSE(windowUnfocused());

    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(passesBeforeQuit(300), 1);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_GT(passesBeforeQuit(300), 5);
}

TEST_F(WindowTest, NoticeIsDrawnInTheWindowOnly) {
    uint32_t* fb = gfxFramebuffer();
    std::fill(fb, fb + SCREEN_WIDTH * SCREEN_HEIGHT, RGBA(40, 90, 160));
    gfxEndDrawing();
    const std::vector<uint32_t> frame(gfxShownFrame(), gfxShownFrame() + SCREEN_WIDTH * SCREEN_HEIGHT);
    SDL_Renderer* r = windowRenderer();
    ASSERT_NE(r, nullptr);
    auto windowPixels = [&]() {
        windowPresent(gfxShownFrame());
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        std::vector<uint32_t> px(size_t(w) * h);
        // Read back what the last present drew (the software renderer keeps it).
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), w * 4);
        return px;
    };
    const auto before = windowPixels();
    sysShowNotice("Screenshot saved: Snapshot_0.png");
    const auto with = windowPixels();
    EXPECT_NE(before, with);
    EXPECT_EQ(std::vector<uint32_t>(gfxShownFrame(), gfxShownFrame() + SCREEN_WIDTH * SCREEN_HEIGHT), frame);
}

// A screenshot or a settings.ini that cannot be written says so in the
// window, with the reason.
TEST_F(WindowTest, FailedWritesShowANotice) {
    saveScreenshot();  // the memory stick folder does not exist
    EXPECT_TRUE(noticeVisible());
    EXPECT_EQ(noticeText(), std::string("Screenshot not saved: ") + std::strerror(ENOENT));

    runOptionsMutable().configDir = "/dev/null/tuk";  // no folder can be made there
    GameSettings off;
    off.effects = false;
    sysStoreGameSettings(off);
    EXPECT_EQ(noticeText(), "Settings not saved: /dev/null/tuk/settings.ini: " + std::string(std::strerror(ENOTDIR)));
    runOptionsMutable().configDir.clear();
}

// The real program in a window, scripted: a screenshot's notice at pass 5
// leaves the --png-at pictures of passes 6 and 30 identical to a run without it.
TEST(NoticeRun, PngAtIsTheSameWithAndWithoutANotice) {
    const support::TempDir root("tuk_notice");
    fs::create_directories(root / "ms0/PICTURE");
    auto run = [&](const std::string& name, const std::string& script) {
        support::writeFile(root / (name + ".txt"), script);
        return support::runGame({"--seed", "1", "--skip-intro", "--game-dir", TUK_GAMEDIR, "--ms-root",
                                 root.file("ms0"), "--input", root.file(name + ".txt"), "--png-at",
                                 "6=" + root.file(name + "_6.png"), "--png-at", "30=" + root.file(name + "_30.png")},
                                {.timeLimit = std::chrono::seconds(120)});
    };
    const support::ProgramResult plain = run("plain", "- x40\n");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const support::ProgramResult notice = run("notice", "- x4\nTRIANGLE\n- x35\n");
    ASSERT_EQ(notice.status, 0) << notice.err;
    const std::string said = notice.out + notice.err;
    EXPECT_NE(said.find("Screenshot saved:"), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(root / "ms0/PICTURE/Snapshot_0.png"));
    auto bytes = [&](const std::string& f) { return support::readFile(root / f); };
    for (const char* pass : {"_6.png", "_30.png"}) {
        const std::string a = bytes(std::string("plain") + pass), b = bytes(std::string("notice") + pass);
        EXPECT_FALSE(a.empty()) << pass;
        EXPECT_EQ(a, b) << pass;
    }
}
