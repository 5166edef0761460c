// The SDL window: shows the 480x272 framebuffer scaled by whole numbers and
// letterboxed, gathers keyboard and game-controller input, and paces frames.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_internal.h"
#include "platform/kit.h"
#include "platform/platform_internal.h"
#include "platform/trace.h"

namespace {
// Every window and input handle in one struct, so windowShutdown can reset it in one assignment; a
// null window tells each function here that there is no window.
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_GameController*> controllers;
    bool fullscreen = false;
    // The notice shown in the title and the SDL_GetTicks time after which windowPumpEvents removes
    // it.
    std::string notice;
    uint32_t noticeUntil = 0;
};
WindowState gWin;

constexpr const char* kTitle = "Tuk Lander";

// The flag is flipped first and then passed to SDL: desktop fullscreen changes no display mode,
// and 0 returns to a window.
void toggleFullscreen() {
    gWin.fullscreen = !gWin.fullscreen;
    SDL_SetWindowFullscreen(gWin.window, gWin.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Only devices SDL recognises as game controllers are opened; a failed open is skipped without a
// message.
void openController(int index) {
    if (!SDL_IsGameController(index)) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(index)) gWin.controllers.push_back(c);
}

// Removal events carry the joystick instance id, not the device index used to open, so each open
// controller is asked for its id. The function returns right after erase, so the invalidated
// iterator is never used.
void closeController(SDL_JoystickID id) {
    for (auto it = gWin.controllers.begin(); it != gWin.controllers.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            gWin.controllers.erase(it);
            return;
        }
    }
}
}  // namespace

bool windowOpen() { return gWin.window != nullptr; }

