// Key and controller bindings: the defaults, names for settings.ini, and the
// pad buttons a keyboard or controller state gives.
#include "platform/input/bindings.h"
#include "platform/input/input.h"
#include "platform/system/system.h"

#include <SDL.h>

#include <cctype>

namespace {
struct ActionInfo {
    const char* name;
    uint32_t bit;
};
// Indexed by BindAction, so the order must match the enum. The two window actions carry bit 0, so
// OR-ing them into a pad state changes nothing, and bindFormat skips them in the controller
// section.
constexpr ActionInfo kActions[BA_COUNT] = {
    {"CROSS", PAD_CROSS},       {"CIRCLE", PAD_CIRCLE}, {"SQUARE", PAD_SQUARE},
    {"TRIANGLE", PAD_TRIANGLE}, {"L", PAD_L},           {"R", PAD_R},
    {"START", PAD_START},       {"SELECT", PAD_SELECT}, {"UP", PAD_UP},
    {"DOWN", PAD_DOWN},         {"LEFT", PAD_LEFT},     {"RIGHT", PAD_RIGHT},
    {"SCREENSHOT", 0},          {"FULLSCREEN", 0},
};

// Controller buttons by where they sit, so the south button is Cross on every
// make of controller whatever its label.
struct ButtonInfo {
    const char* name;
    SDL_GameControllerButton button;
};
// Only these buttons have a settings.ini name. A button missing from the list gets "" from
// bindButtonName and can never be parsed back.
constexpr ButtonInfo kButtons[] = {
    {"South", SDL_CONTROLLER_BUTTON_A},
    {"East", SDL_CONTROLLER_BUTTON_B},
    {"West", SDL_CONTROLLER_BUTTON_X},
    {"North", SDL_CONTROLLER_BUTTON_Y},
    {"Back", SDL_CONTROLLER_BUTTON_BACK},
    {"Guide", SDL_CONTROLLER_BUTTON_GUIDE},
    {"Start", SDL_CONTROLLER_BUTTON_START},
    {"LeftStick", SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {"RightStick", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {"LeftShoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {"RightShoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {"DpadUp", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"DpadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"DpadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"DpadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

// Compares up to the shorter string, then requires both to end together. For example, "south"
// matches "South", but "Sout" fails because b[4] is 'h', not '\0'. The unsigned char cast keeps
// std::tolower defined for bytes above 0x7F.
bool equalsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return i == a.size() && b[i] == '\0';
}

// Both the main and the keypad Enter count, so Alt with either one is held back from the pad.
bool isEnter(int scancode) {
    return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}
}  // namespace

// Out-of-range actions get "" instead of reading past kActions.
const char* bindActionName(int action) {
    return action >= 0 && action < BA_COUNT ? kActions[action].name : "";
}

uint32_t bindActionPadBit(int action) {
    return action >= 0 && action < BA_COUNT ? kActions[action].bit : 0;
}

// The match is exact and case-sensitive, unlike key and button names: "cross" gives -1.
int bindActionFromName(const std::string& name) {
    for (int a = 0; a < BA_COUNT; ++a)
        if (name == kActions[a].name) return a;
    return -1;
}

// The window actions get keys only; their buttons lists stay empty.
Bindings defaultBindings() {
    Bindings b;
    b.keys[BA_CROSS] = {SDL_SCANCODE_X, SDL_SCANCODE_SPACE, SDL_SCANCODE_Z};
    b.keys[BA_CIRCLE] = {SDL_SCANCODE_O, SDL_SCANCODE_BACKSPACE};
    b.keys[BA_SQUARE] = {SDL_SCANCODE_S, SDL_SCANCODE_A};
    b.keys[BA_TRIANGLE] = {SDL_SCANCODE_T};
    b.keys[BA_L] = {SDL_SCANCODE_Q};
    b.keys[BA_R] = {SDL_SCANCODE_W};
    // Enter maps to Start, which is why the pad lookups drop Enter while Alt is held: Alt+Enter
    // then toggles fullscreen without also pressing Start.
    b.keys[BA_START] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE};
    b.keys[BA_SELECT] = {SDL_SCANCODE_TAB};
    b.keys[BA_UP] = {SDL_SCANCODE_UP};
    b.keys[BA_DOWN] = {SDL_SCANCODE_DOWN};
    b.keys[BA_LEFT] = {SDL_SCANCODE_LEFT};
    b.keys[BA_RIGHT] = {SDL_SCANCODE_RIGHT};
    b.keys[BA_SCREENSHOT] = {SDL_SCANCODE_F12};
    b.keys[BA_FULLSCREEN] = {SDL_SCANCODE_F11};

    b.buttons[BA_CROSS] = {SDL_CONTROLLER_BUTTON_A};
    b.buttons[BA_CIRCLE] = {SDL_CONTROLLER_BUTTON_B};
    b.buttons[BA_SQUARE] = {SDL_CONTROLLER_BUTTON_X};
    b.buttons[BA_TRIANGLE] = {SDL_CONTROLLER_BUTTON_Y};
    b.buttons[BA_L] = {SDL_CONTROLLER_BUTTON_LEFTSHOULDER};
    b.buttons[BA_R] = {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
    b.buttons[BA_START] = {SDL_CONTROLLER_BUTTON_START};
    b.buttons[BA_SELECT] = {SDL_CONTROLLER_BUTTON_BACK};
    b.buttons[BA_UP] = {SDL_CONTROLLER_BUTTON_DPAD_UP};
    b.buttons[BA_DOWN] = {SDL_CONTROLLER_BUTTON_DPAD_DOWN};
    b.buttons[BA_LEFT] = {SDL_CONTROLLER_BUTTON_DPAD_LEFT};
    b.buttons[BA_RIGHT] = {SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    return b;
}

int bindKeyFromName(const std::string& name) {
    // An empty name is refused before SDL is asked.
    if (name.empty()) return -1;
    const SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    return sc == SDL_SCANCODE_UNKNOWN ? -1 : int(sc);
}

std::string bindKeyName(int scancode) {
    // Keeps the cast to SDL_Scancode within SDL's range. SDL_SCANCODE_UNKNOWN itself also gives
    // "".
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return "";
    return SDL_GetScancodeName(SDL_Scancode(scancode));
}

// Returns the first match, with any case: "dpadup" gives SDL_CONTROLLER_BUTTON_DPAD_UP.
int bindButtonFromName(const std::string& name) {
    for (const auto& b : kButtons)
        if (equalsIgnoringCase(name, b.name)) return int(b.button);
    return -1;
}

std::string bindButtonName(int button) {
    for (const auto& b : kButtons)
        if (int(b.button) == button) return b.name;
    return "";
}

// keyState is indexed by scancode, and numKeys bounds it, so negative or too-large bound codes are
// skipped. Keys of one action OR into the same bit: with X and Space both held, PAD_CROSS is set
// once.
uint32_t bindPadFromKeyboard(const Bindings& b, const uint8_t* keyState, int numKeys, bool alt) {
    uint32_t out = 0;
    for (int a = 0; a < BA_COUNT; ++a) {
        for (int sc : b.keys[a]) {
            if (sc < 0 || sc >= numKeys || !keyState[sc]) continue;
            if (alt && isEnter(sc)) continue;
            out |= kActions[a].bit;
        }
    }
    return out;
}

// A scancode bound to several actions gives the union of their bits. With Alt held, Enter gives 0
// before any lookup.
uint32_t bindPadFromKey(const Bindings& b, int scancode, bool alt) {
    if (alt && isEnter(scancode)) return 0;
    uint32_t out = 0;
    for (int a = 0; a < BA_COUNT; ++a)
        for (int sc : b.keys[a])
            if (sc == scancode) out |= kActions[a].bit;
    return out;
}

// Same union rule as bindPadFromKey, with no Alt exception.
uint32_t bindPadFromButton(const Bindings& b, int button) {
    uint32_t out = 0;
    for (int a = 0; a < BA_COUNT; ++a)
        for (int btn : b.buttons[a])
            if (btn == button) out |= kActions[a].bit;
    return out;
}

// Unlike the bindPad functions, this also answers for the window actions, whose pad bit is 0.
bool bindKeyIs(const Bindings& b, int scancode, int action) {
    if (action < 0 || action >= BA_COUNT) return false;
    for (int sc : b.keys[action])
        if (sc == scancode) return true;
    return false;
}

// Each action becomes one line such as "CROSS = X, Space, Z". The first name follows a space, and
// later ones follow ", ". An action with no keys writes just "TRIANGLE =".
std::string bindFormat(const Bindings& b) {
    std::string out = "[keys]\n";
    for (int a = 0; a < BA_COUNT; ++a) {
        out += kActions[a].name;
        out += " =";
        for (size_t i = 0; i < b.keys[a].size(); ++i)
            out += (i ? ", " : " ") + bindKeyName(b.keys[a][i]);
        out += '\n';
    }
    out += "\n[controller]\n";
    for (int a = 0; a < BA_COUNT; ++a) {
        if (kActions[a].bit == 0) continue;  // the window keys are keyboard only
        out += kActions[a].name;
        out += " =";
        for (size_t i = 0; i < b.buttons[a].size(); ++i)
            out += (i ? ", " : " ") + bindButtonName(b.buttons[a][i]);
        out += '\n';
    }
    return out;
}
