// The SDL window: shows the 480x272 framebuffer scaled by whole numbers and
// letterboxed, gathers keyboard and game-controller input, and paces frames.
#include <SDL.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/settings.h"
#include "platform/desktop/window.h"
#include "platform/input/bindings.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/system/file_streams.h"
#include "platform/system/run_options.h"
#include "platform/system/system.h"

namespace {
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // With a software renderer the texture is in the window's own format
    // and already scaled `textureScale` times: see copyPicture.
    Uint32 softwareFormat = 0;
    int textureScale = 1;
    std::vector<SDL_GameController*> controllers;
    bool fullscreen = false;
    bool focused = true;
    bool minimised = false;
    void (*screenshot)() = nullptr;
    std::string pendingNotice;  // shown once the window is open
    // Pad buttons pressed since the last live sample. The keyboard and
    // controller states are read once a sample, so a press that begins and
    // ends between two samples would otherwise never be seen; it reaches
    // the next sample as held for that one sample.
    uint32_t latched = 0;
    // Pad buttons held when a card of the desktop layer closed: the key
    // that closed it stays out of the game until it is let go.
    uint32_t suppressed = 0;
    // A screen takes typed text (name entry): the keys that type give text
    // for the next sample instead of pad buttons.
    bool textWanted = false;
    std::string typed;
    // The desktop layer took the last key press: the text it types is not
    // the game's either.
    bool dropText = false;
};
WindowState gWin;

constexpr const char* kTitle = "Tuk Lander";

// The same picture as the installed icons, from the game folder; read without
// the file trace so a windowed run traces like a headless one.
void windowSetIcon(SDL_Window* w) {
    std::vector<uint8_t> bytes;
    if (!readFileLimited(runOptions().gameDir + "/icons/tuklander-48.png",
                         sysFileLimit(FileKind::Picture), bytes, nullptr))
        return;
    Image* img = gfxLoadImageFromMemory(bytes.data(), bytes.size(), PF_8888);
    if (!img) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        img->pixels.data(), img->width, img->height, 32, img->width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (s) {
        SDL_SetWindowIcon(w, s);
        SDL_FreeSurface(s);
    }
    gfxDeleteImage(img);
}

void applyFullscreen() {
    SDL_SetWindowFullscreen(gWin.window, gWin.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The pointer has nothing to do in the game; in a window it stays so the
    // player can reach the window's frame.
    SDL_ShowCursor(gWin.fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

void toggleFullscreen() {
    gWin.fullscreen = !gWin.fullscreen;
    applyFullscreen();
    settingsCurrent().fullscreen = gWin.fullscreen;
    settingsSave();
}

// The largest whole scale of the picture that fits the window.
void rememberWindowScale() {
    if (gWin.fullscreen || gWin.minimised) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(gWin.window, &w, &h);
    const int scale = std::clamp(std::min(w / SCREEN_WIDTH, h / SCREEN_HEIGHT), 1, kMaxWindowScale);
    settingsCurrent().windowScale = scale;
}

std::string controllerName(SDL_GameController* c) {
    const char* n = SDL_GameControllerName(c);
    return n ? n : "Controller";
}

void openController(int index) {
    if (!SDL_IsGameController(index)) return;
    SDL_GameController* c = SDL_GameControllerOpen(index);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (SDL_GameController* o : gWin.controllers) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(o)) == id) {
            SDL_GameControllerClose(c);  // already open (start-up scan and its added event)
            return;
        }
    }
    gWin.controllers.push_back(c);
}

void closeController(SDL_JoystickID id) {
    for (auto it = gWin.controllers.begin(); it != gWin.controllers.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            platformNotice("Controller lost: " + controllerName(*it));
            SDL_GameControllerClose(*it);
            gWin.controllers.erase(it);
            return;
        }
    }
}

// Vertical sync only where the display refreshes at least 60 times a second:
// presenting then waits at most one refresh, and the clock keeps passes at 60
// a second. On a slower display it would hold every pass to the display's rate.
bool useVsync() {
    SDL_DisplayMode mode{};
    return SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate >= 60;
}

// The keys that type while a screen takes text: letters, digits, Enter,
// Escape, Backspace, Space, punctuation and the keypad. Tab is left to the
// pad.
bool isTypingKey(int sc) {
    return (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_SLASH && sc != SDL_SCANCODE_TAB) ||
           (sc >= SDL_SCANCODE_KP_DIVIDE && sc <= SDL_SCANCODE_KP_PERIOD);
}

