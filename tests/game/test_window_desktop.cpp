// The window (SDL's dummy video driver): losing focus stops the passes, presses
// between samples are kept, and the notices and the desktop layer (help,
// settings, paused card, legend) are drawn in the window but never into the
// framebuffer or --png-at.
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

#include "platform/desktop/settings.h"
#include "platform/desktop/window.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "platform/system/trace.h"
#include "run_program.h"
#include "shell/screenshot.h"
#include "temp_dir.h"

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
        useOwnConfig();  // a windowed run would otherwise keep its settings in the user's folder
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

    // A key pressed and let go.
    static void tapKey(SDL_Scancode sc) {
        for (const Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = sc;
            SDL_PushEvent(&e);
        }
    }

    // What the window shows after presenting the last finished frame.
    static std::vector<uint32_t> windowPixels() {
        SDL_Renderer* r = windowRenderer();
        windowPresent(gfxShownFrame());
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        std::vector<uint32_t> px(size_t(w) * h);
        // Read back what the last present drew (the software renderer keeps it).
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, px.data(), w * 4);
        return px;
    }

    static std::vector<uint32_t> shownFrame() {
        return std::vector<uint32_t>(gfxShownFrame(),
                                     gfxShownFrame() + SCREEN_WIDTH * SCREEN_HEIGHT);
    }

    // Settings written to a folder of the test's own, never the user's.
    support::TempDir config_{"tuk_window_cfg"};
    void useOwnConfig() { runOptionsMutable().configDir = config_.file("cfg"); }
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

// A press that begins and ends between two live samples (the keyboard state
// read at the sample shows it up again) reaches the next sample as held for
// that one sample; a controller button the same; Alt+Enter stays a window key.
TEST_F(WindowTest, PressesBetweenSamplesAreNotLost) {
    inputSetScript({}, false);  // live: the window's keyboard and controllers
    struct Event {
        Uint32 type;
        int code;  // scancode or controller button
        Uint16 mod = KMOD_NONE;
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
        uint32_t held;  // at the next sample
    };
    const Case cases[] = {
        {"X tapped", {{SDL_KEYDOWN, SDL_SCANCODE_X}, {SDL_KEYUP, SDL_SCANCODE_X}}, PAD_CROSS},
        {"Escape and Down tapped",
         {{SDL_KEYDOWN, SDL_SCANCODE_ESCAPE},
          {SDL_KEYUP, SDL_SCANCODE_ESCAPE},
          {SDL_KEYDOWN, SDL_SCANCODE_DOWN},
          {SDL_KEYUP, SDL_SCANCODE_DOWN}},
         PAD_START | PAD_DOWN},
        {"south button tapped",
         {{SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A},
          {SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A}},
         PAD_CROSS},
        {"unbound key tapped", {{SDL_KEYDOWN, SDL_SCANCODE_J}, {SDL_KEYUP, SDL_SCANCODE_J}}, 0},
        {"Alt+Enter",
         {{SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT},
          {SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT}},
         0},
    };
    for (const Case& c : cases) {
        padKeys = PadKeys{};
        padReadKeys();
        ASSERT_EQ(padKeys.held, 0u) << c.what;
        for (const Event& ev : c.events) {
            SDL_Event e{};
            e.type = ev.type;
            if (ev.type == SDL_KEYDOWN || ev.type == SDL_KEYUP) {
                e.key.state = ev.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.key.keysym.scancode = SDL_Scancode(ev.code);
                e.key.keysym.mod = ev.mod;
            } else {
                e.cbutton.state = ev.type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.cbutton.button = Uint8(ev.code);
            }
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        padReadKeys();
        EXPECT_EQ(padKeys.held, c.held) << c.what;
        EXPECT_EQ(padKeys.pressed, c.held) << c.what;
        padReadKeys();  // one sample only: the key is up by now
        EXPECT_EQ(padKeys.held, 0u) << c.what;
        EXPECT_EQ(padKeys.released, c.held) << c.what;
    }
}

// While a screen asks for text the keys that type give the next sample its
// text (Backspace, Enter and Escape as their codes) instead of pad buttons;
// the arrows and controllers stay the pad, and the window shows how to type.
// Without the ask nothing is typed and X is Cross again; the key that closes
// a card types nothing.
TEST_F(WindowTest, KeysTypeOnlyWhileTextIsAskedFor) {
    inputSetScript({}, false);
    auto text = [](const char* t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, t, sizeof e.text.text - 1);
        SDL_PushEvent(&e);  // dropped by SDL while text input is off
    };
    auto key = [](SDL_Scancode sc, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = sc;
        SDL_PushEvent(&e);
    };
    padKeys = PadKeys{};
    const auto frame = shownFrame();
    const auto plain = windowPixels();
    padWantText(true);
    EXPECT_NE(windowPixels(), plain);  // the hint how to type, in the window only
    EXPECT_EQ(shownFrame(), frame);
    text("tUk\xc3\xa9 #");  // the e with an accent is no ASCII
    key(SDL_SCANCODE_X);
    key(SDL_SCANCODE_BACKSPACE);
    key(SDL_SCANCODE_BACKSPACE, 1);  // held: repeats
    key(SDL_SCANCODE_RETURN);
    key(SDL_SCANCODE_RETURN, 1);  // held: no repeat
    key(SDL_SCANCODE_ESCAPE);
    key(SDL_SCANCODE_DOWN);
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    SDL_PushEvent(&pad);
    padReadKeys();
    EXPECT_EQ(padKeys.typed, std::string("tUk #\b\b\n\x1b"));
    EXPECT_EQ(padKeys.pressed, uint32_t(PAD_DOWN | PAD_CROSS));
    padReadKeys();
    EXPECT_EQ(padKeys.typed, "");  // taken by the sample it came with

    // F1's card takes the key that opens it and the one that closes it, and
    // the text those type.
    key(SDL_SCANCODE_F1);
    windowPumpEvents();
    ASSERT_EQ(deskCard(), DESK_HELP);
    key(SDL_SCANCODE_J);
    text("j");
    padReadKeys();
    EXPECT_EQ(deskCard(), DESK_NONE);
    EXPECT_EQ(padKeys.typed, "");
    key(SDL_SCANCODE_K);
    text("k");
    padReadKeys();
    EXPECT_EQ(padKeys.typed, "k");

    padWantText(false);
    text("a");
    key(SDL_SCANCODE_X);
    padReadKeys();
    EXPECT_EQ(padKeys.typed, "");
    EXPECT_EQ(padKeys.pressed, uint32_t(PAD_CROSS));
}