void windowInit() {
    // "0" selects nearest-pixel scaling, so the framebuffer's pixels stay sharp when enlarged.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    gWin.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   SCREEN_WIDTH * 2, SCREEN_HEIGHT * 2,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!gWin.window) {
        std::fprintf(stderr, "tuklander: cannot open a window: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_SetWindowMinimumSize(gWin.window, SCREEN_WIDTH, SCREEN_HEIGHT);
    // Falls back to the software renderer; only when both fail does the program end.
    gWin.renderer = SDL_CreateRenderer(gWin.window, -1, SDL_RENDERER_ACCELERATED);
    if (!gWin.renderer) gWin.renderer = SDL_CreateRenderer(gWin.window, -1, SDL_RENDERER_SOFTWARE);
    if (!gWin.renderer) {
        std::fprintf(stderr, "tuklander: cannot create a renderer: %s\n", SDL_GetError());
        std::exit(1);
    }
    // With a logical size and integer scale, SDL uses the largest whole factor that fits. A
    // 1280x720 window gives factor 2 (960x544), and the margins take the black clear colour set in
    // windowPresent.
    SDL_RenderSetLogicalSize(gWin.renderer, SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_RenderSetIntegerScale(gWin.renderer, SDL_TRUE);
    // 0xAABBGGRR words are ABGR8888 in SDL's packed notation.
    gWin.texture = SDL_CreateTexture(gWin.renderer, SDL_PIXELFORMAT_ABGR8888,
                                     SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH, SCREEN_HEIGHT);
    // Controllers present at start-up; later ones arrive as SDL_CONTROLLERDEVICEADDED events.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
}

// Destroys in the reverse order of creation. Resetting gWin makes windowOpen false and leaves a
// clean state for a later windowInit.
void windowShutdown() {
    for (auto* c : gWin.controllers) SDL_GameControllerClose(c);
    gWin.controllers.clear();
    if (gWin.texture) SDL_DestroyTexture(gWin.texture);
    if (gWin.renderer) SDL_DestroyRenderer(gWin.renderer);
    if (gWin.window) SDL_DestroyWindow(gWin.window);
    gWin = WindowState{};
}

// frame must hold SCREEN_WIDTH*SCREEN_HEIGHT 32-bit pixels, rows SCREEN_WIDTH*4 bytes apart. The
// clear comes before the copy so the letterbox bars are black.
void windowPresent(const uint32_t* frame) {
    if (!gWin.window) return;
    SDL_UpdateTexture(gWin.texture, nullptr, frame, SCREEN_WIDTH * 4);
    SDL_SetRenderDrawColor(gWin.renderer, 0, 0, 0, 255);
    SDL_RenderClear(gWin.renderer);
    SDL_RenderCopy(gWin.renderer, gWin.texture, nullptr, nullptr);
    SDL_RenderPresent(gWin.renderer);
}

// Printed and flushed in every run, so a reader of stdout sees it at once; with a window it also
// stays in the title for 2000 ms.
void windowSetTitleNotice(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    if (!gWin.window) return;
    gWin.notice = text;
    gWin.noticeUntil = SDL_GetTicks() + 2000;
    SDL_SetWindowTitle(gWin.window, (std::string(kTitle) + " - " + text).c_str());
}

void windowPumpEvents() {
    if (!gWin.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        // Only the shared flag is set; the game loop decides when to stop.
        case SDL_QUIT: sysQuitRequested = 1; break;
        case SDL_KEYDOWN:
            // Auto-repeat is ignored, so holding F11 or Alt+Enter toggles fullscreen once.
            if (e.key.repeat) break;
            if (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                ((e.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                  e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
                 (e.key.keysym.mod & KMOD_ALT)))
                toggleFullscreen();
            break;
        case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: closeController(e.cdevice.which); break;
        default: break;
        }
    }
    // SDL_TICKS_PASSED compares the times safely across tick wrap-around. Clearing the notice
    // makes the title reset happen only once.
    if (!gWin.notice.empty() && SDL_TICKS_PASSED(SDL_GetTicks(), gWin.noticeUntil)) {
        gWin.notice.clear();
        SDL_SetWindowTitle(gWin.window, kTitle);
    }
}

// Polls the current state rather than events, so a held key shows on every call. The keyboard and
// every controller are ORed together, so any of them can press any button.
uint32_t windowLiveButtons() {
    if (!gWin.window) return 0;
    uint32_t b = 0;
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    const bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
    if (k[SDL_SCANCODE_UP]) b |= PAD_UP;
    if (k[SDL_SCANCODE_DOWN]) b |= PAD_DOWN;
    if (k[SDL_SCANCODE_LEFT]) b |= PAD_LEFT;
    if (k[SDL_SCANCODE_RIGHT]) b |= PAD_RIGHT;
    if (k[SDL_SCANCODE_Z] || k[SDL_SCANCODE_SPACE]) b |= PAD_CROSS;
    if (k[SDL_SCANCODE_X] || k[SDL_SCANCODE_BACKSPACE]) b |= PAD_CIRCLE;
    if (k[SDL_SCANCODE_A]) b |= PAD_SQUARE;
    if (k[SDL_SCANCODE_S] || k[SDL_SCANCODE_F12]) b |= PAD_TRIANGLE;
    if (k[SDL_SCANCODE_Q]) b |= PAD_L;
    if (k[SDL_SCANCODE_W]) b |= PAD_R;
    // Alt+Enter is the fullscreen toggle, not Start.
    if ((k[SDL_SCANCODE_RETURN] && !alt) || k[SDL_SCANCODE_ESCAPE]) b |= PAD_START;
    if (k[SDL_SCANCODE_TAB]) b |= PAD_SELECT;
    for (SDL_GameController* c : gWin.controllers) {
        auto btn = [c](SDL_GameControllerButton x) { return SDL_GameControllerGetButton(c, x) != 0; };
        if (btn(SDL_CONTROLLER_BUTTON_A)) b |= PAD_CROSS;
        if (btn(SDL_CONTROLLER_BUTTON_B)) b |= PAD_CIRCLE;
        if (btn(SDL_CONTROLLER_BUTTON_X)) b |= PAD_SQUARE;
        if (btn(SDL_CONTROLLER_BUTTON_Y)) b |= PAD_TRIANGLE;
        if (btn(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)) b |= PAD_L;
        if (btn(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) b |= PAD_R;
        if (btn(SDL_CONTROLLER_BUTTON_START)) b |= PAD_START;
        if (btn(SDL_CONTROLLER_BUTTON_BACK)) b |= PAD_SELECT;
        if (btn(SDL_CONTROLLER_BUTTON_DPAD_UP)) b |= PAD_UP;
        if (btn(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) b |= PAD_DOWN;
        if (btn(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) b |= PAD_LEFT;
        if (btn(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) b |= PAD_RIGHT;
        // A left-stick deflection past kDead either way, out of SDL's -32768..32767 axis range,
        // counts as the matching d-pad direction.
        constexpr Sint16 kDead = 16000;
        const Sint16 ax = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        const Sint16 ay = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        if (ax < -kDead) b |= PAD_LEFT;
        if (ax > kDead) b |= PAD_RIGHT;
        if (ay < -kDead) b |= PAD_UP;
        if (ay > kDead) b |= PAD_DOWN;
    }
    return b;
}

// ---------------------------------------------------------------- pacing
namespace {
using Clock = std::chrono::steady_clock;
// Whole nanoseconds per 60 Hz frame, truncated to 16666666.
constexpr auto kFramePeriod = std::chrono::nanoseconds(1'000'000'000 / 60);
Clock::time_point gNextFrame{};
bool gPacingStarted = false;
}  // namespace

// The next wait starts a fresh schedule instead of sleeping toward a stale deadline.
void pacingReset() { gPacingStarted = false; }

// The first call after a reset does not wait; it only sets the deadline. Later calls sleep until
// the deadline and then advance it by exactly one period, so rounding in the sleep does not pile
// up over frames.
void pacingWaitNextFrame() {
    const auto now = Clock::now();
    if (!gPacingStarted) {
        gPacingStarted = true;
        gNextFrame = now + kFramePeriod;
        return;
    }
    if (now < gNextFrame) {
        std::this_thread::sleep_until(gNextFrame);
        gNextFrame += kFramePeriod;
    } else {
        // A late frame does not wait and does not try to catch up.
        gNextFrame = now + kFramePeriod;
    }
}

// Order per frame: mix audio, wait for the deadline, show the frame, then read the input for the
// next one.
void gfxSyncFrame() {
    // Mixes on this thread only when no audio device is running (headless
    // runs, or a device that failed to open), so music and captures go on.
    audioHeadlessPump(735);
    // Headless runs skip pacing and presenting, so they run as fast as the game logic allows.
    if (runOptions().headless) return;
    pacingWaitNextFrame();
    windowPresent(gfxShownFrame());
    windowPumpEvents();
}

void sysWaitVblank() {
    if (runOptions().headless) return;
    pacingWaitNextFrame();
}

// Headless runs and non-positive durations return at once.
void sysSleepMs(int ms) {
    if (runOptions().headless || ms <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