// The pad buttons held on the keyboard and every controller right now. While
// a screen takes text the keys that type give none, unless `allKeys`.
uint32_t heldButtons(bool allKeys = false) {
    const Bindings& bindings = settingsCurrent().bindings;
    int numKeys = 0;
    const Uint8* k = SDL_GetKeyboardState(&numKeys);
    Uint8 masked[SDL_NUM_SCANCODES];
    if (gWin.textWanted && !allKeys) {
        numKeys = std::min(numKeys, int(SDL_NUM_SCANCODES));
        std::copy(k, k + numKeys, masked);
        for (int sc = 0; sc < numKeys; ++sc)
            if (isTypingKey(sc)) masked[sc] = 0;
        k = masked;
    }
    const bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
    uint32_t b = bindPadFromKeyboard(bindings, k, numKeys, alt);
    for (SDL_GameController* c : gWin.controllers) {
        b |= bindPadFromController(bindings, [c](int btn) {
            return SDL_GameControllerGetButton(c, SDL_GameControllerButton(btn)) != 0;
        });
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

// Whether the desktop layer holds the game: a card is up and the player,
// not a script, drives it.
bool deskHoldsGame() { return deskCard() != DESK_NONE && inputIsLive(); }

void handleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        gWin.focused = false;
        // Play goes on only when the player presses something, not the
        // moment focus comes back (a click on the window, say).
        if (deskCard() == DESK_NONE && inputIsLive()) deskOpen(DESK_PAUSED);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: gWin.focused = true; break;
    case SDL_WINDOWEVENT_MINIMIZED: gWin.minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: gWin.minimised = false; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: rememberWindowScale(); break;
    default: break;
    }
}

void addTyped(char c) {
    if (gWin.typed.size() < kMaxTypedPerSample && padTypedCharAllowed(c)) gWin.typed += c;
}

// Text from SDL (UTF-8): the printable ASCII of it; anything else cannot be
// part of a name and would not survive a recording.
void typeText(const char* utf8) {
    for (const char* p = utf8; *p; ++p)
        if (*p >= 0x20 && *p <= 0x7E) addTyped(*p);
}

// The editing keys among the keys that type; the printable ones arrive as
// text events. Held Backspace repeats; Enter and Escape do not.
void typeKey(int sc, bool repeat) {
    if (sc == SDL_SCANCODE_BACKSPACE)
        addTyped(kTypedBackspace);
    else if (repeat)
        return;
    else if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)
        addTyped(kTypedEnter);
    else if (sc == SDL_SCANCODE_ESCAPE)
        addTyped(kTypedEscape);
}
}  // namespace

bool windowOpen() { return gWin.window != nullptr; }

namespace {
const LiveController kLiveController{windowPumpEvents, windowLiveButtons, windowTakeTyped,
                                     windowWantText};
}

