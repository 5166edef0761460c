// Run-wide services: start and end of the platform, the quit request, the
// exit, the random seed and the per-pass hooks of the command line.
#include <SDL.h>

#include <signal.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/runtime.h"
#include "platform/desktop/settings.h"
#include "platform/desktop/window.h"
#include "platform/input/bindings.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/render/simd_path.h"
#include "platform/system/file_streams.h"
#include "platform/system/run_options.h"
#include "platform/system/system.h"
#include "platform/system/trace.h"

namespace {
bool gSdlStarted = false;
bool gShutDown = false;

extern "C" void onSignal(int) { sysQuitRequested = 1; }

// Without SA_RESTART a read, a write or an open waiting on a pipe returns
// with EINTR, so a signal reaches a run blocked anywhere; every loop then
// sees the quit request on its next pass.
void catchQuitSignals() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

std::string executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

// The user's data folder: --user-dir, or for an interactive run
// $XDG_DATA_HOME/tuklander (~/.local/share/tuklander). Scripted and headless
// runs without --user-dir keep their data in the game folder and never touch
// the user's home.
std::string defaultUserDir(const RunOptions& o) {
    if (o.headless || !o.inputScript.empty()) return "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tuklander";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/tuklander";
    return "";
}

// Where the game looks for its folder when --game-dir names none, from the
// executable's own folder: a build tree stages it beside the executable as
// gamedir; an install keeps it in share/games/tuklander (Debian's place for
// a game's data, /usr/games beside /usr/share/games) or share/tuklander of
// the same prefix.
std::vector<std::string> gameDirCandidates() {
    const std::string exe = executableDir();
    return {exe + "/gamedir", exe + "/../share/games/tuklander", exe + "/../share/tuklander"};
}

bool isGameDir(const std::string& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir + "/data", ec);
}

std::string defaultGameDir() {
    const std::vector<std::string> candidates = gameDirCandidates();
    for (const std::string& dir : candidates)
        if (isGameDir(dir)) return std::filesystem::path(dir).lexically_normal().string();
    // None holds the game: say where we looked before loading fails on the
    // first picture, and keep the build's place as the folder in use.
    std::string looked;
    for (size_t i = 0; i < candidates.size(); ++i) {
        looked += (i == 0 ? "" : i + 1 == candidates.size() ? " and " : ", ");
        looked += std::filesystem::path(candidates[i]).lexically_normal().string();
    }
    std::fprintf(stderr,
                 "tuklander: no game folder found: looked for data/ in %s; name the folder with "
                 "--game-dir DIR\n",
                 looked.c_str());
    return candidates.front();
}

// SDL falls back to a driver that shows nothing (offscreen, dummy) when it
// finds no display, and the game would run unseen until killed. Those
// drivers are fine when SDL_VIDEODRIVER asks for them (the tests do).
void requireDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && std::strstr(asked, driver)) return;
    std::fprintf(
        stderr,
        "tuklander: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set);\n"
        "start it from a desktop session, or add --headless to run without a window\n");
    std::exit(1);
}

// A TUK_SIMD that names no path ends the run before anything is drawn,
// rather than drawing with a path nobody asked for; one that names a path
// says what the renderer runs, so a bug report or a log shows it.
void reportSimdPath() {
    const SimdChoice& simd = simdChoice();
    if (!simd.problem.empty()) {
        std::fprintf(stderr, "tuklander: %s\n", simd.problem.c_str());
        std::exit(2);
    }
    if (!simd.asked) return;
    std::fprintf(stderr, "tuklander: TUK_SIMD=%s: drawing on the %s path (%s)%s\n",
                 std::getenv("TUK_SIMD"), simdPathName(simd.path), simdPathsInUse().c_str(),
                 simd.capped ? ", the most this processor has" : "");
}

void loadScript(const std::string& path) {
    std::string err;
    if (!inputStreamScript(path, &err)) {
        std::fprintf(stderr, "tuklander: %s: %s\n", path.c_str(), err.c_str());
        std::exit(2);
    }
}
}  // namespace

void platformInit() {
    sysSetShutdownHook(platformShutdown);
    reportSimdPath();
    RunOptions& o = runOptionsMutable();
    if (o.gameDir.empty()) {
        o.gameDir = defaultGameDir();
    } else if (!isGameDir(o.gameDir)) {
        std::fprintf(
            stderr,
            "tuklander: %s (from --game-dir) has no data/ folder: it is not a game folder\n",
            o.gameDir.c_str());
    }
    if (o.userDir.empty()) o.userDir = defaultUserDir(o);
    if (o.msRoot.empty()) o.msRoot = (o.userDir.empty() ? o.gameDir : o.userDir) + "/ms0";
    settingsSetNoticeSink(platformNotice);
    settingsLoad();
    if (o.printBindings) {
        std::fputs(bindFormat(settingsCurrent().bindings).c_str(), stdout);
        std::exit(0);
    }
    // A record check only reads: it makes no memory-stick folders.
    if (o.verifyRun.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.msRoot + "/MUSIC", ec);
        std::filesystem::create_directories(o.msRoot + "/PICTURE", ec);
    }

    // Before anything that could wait (a FIFO named as an output).
    catchQuitSignals();

    if (!o.tracePath.empty()) traceOpen(o.tracePath);
    if (!o.inputScript.empty())
        loadScript(o.inputScript);
    else
        inputSetScript({}, false);

    if (!o.headless) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) != 0) {
            std::fprintf(stderr, "tuklander: cannot start SDL: %s\n", SDL_GetError());
            if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
                std::fprintf(
                    stderr,
                    "tuklander: no display is set; add --headless to run without a window\n");
            std::exit(1);
        }
        gSdlStarted = true;
        requireDisplay();
        windowInit();
    }
}

void platformPrepareCommand() {
    RunOptions& o = runOptionsMutable();
    if (o.gameDir.empty()) o.gameDir = defaultGameDir();
    // A command the player types has their data folder, as a windowed run has.
    if (o.userDir.empty()) {
        RunOptions live = o;
        live.headless = false;
        live.inputScript.clear();
        o.userDir = defaultUserDir(live);
    }
}

void platformConfigureForTests(const std::string& gameDir, const std::string& msRoot,
                               const std::vector<PadSample>& script) {
    sysSetShutdownHook(platformShutdown);
    RunOptions& o = runOptionsMutable();
    o = RunOptions{};
    o.headless = true;
    o.gameDir = gameDir;
    o.msRoot = msRoot;
    settingsSetNoticeSink(platformNotice);
    settingsLoad();
    inputSetScript(script, true);
    sysQuitRequested = 0;
    traceSetPass(0);
    gShutDown = false;
    platformResetOutputFailures();
}

void platformEndPass(int pass) {
    const RunOptions& o = runOptions();
    for (const auto& [n, path] : o.pngAt) {
        std::string why;
        if (n == pass &&
            !writePng(path, gfxShownFrame(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, 0, &why))
            platformOutputFailed(path, why);
    }
    if (o.frames >= 0 && pass >= o.frames) sysQuitRequested = 1;
}

void platformShutdown() {
    if (gShutDown) return;
    gShutDown = true;
    audioShutdown();
    inputFlushRecording();
    traceClose();
    windowShutdown();
    if (gSdlStarted) SDL_Quit();
    gSdlStarted = false;
}

void sysShowNotice(const std::string& text) { platformNotice(text); }
