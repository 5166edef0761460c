// Which keyboard keys and controller buttons give which pad buttons, plus the
// two window keys that are not pad buttons (screenshot, fullscreen).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Everything a key or controller button can be bound to. The pad buttons come
// first, in the order the input script names them.
enum BindAction : int {
    BA_CROSS,
    BA_CIRCLE,
    BA_SQUARE,
    BA_TRIANGLE,
    BA_L,
    BA_R,
    BA_START,
    BA_SELECT,
    BA_UP,
    BA_DOWN,
    BA_LEFT,
    BA_RIGHT,
    BA_SCREENSHOT,
    BA_FULLSCREEN,
    BA_COUNT
};

// The action's name in settings.ini ("CROSS", "SCREENSHOT", ...).
const char* bindActionName(int action);
// The pad bit of a pad action; 0 for the window keys.
uint32_t bindActionPadBit(int action);
// The action called `name` (exact upper-case spelling), or -1.
int bindActionFromName(const std::string& name);

struct Bindings {
    std::vector<int> keys[BA_COUNT];     // SDL scancodes
    std::vector<int> buttons[BA_COUNT];  // SDL game-controller buttons
};

// Keyboard: X, Space, Z Cross; O, Backspace Circle; S, A Square; T Triangle;
// Q, W shoulders; Enter, Escape Start; Tab Select; arrows the d-pad; F12
// screenshot; F11 fullscreen. Controllers by position: south Cross, east
// Circle, west Square, north Triangle.
Bindings defaultBindings();

// A key name as SDL spells it ("Space", "Backspace", "F12"; any case) to a
// scancode, and back. -1 / "" when unknown.
int bindKeyFromName(const std::string& name);
std::string bindKeyName(int scancode);
// A controller button name ("South", "East", "LeftShoulder", "DpadUp"; any
// case) to an SDL game-controller button, and back.
int bindButtonFromName(const std::string& name);
std::string bindButtonName(int button);

// The pad buttons held, from a keyboard state indexed by scancode. With Alt
// held, Enter gives nothing: Alt+Enter toggles fullscreen.
uint32_t bindPadFromKeyboard(const Bindings& b, const uint8_t* keyState, int numKeys, bool alt);
// The pad buttons held on one controller; `held(button)` says whether an SDL
// controller button is down.
template <typename Held>
uint32_t bindPadFromController(const Bindings& b, Held held) {
    uint32_t out = 0;
    for (int a = 0; a < BA_COUNT; ++a)
        for (int btn : b.buttons[a])
            if (held(btn)) out |= bindActionPadBit(a);
    return out;
}
// The pad buttons one key gives when pressed (Enter none with Alt held).
uint32_t bindPadFromKey(const Bindings& b, int scancode, bool alt);
// The pad buttons one controller button gives.
uint32_t bindPadFromButton(const Bindings& b, int button);
// Whether a key press of `scancode` is bound to `action`.
bool bindKeyIs(const Bindings& b, int scancode, int action);

// The [keys] and [controller] sections of settings.ini for these bindings.
std::string bindFormat(const Bindings& b);