namespace {
// Whether an OpenGL renderer is drawn by the processor (Mesa's llvmpipe,
// softpipe or swrast: a virtual machine, Xvfb, a desktop without a driver).
// Its context is current once the renderer is made.
bool drawnByProcessor(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const unsigned char* name = getString(0x1F01);  // GL_RENDERER
    if (!name) return false;
    std::string n(reinterpret_cast<const char*>(name));
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

// `accelerated` takes SDL's accelerated renderer when there is one;
// `auto` too, unless the processor draws it, where SDL's software renderer
// costs a fraction (measured under Xvfb: about a quarter); `software` always
// takes the latter. Each falls back to software.
SDL_Renderer* createRenderer(SDL_Window* window, RendererChoice choice) {
    SDL_Renderer* r = nullptr;
    if (choice != RendererChoice::software) {
        const Uint32 vsync = useVsync() ? SDL_RENDERER_PRESENTVSYNC : 0;
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (r && choice == RendererChoice::automatic && drawnByProcessor(r)) {
            SDL_DestroyRenderer(r);
            r = nullptr;
        }
    }
    if (!r) {
        // Left to itself SDL backs a software renderer's window with an
        // OpenGL texture when it can, which under a software rasteriser
        // costs more than the drawing; an X window's own pixels are
        // cheaper. Other drivers (Wayland) may have no pixels of their own.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::strcmp(driver, "x11") == 0)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return r;
}
// The picture's words are 0xAABBGGRR, ABGR8888 in SDL's packed notation,
// which an accelerated renderer converts and scales for next to nothing.
// A software renderer would convert and scale pixel by pixel on every
// present; there the texture takes the window's XRGB order and the whole
// scaled size, so SDL only copies it, and the picture is scaled and its red
// and blue bytes swapped here in one pass. 0: the plain ABGR texture.
Uint32 softwareFormat(SDL_Renderer* r, SDL_Window* window) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return 0;
    const Uint32 f = SDL_GetWindowPixelFormat(window);
    if (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888) return f;
    return 0;
}

// How the picture fits the window's drawing area: the whole multiple that
// fits, and whether it leaves bars around the picture that need clearing (a
// window of exactly a whole multiple has none).
struct OutputFit {
    int scale = 1;
    bool bars = true;
};

OutputFit outputFit() {
    OutputFit fit;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(gWin.renderer, &w, &h) != 0) return fit;
    const int scale = std::min(w / SCREEN_WIDTH, h / SCREEN_HEIGHT);
    fit.scale = std::max(1, scale);
    fit.bars = scale < 1 || w != SCREEN_WIDTH * scale || h != SCREEN_HEIGHT * scale;
    return fit;
}

bool makeTexture(int scale) {
    if (gWin.texture) SDL_DestroyTexture(gWin.texture);
    const Uint32 format =
        gWin.softwareFormat ? gWin.softwareFormat : Uint32(SDL_PIXELFORMAT_ABGR8888);
    gWin.textureScale = scale;
    gWin.texture = SDL_CreateTexture(gWin.renderer, format, SDL_TEXTUREACCESS_STREAMING,
                                     SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale);
    if (!gWin.texture) return false;
    // The picture is opaque, as its screenshots are: copied, not blended.
    SDL_SetTextureBlendMode(gWin.texture, SDL_BLENDMODE_NONE);
    return true;
}

uint32_t swapRedBlue(uint32_t p) {
    return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
}

// One row of the picture into the window's order, each pixel `scale` times.
void widenRow(const uint32_t* src, uint32_t* dst, int scale) {
    int x = 0;
#ifdef __SSE2__
    // The common scale 2, four pixels at a time.
    if (scale == 2) {
        const __m128i greenAlpha = _mm_set1_epi32(int(0xFF00FF00u));
        const __m128i low = _mm_set1_epi32(0xFF);
        for (; x + 4 <= SCREEN_WIDTH; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            const __m128i q = _mm_or_si128(_mm_and_si128(p, greenAlpha),
                                           _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16),
                                                        _mm_and_si128(_mm_srli_epi32(p, 16), low)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * x), _mm_unpacklo_epi32(q, q));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * x + 4), _mm_unpackhi_epi32(q, q));
        }
    }
#endif
    for (; x < SCREEN_WIDTH; ++x) {
        const uint32_t q = swapRedBlue(src[x]);
        for (int k = 0; k < scale; ++k) dst[x * scale + k] = q;
    }
}

void copyPicture(const uint32_t* frame, int scale) {
    if (!gWin.softwareFormat) {
        SDL_UpdateTexture(gWin.texture, nullptr, frame, SCREEN_WIDTH * 4);
        return;
    }
    if (scale != gWin.textureScale && !makeTexture(scale)) {
        std::fprintf(stderr, "tuklander: cannot make the window's picture: %s\n", SDL_GetError());
        std::exit(1);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(gWin.texture, nullptr, &pixels, &pitch) != 0) return;
    const int width = SCREEN_WIDTH * scale;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        uint8_t* first = static_cast<uint8_t*>(pixels) + size_t(y) * scale * pitch;
        widenRow(frame + y * SCREEN_WIDTH, reinterpret_cast<uint32_t*>(first), scale);
        for (int k = 1; k < scale; ++k) std::memcpy(first + size_t(k) * pitch, first, width * 4);
    }
    SDL_UnlockTexture(gWin.texture);
}
}  // namespace