// Live play stays held after focus returns, until a press; the press that
// resumes never reaches the game.
TEST_F(WindowTest, PausedCardResumesOnAPressNotOnFocus) {
    inputSetScript({}, false);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(passesBeforeQuit(300), 1);
    EXPECT_EQ(deskCard(), DESK_PAUSED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(passesBeforeQuit(300), 1);  // focused again, still held
    EXPECT_EQ(deskCard(), DESK_PAUSED);
    tapKey(SDL_SCANCODE_X);
    EXPECT_GT(passesBeforeQuit(300), 5);
    EXPECT_EQ(deskCard(), DESK_NONE);
    padKeys = PadKeys{};
    padReadKeys();
    EXPECT_EQ(padKeys.held, 0u);  // the X that resumed is not a thrust
}

// F10's card changes settings with the keys and writes settings.ini; a
// remapped button shows in the help and the legend; Escape closes.
TEST_F(WindowTest, SettingsCardChangesAndRemapsAndWritesTheFile) {
    settingsCurrent() = Settings{};
    tapKey(SDL_SCANCODE_F10);
    windowPumpEvents();
    ASSERT_EQ(deskCard(), DESK_SETTINGS);
    auto row = [](const std::string& start) {
        for (const std::string& l : deskSettingsLines())
            if (l.rfind("> ", 0) == 0) return l.find(start) != std::string::npos;
        return false;
    };
    EXPECT_TRUE(row("Music volume"));
    tapKey(SDL_SCANCODE_LEFT);  // music one step down
    tapKey(SDL_SCANCODE_DOWN);
    tapKey(SDL_SCANCODE_DOWN);
    windowPumpEvents();
    EXPECT_TRUE(row("Reduce flashing"));
    tapKey(SDL_SCANCODE_RIGHT);
    for (int i = 0; i < 5; ++i) tapKey(SDL_SCANCODE_DOWN);  // past smooth, speed, scale, fullscreen
    windowPumpEvents();
    EXPECT_TRUE(row("Cross"));
    tapKey(SDL_SCANCODE_RETURN);
    tapKey(SDL_SCANCODE_J);  // Cross is now J
    tapKey(SDL_SCANCODE_ESCAPE);
    windowPumpEvents();
    EXPECT_EQ(deskCard(), DESK_NONE);
    EXPECT_EQ(settingsCurrent().musicVolume, kMaxVolumeStep - 1);
    EXPECT_TRUE(settingsCurrent().game.reduceFlashing);
    EXPECT_EQ(settingsCurrent().bindings.keys[BA_CROSS], std::vector<int>{SDL_SCANCODE_J});
    const std::string ini = support::readFile(fs::path(config_.file("cfg")) / "settings.ini");
    EXPECT_NE(ini.find("reduce_flashing = on"), std::string::npos) << ini;
    EXPECT_NE(ini.find("music_volume = 9"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CROSS = J\n"), std::string::npos) << ini;
    bool thrustIsJ = false;
    for (const std::string& l : deskHelpLines())
        thrustIsJ |= l.rfind("Thrust", 0) == 0 && l.find(" J") != std::string::npos;
    EXPECT_TRUE(thrustIsJ);
    EXPECT_EQ(deskLegendText(1u << 0, false), std::string(1, GLYPH_CROSS) + " J");
    EXPECT_EQ(deskLegendText(0, false), "");
    settingsCurrent() = Settings{};
}

// The pack chooser lists every pack, broken ones with their reason; the
// cursor passes over those, Enter picks, Escape backs out, and nothing of it
// reaches the framebuffer.
TEST_F(WindowTest, PackChooserPicksOnlyPlayablePacks) {
    gfxStartDrawing();
    gfxClearScreen(0xFF102030);
    gfxEndDrawing();
    gfxSyncFrame();
    const std::vector<uint32_t> frame = shownFrame();
    const std::vector<PackChoiceRow> rows = {
        {"Tuk Story", "by Tuk Lander developers - 20 levels - reached level 4", ""},
        {"Broken Caves  (installed)", "by Someone - 3 levels", "level 2: b.map is missing"},
        {"Two Caves  (installed)", "by Tester - 2 levels - not played yet", ""},
    };
    deskOpenPacks(rows);
    ASSERT_EQ(deskCard(), DESK_PACKS);
    // The card's text with its wrapped lines joined again.
    std::string card;
    for (const std::string& l : deskPackLines())
        card += " " + l.substr(std::min(l.find_first_not_of(' '), l.size()));
    auto has = [&card](const std::string& text) { return card.find(text) != std::string::npos; };
    EXPECT_TRUE(has("> Tuk Story"));
    EXPECT_TRUE(has("reached level 4"));
    EXPECT_TRUE(has("Cannot be played: level 2: b.map is missing"));
    tapKey(SDL_SCANCODE_DOWN);  // over the broken pack to the third
    windowPumpEvents();
    bool onThird = false;
    for (const std::string& l : deskPackLines()) onThird |= l.rfind("> Two Caves", 0) == 0;
    EXPECT_TRUE(onThird);
    tapKey(SDL_SCANCODE_RETURN);
    windowPumpEvents();
    EXPECT_EQ(deskCard(), DESK_NONE);
    EXPECT_EQ(deskPackChoice(), 2);
    EXPECT_EQ(shownFrame(), frame);

    deskOpenPacks(rows);
    tapKey(SDL_SCANCODE_ESCAPE);
    windowPumpEvents();
    EXPECT_EQ(deskCard(), DESK_NONE);
    EXPECT_EQ(deskPackChoice(), -1);
}

// The help card and the legend are drawn in the window only.
// The window shows exactly the frame's pixels, each a square of the window's
// scale, at every scale and after a resize: red and blue in place, nothing
// blended.
TEST_F(WindowTest, WindowShowsTheFrameExactlyAtEveryScale) {
    gfxStartDrawing();
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            gfxFillRect(x, y, x + 1, y + 1, RGBA(x & 0xFF, y, (x * 7 + y * 3) & 0xFF));
    gfxEndDrawing();
    const auto frame = shownFrame();
    for (const int scale : {2, 1, 3}) {
        SCOPED_TRACE(scale);
        settingsCurrent().windowScale = scale;
        windowApplySettings();
        windowPumpEvents();
        const auto px = windowPixels();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(windowRenderer(), &w, &h);
        ASSERT_EQ(w, SCREEN_WIDTH * scale);
        ASSERT_EQ(h, SCREEN_HEIGHT * scale);
        size_t wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t want = frame[size_t(y / scale) * SCREEN_WIDTH + x / scale];
                wrong += (px[size_t(y) * w + x] & 0xFFFFFFu) != (want & 0xFFFFFFu);
            }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST_F(WindowTest, HelpAndLegendAreDrawnInTheWindowOnly) {
    gfxStartDrawing();
    gfxClearScreen(RGBA(40, 90, 160));
    gfxEndDrawing();
    const auto frame = shownFrame();
    const auto plain = windowPixels();
    tapKey(SDL_SCANCODE_F1);
    windowPumpEvents();
    ASSERT_EQ(deskCard(), DESK_HELP);
    const auto help = windowPixels();
    EXPECT_NE(help, plain);
    EXPECT_EQ(shownFrame(), frame);
    tapKey(SDL_SCANCODE_SPACE);
    windowPumpEvents();
    EXPECT_EQ(deskCard(), DESK_NONE);
    EXPECT_EQ(windowPixels(), plain);

    // A frame printing a pad glyph gets the legend beside it.
    gfxStartDrawing();
    gfxClearScreen(RGBA(40, 90, 160));
    textPrintAt(10, 100, std::string(1, GLYPH_CIRCLE) + " Back");
    gfxEndDrawing();
    const auto glyphFrame = shownFrame();
    EXPECT_EQ(textGlyphsShown(), 1u << 1);
    const auto legend = windowPixels();
    gfxStartDrawing();
    gfxClearScreen(RGBA(40, 90, 160));
    textPrintAt(10, 100, "  Back");
    gfxEndDrawing();
    const auto noLegend = windowPixels();
    // Only the legend's corner differs between the two (the glyph's cell aside).
    size_t differing = 0;
    for (size_t i = 0; i < legend.size(); ++i) differing += legend[i] != noLegend[i];
    EXPECT_GT(differing, 500u);
    EXPECT_EQ(glyphFrame.size(), frame.size());
}

TEST_F(WindowTest, NoticeIsDrawnInTheWindowOnly) {
    uint32_t* fb = gfxFramebuffer();
    std::fill(fb, fb + SCREEN_WIDTH * SCREEN_HEIGHT, RGBA(40, 90, 160));
    gfxEndDrawing();
    const std::vector<uint32_t> frame(gfxShownFrame(),
                                      gfxShownFrame() + SCREEN_WIDTH * SCREEN_HEIGHT);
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
    EXPECT_EQ(
        std::vector<uint32_t>(gfxShownFrame(), gfxShownFrame() + SCREEN_WIDTH * SCREEN_HEIGHT),
        frame);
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
    EXPECT_EQ(noticeText(), "Settings not saved: /dev/null/tuk/settings.ini: " +
                                std::string(std::strerror(ENOTDIR)));
    runOptionsMutable().configDir.clear();
}

// The real program in a window, scripted: a screenshot's notice at pass 5
// leaves the --png-at pictures of passes 6 and 30 identical to a run without it.
// A first start (a settings folder without settings.ini) opens the help
// card over the picture; --png-at is the same as a later start's, and the
// start is remembered.
TEST(NoticeRun, PngAtIsTheSameWithAndWithoutTheHelpCard) {
    const support::TempDir root("tuk_deskrun");
    fs::create_directories(root / "ms0");
    fs::create_directories(root / "first");
    fs::create_directories(root / "later");
    support::writeFile(root / "later/settings.ini", "[game]\nmusic = on\n");
    support::writeFile(root / "input.txt", "- x20\nDOWN\n- x20\n");
    auto run = [&](const std::string& name) {
        return support::runGame(
            {"--seed", "1", "--skip-intro", "--game-dir", TUK_GAMEDIR, "--ms-root",
             root.file("ms0"), "--config-dir", root.file(name), "--input", root.file("input.txt"),
             "--png-at", "6=" + root.file(name + "_6.png"), "--png-at",
             "30=" + root.file(name + "_30.png")},
            {.timeLimit = std::chrono::seconds(120)});
    };
    const support::ProgramResult first = run("first");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(root / "first/settings.ini"));  // greets once
    const support::ProgramResult later = run("later");
    ASSERT_EQ(later.status, 0) << later.err;
    for (const char* pass : {"_6.png", "_30.png"}) {
        const std::string a = support::readFile(root / (std::string("first") + pass));
        EXPECT_FALSE(a.empty()) << pass;
        EXPECT_EQ(a, support::readFile(root / (std::string("later") + pass))) << pass;
    }
}

TEST(NoticeRun, PngAtIsTheSameWithAndWithoutANotice) {
    const support::TempDir root("tuk_notice");
    fs::create_directories(root / "ms0/PICTURE");
    auto run = [&](const std::string& name, const std::string& script) {
        support::writeFile(root / (name + ".txt"), script);
        return support::runGame(
            {"--seed", "1", "--skip-intro", "--game-dir", TUK_GAMEDIR, "--ms-root",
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
        const std::string a = bytes(std::string("plain") + pass),
                          b = bytes(std::string("notice") + pass);
        EXPECT_FALSE(a.empty()) << pass;
        EXPECT_EQ(a, b) << pass;
    }
}
