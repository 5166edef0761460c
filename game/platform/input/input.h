// The controller: the pad record the game reads once a pass, and where its
// samples come from (a script, a recording's source, the live devices).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Controller
enum PadButton : uint32_t {
    PAD_SELECT = 0x1,
    PAD_START = 0x8,
    PAD_UP = 0x10,
    PAD_RIGHT = 0x20,
    PAD_DOWN = 0x40,
    PAD_LEFT = 0x80,
    PAD_L = 0x100,
    PAD_R = 0x200,
    PAD_TRIANGLE = 0x1000,
    PAD_CIRCLE = 0x2000,
    PAD_CROSS = 0x4000,
    PAD_SQUARE = 0x8000,
};

// Typed text: the keys a screen that takes text (name entry) reads besides
// the printable characters. Only printable ASCII (0x20-0x7E) and these three
// ever appear in a sample's text.
constexpr char kTypedBackspace = '\b';
constexpr char kTypedEnter = '\n';
constexpr char kTypedEscape = '\x1b';
// Whether `c` may appear in a sample's typed text.
bool padTypedCharAllowed(char c);
// Most characters one sample carries; the live keyboard drops the rest.
constexpr size_t kMaxTypedPerSample = 64;

// One controller sample: the buttons held and the text typed since the
// previous sample (empty unless a screen asks for text and the player types,
// or a script types).
struct PadSample {
    uint32_t buttons = 0;
    std::string typed;
    PadSample() = default;
    // A buttons-only sample from its bits (scripts of tests are lists of them).
    PadSample(uint32_t b, std::string t = {}) : buttons(b), typed(std::move(t)) {}  // NOLINT
    bool operator==(const PadSample&) const = default;
};

struct PadKeys {
    uint32_t held = 0, pressed = 0, released = 0;
    int repeatDelay = 0, repeatInterval = 0;  // samples; interval 0 = no auto-repeat
    uint32_t repeatMask = PAD_UP | PAD_RIGHT | PAD_DOWN | PAD_LEFT | PAD_L | PAD_R;
    int repeatCounter = 0;  // samples the button set has stayed unchanged
    std::string typed;      // the text of the last sample, see PadSample
};
extern PadKeys padKeys;

// One controller sample (live, scripted or replayed) into padKeys.
void padReadKeys();
// How many samples padReadKeys has read in this run (a pass whose screen
// runs a modal loop reads more than one).
uint64_t padSampleCount();
// The auto-repeat rule applied to a new raw sample (exposed for tests).
void padApplySample(PadKeys& pad, uint32_t newHeld);
// A screen that takes typed text asks for it (true) while it runs and gives
// it back (false) when it ends. Only the live keyboard changes: while text is
// asked for, the keys that type (letters, digits, Space, Backspace, Enter,
// Escape, punctuation, keypad) give text instead of their pad buttons.
// Scripts carry their text whether or not it is asked for.
void padWantText(bool on);

// Controller samples: scripted, live, recorded.
// A script line is its buttons ("-" or names joined by "+"), then optionally
// the text typed with the sample in double quotes (\" \\ \b Backspace, \n
// Enter, \e Escape; '#' inside the quotes is no comment), then optionally
// " xN" to repeat the sample; a line of text only holds no button.
// A whole script text expanded into samples (small texts: tests).
bool inputParseScript(const std::string& text, std::vector<PadSample>& out, std::string* err);
// The script file at path as the sample source, read a line at a time as the
// game asks; nothing is expanded in memory. Every line is checked first:
// false, with err naming the first bad line, when one is malformed.
bool inputStreamScript(const std::string& path, std::string* err);
// A sample as a script line (without its line end).
std::string inputFormatSample(const PadSample& sample);
PadSample inputNextSample();  // the next sample for padReadKeys
void inputSetScript(std::vector<PadSample> samples, bool scripted);
void inputFlushRecording();
// False in headless runs with no script: nobody can answer a message box.
bool inputCanAnswer();
// True when the samples come from the window's keyboard and controllers
// (no script, no replay, no test's provider).
bool inputIsLive();

// The live devices, as the window layer sees them: it registers how to pump
// its events and which buttons keyboard and controllers hold now while a
// window is open, and clears it (nullptr) when the window closes.
struct LiveController {
    void (*pumpEvents)();
    uint32_t (*heldButtons)();
    // The text typed since the last call (taken: the next call starts empty).
    std::string (*takeTyped)();
    // A screen asks for typed text, or gives it back.
    void (*wantText)(bool on);
};
void inputSetLiveController(const LiveController* live);
// Lets the window layer handle its events when no sample is being read (a
// no-op without a window).
void inputPumpLiveEvents();

// Tools: controller samples computed by a function instead of read from the
// devices or a script (recorded like live samples).
void platformSetSampleProvider(std::function<uint32_t()> provider);