void windowInit() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Controller buttons by position, not by the label printed on them: the
    // south button is Cross on every make.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    const Settings& settings = settingsCurrent();
    const int scale = settings.windowScale;
    gWin.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!gWin.window) {
        std::fprintf(stderr, "tuklander: cannot open a window: %s\n", SDL_GetError());
        std::exit(1);
    }
    windowSetIcon(gWin.window);
    SDL_SetWindowMinimumSize(gWin.window, SCREEN_WIDTH, SCREEN_HEIGHT);
    gWin.renderer = createRenderer(gWin.window, settings.renderer);
    if (!gWin.renderer) {
        std::fprintf(stderr, "tuklander: cannot create a renderer: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_RenderSetLogicalSize(gWin.renderer, SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_RenderSetIntegerScale(gWin.renderer, SDL_TRUE);
    // 0xAABBGGRR words are ABGR8888 in SDL's packed notation.
    gWin.softwareFormat = softwareFormat(gWin.renderer, gWin.window);
    if (!makeTexture(gWin.softwareFormat ? outputFit().scale : 1)) {
        std::fprintf(stderr, "tuklander: cannot make the window's picture: %s\n", SDL_GetError());
        std::exit(1);
    }
    gWin.fullscreen = settings.fullscreen;
    if (gWin.fullscreen) applyFullscreen();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
    // SDL starts with text input on; it is on only while a screen asks.
    SDL_StopTextInput();
    if (!gWin.pendingNotice.empty()) noticeShow(gWin.pendingNotice);
    gWin.pendingNotice.clear();
    inputSetLiveController(&kLiveController);
    if (settingsFirstStart()) {
        // A new player meets the help first; settings.ini is written so it
        // greets them once.
        deskOpen(DESK_HELP);
        settingsSave();
    }
}

void windowApplySettings() {
    if (!gWin.window) return;
    const Settings& s = settingsCurrent();
    if (s.fullscreen != gWin.fullscreen) {
        gWin.fullscreen = s.fullscreen;
        applyFullscreen();
    }
    if (!gWin.fullscreen) {
        int w = 0, h = 0;
        SDL_GetWindowSize(gWin.window, &w, &h);
        if (w != SCREEN_WIDTH * s.windowScale || h != SCREEN_HEIGHT * s.windowScale)
            SDL_SetWindowSize(gWin.window, SCREEN_WIDTH * s.windowScale,
                              SCREEN_HEIGHT * s.windowScale);
    }
}

void windowShutdown() {
    inputSetLiveController(nullptr);
    if (gWin.window) settingsSave();  // the window scale, if it changed
    noticeShutdown();
    deskShutdown();
    trialLayerShutdown();
    for (auto* c : gWin.controllers) SDL_GameControllerClose(c);
    gWin.controllers.clear();
    if (gWin.texture) SDL_DestroyTexture(gWin.texture);
    if (gWin.renderer) SDL_DestroyRenderer(gWin.renderer);
    if (gWin.window) SDL_DestroyWindow(gWin.window);
    gWin = WindowState{};
}

void windowPresent(const uint32_t* frame) {
    if (!gWin.window) return;
    const OutputFit fit = outputFit();
    copyPicture(frame, fit.scale);
    if (fit.bars) {
        SDL_SetRenderDrawColor(gWin.renderer, 0, 0, 0, 255);
        SDL_RenderClear(gWin.renderer);
    }
    SDL_RenderCopy(gWin.renderer, gWin.texture, nullptr, nullptr);
    trialDraw(gWin.renderer);
    deskDraw(gWin.renderer, int(gWin.controllers.size()));
    noticeDraw(gWin.renderer);
    SDL_RenderPresent(gWin.renderer);
}

SDL_Renderer* windowRenderer() { return gWin.renderer; }

void platformNotice(const std::string& text) {
    if (runOptions().headless) return;
    if (gWin.window)
        noticeShow(text);
    else
        gWin.pendingNotice = text;
}

void sysSetScreenshotHandler(void (*handler)()) { gWin.screenshot = handler; }

void windowPumpEvents() {
    if (!gWin.window) return;
    const Bindings& b = settingsCurrent().bindings;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const bool cardUp = deskCard() != DESK_NONE;
        if (e.type == SDL_KEYDOWN) gWin.dropText = false;
        if (deskTakesEvent(e)) {
            // The layer's key or button never reaches the game, nor does
            // the one that closed a card while it is still held.
            if (cardUp && deskCard() == DESK_NONE) gWin.suppressed = heldButtons(true);
            gWin.dropText = e.type == SDL_KEYDOWN;
            continue;
        }
        switch (e.type) {
        case SDL_QUIT: sysQuitRequested = 1; break;
        case SDL_TEXTINPUT:
            if (gWin.textWanted && !gWin.dropText && deskCard() == DESK_NONE) typeText(e.text.text);
            break;
        case SDL_KEYDOWN: {
            const int sc = e.key.keysym.scancode;
            const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
            const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (gWin.textWanted && isTypingKey(sc) && !(enter && alt)) {
                typeKey(sc, e.key.repeat != 0);
                break;
            }
            if (e.key.repeat) break;
            if (bindKeyIs(b, sc, BA_FULLSCREEN) || (enter && alt)) toggleFullscreen();
            if (bindKeyIs(b, sc, BA_SCREENSHOT) && gWin.screenshot) gWin.screenshot();
            gWin.latched |= bindPadFromKey(b, sc, alt);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            gWin.latched |= bindPadFromButton(b, e.cbutton.button);
            break;
        case SDL_WINDOWEVENT: handleWindowEvent(e.window); break;
        case SDL_CONTROLLERDEVICEADDED: {
            const size_t before = gWin.controllers.size();
            openController(e.cdevice.which);
            if (gWin.controllers.size() > before)
                platformNotice("Controller connected: " + controllerName(gWin.controllers.back()));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: closeController(e.cdevice.which); break;
        default: break;
        }
    }
}

void windowWantText(bool on) {
    if (on == gWin.textWanted) return;
    if (!on) {
        // The key that ended the typing (Enter, say) is still down: it stays
        // out of the game until it is let go, like a card's closing key.
        gWin.suppressed |= heldButtons(true);
    }
    gWin.textWanted = on;
    gWin.typed.clear();
    if (!gWin.window) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool windowTextWanted() { return gWin.textWanted; }

std::string windowTakeTyped() {
    std::string out;
    out.swap(gWin.typed);
    return out;
}

bool windowUnfocused() { return gWin.window && (!gWin.focused || gWin.minimised); }

// Also holds while a card of the desktop layer is up in a live run.
void windowHoldWhileUnfocused() {
    if ((!windowUnfocused() && !deskHoldsGame()) || runOptions().headless) return;
    audioDevicePause(true);
    while ((windowUnfocused() || deskHoldsGame()) && !sysQuitRequested) {
        SDL_WaitEventTimeout(nullptr, 100);
        windowPumpEvents();
        if (!gWin.minimised) windowPresent(gfxShownFrame());  // keeps the notice fading
    }
    audioDevicePause(false);
    // The time spent away is not made up with a burst of passes.
    pacingReset();
}

uint32_t windowLiveButtons() {
    if (!gWin.window) return 0;
    const uint32_t held = heldButtons();
    gWin.suppressed &= held;
    const uint32_t b = (held & ~gWin.suppressed) | gWin.latched;
    gWin.latched = 0;
    return b;
}

// ---------------------------------------------------------------- pacing
namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point gNextFrame{};
bool gPacingStarted = false;
}  // namespace

void pacingReset() { gPacingStarted = false; }

void pacingWaitNextFrame() {
    // A slower game speed stretches the wait between passes; what a pass
    // does stays the same.
    const int speed = std::clamp(settingsCurrent().gameSpeed, kMinGameSpeed, 100);
    const auto framePeriod = std::chrono::nanoseconds(1'000'000'000LL * 100 / (60LL * speed));
    const auto now = Clock::now();
    if (!gPacingStarted) {
        gPacingStarted = true;
        gNextFrame = now + framePeriod;
        return;
    }
    if (now < gNextFrame) {
        std::this_thread::sleep_until(gNextFrame);
        gNextFrame += framePeriod;
    } else {
        // A late frame does not wait and does not try to catch up.
        gNextFrame = now + framePeriod;
    }
}

void gfxSyncFrame() {
    // Mixes on this thread only when no audio device is running (headless
    // runs, or a device that failed to open), so music and captures go on.
    audioHeadlessPump(735);
    if (runOptions().headless) return;
    pacingWaitNextFrame();
    windowPresent(gfxShownFrame());
    windowPumpEvents();
    windowHoldWhileUnfocused();
}

void sysWaitVblank() {
    if (runOptions().headless) return;
    windowHoldWhileUnfocused();
    pacingWaitNextFrame();
}

void sysSleepMs(int ms) {
    if (runOptions().headless || ms <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
