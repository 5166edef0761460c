// settings.ini and the bindings: which keys give which pad buttons, what a
// file's lines do, and that a bad line names itself and keeps the default.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/settings.h"
#include "platform/input/bindings.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "platform/system/trace.h"
#include "temp_dir.h"

namespace {
// padFor builds a whole keyboard state of SDL_NUM_SCANCODES bytes, all zero except the held keys,
// which are set to 1, and passes it with its length to bindPadFromKeyboard. A case can then hold
// any set of keys at once; alt reports the Alt modifier as down.
uint32_t padFor(const Bindings& b, std::initializer_list<SDL_Scancode> held, bool alt = false) {
    std::vector<uint8_t> state(SDL_NUM_SCANCODES, 0);
    for (SDL_Scancode sc : held) state[sc] = 1;
    return bindPadFromKeyboard(b, state.data(), int(state.size()), alt);
}
}  // namespace

TEST(Bindings, DefaultKeysGiveTheButtonsTheScreensShow) {
    struct Case {
        SDL_Scancode key;
        bool alt;
        uint32_t buttons;
    };
    // Each row holds one key alone and expects the pad buttons it gives. Alt changes only Return,
    // which then gives nothing, while Escape with Alt is still Start.
    const Case cases[] = {
        {SDL_SCANCODE_X, false, PAD_CROSS},
        {SDL_SCANCODE_SPACE, false, PAD_CROSS},
        {SDL_SCANCODE_Z, false, PAD_CROSS},
        {SDL_SCANCODE_O, false, PAD_CIRCLE},
        {SDL_SCANCODE_BACKSPACE, false, PAD_CIRCLE},
        {SDL_SCANCODE_S, false, PAD_SQUARE},
        {SDL_SCANCODE_A, false, PAD_SQUARE},
        {SDL_SCANCODE_T, false, PAD_TRIANGLE},
        {SDL_SCANCODE_Q, false, PAD_L},
        {SDL_SCANCODE_W, false, PAD_R},
        {SDL_SCANCODE_RETURN, false, PAD_START},
        {SDL_SCANCODE_ESCAPE, false, PAD_START},
        {SDL_SCANCODE_TAB, false, PAD_SELECT},
        {SDL_SCANCODE_UP, false, PAD_UP},
        {SDL_SCANCODE_DOWN, false, PAD_DOWN},
        {SDL_SCANCODE_LEFT, false, PAD_LEFT},
        {SDL_SCANCODE_RIGHT, false, PAD_RIGHT},
        // The screenshot and fullscreen keys are not pad buttons: F12 can
        // never answer a box's Triangle "Quit".
        {SDL_SCANCODE_F12, false, 0},
        {SDL_SCANCODE_F11, false, 0},
        // Alt+Enter is the fullscreen toggle, not Start.
        {SDL_SCANCODE_RETURN, true, 0},
        {SDL_SCANCODE_ESCAPE, true, PAD_START},
        {SDL_SCANCODE_M, false, 0},
    };
    const Bindings b = defaultBindings();
    for (const Case& c : cases)
        EXPECT_EQ(padFor(b, {c.key}, c.alt), c.buttons)
            << SDL_GetScancodeName(c.key) << " alt " << c.alt;
    // The result is a bit mask, so keys held together give the OR of their buttons: X, O and Left
    // together give Cross, Circle and Left at once.
    EXPECT_EQ(padFor(b, {SDL_SCANCODE_X, SDL_SCANCODE_O, SDL_SCANCODE_LEFT}),
              uint32_t(PAD_CROSS | PAD_CIRCLE | PAD_LEFT));
    // bindKeyIs checks a key against an action that is not a pad button: F12 is the screenshot
    // action, and T, a pad key, is not.
    EXPECT_TRUE(bindKeyIs(b, SDL_SCANCODE_F12, BA_SCREENSHOT));
    EXPECT_FALSE(bindKeyIs(b, SDL_SCANCODE_T, BA_SCREENSHOT));
}

// bindPadFromController takes a predicate that is asked about each button index instead of a live
// controller, so each case answers true for its one button only. Buttons go by position: A is
// Cross, B is Circle, X is Square and Y is Triangle, and Guide gives nothing.
TEST(Bindings, ControllerButtonsByPosition) {
    const Bindings b = defaultBindings();
    struct Case {
        SDL_GameControllerButton button;
        uint32_t pad;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, PAD_CROSS},     {SDL_CONTROLLER_BUTTON_B, PAD_CIRCLE},
        {SDL_CONTROLLER_BUTTON_X, PAD_SQUARE},    {SDL_CONTROLLER_BUTTON_Y, PAD_TRIANGLE},
        {SDL_CONTROLLER_BUTTON_START, PAD_START}, {SDL_CONTROLLER_BUTTON_BACK, PAD_SELECT},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_UP},  {SDL_CONTROLLER_BUTTON_GUIDE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bindPadFromController(b, [&](int btn) { return btn == c.button; }), c.pad)
            << c.button;
    // The position names are accepted both in lower case ("south") and capitalised ("East").
    EXPECT_EQ(bindButtonFromName("south"), int(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(bindButtonFromName("East"), int(SDL_CONTROLLER_BUTTON_B));
}

TEST(Settings, LinesOfTheFile) {
    // text is the whole file, good is what settingsParse must return, error is the exact first
    // message expected, and check, when it is not nullptr, inspects the Settings left after
    // parsing, including after a rejected file.
    struct Case {
        const char* text;
        bool good;
        const char* error;  // the first message, when bad
        void (*check)(const Settings&);
    };
    // The rows fix these rules. Empty text is good and keeps the defaults: scale 2, smoothEffects
    // off, renderer automatic and ghost on. Values are accepted in other letter cases, as OFF and
    // Accelerated show. A key list is split on commas, and spaces around a name are dropped. An
    // empty value clears a binding. One bad name leaves that whole binding at its default, while
    // the good lines around it still apply. An unknown section is reported, but later sections
    // still take effect. A repeated setting takes its last value. Messages count lines from 1.
    const Case cases[] = {
        {"", true, "", [](const Settings& s) { EXPECT_EQ(s.windowScale, 2); }},
        {"# comment\n; another\n\n[game]\nmusic = off\neffects=OFF\nparticles = "
         "no\nreduce_flashing = on\n",
         true, "",
         [](const Settings& s) {
             EXPECT_FALSE(s.game.music);
             EXPECT_FALSE(s.game.effects);
             EXPECT_FALSE(s.game.particles);
             EXPECT_TRUE(s.game.reduceFlashing);
         }},
        {"[window]\nscale = 3\nfullscreen = on\n", true, "",
         [](const Settings& s) {
             EXPECT_EQ(s.windowScale, 3);
             EXPECT_TRUE(s.fullscreen);
         }},
        {"[keys]\nCROSS = Return, space , keypad 5\nSCREENSHOT = P\n", true, "",
         [](const Settings& s) {
             EXPECT_EQ(
                 s.bindings.keys[BA_CROSS],
                 (std::vector<int>{SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, SDL_SCANCODE_KP_5}));
             EXPECT_EQ(s.bindings.keys[BA_SCREENSHOT], std::vector<int>{SDL_SCANCODE_P});
             EXPECT_EQ(s.bindings.keys[BA_CIRCLE], defaultBindings().keys[BA_CIRCLE]);
         }},
        {"[keys]\nSQUARE =\n", true, "",
         [](const Settings& s) { EXPECT_TRUE(s.bindings.keys[BA_SQUARE].empty()); }},
        {"[controller]\nCROSS = East, LeftShoulder\n", true, "",
         [](const Settings& s) {
             EXPECT_EQ(
                 s.bindings.buttons[BA_CROSS],
                 (std::vector<int>{SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}));
         }},
        {"[keys]\nCIRCLE = O\nCROSS = X, Spcae\n", false,
         "settings.ini line 3: unknown key 'Spcae'; CROSS keeps its default",
         [](const Settings& s) {
             EXPECT_EQ(s.bindings.keys[BA_CROSS], defaultBindings().keys[BA_CROSS]);
             EXPECT_EQ(s.bindings.keys[BA_CIRCLE], std::vector<int>{SDL_SCANCODE_O});
         }},
        {"[keys]\nJUMP = J\n", false, "settings.ini line 2: unknown button 'JUMP'", nullptr},
        {"[controller]\nCROSS = Bottom\n", false,
         "settings.ini line 2: unknown controller button 'Bottom'; CROSS keeps its default",
         nullptr},
        {"[controller]\nSCREENSHOT = North\n", false,
         "settings.ini line 2: SCREENSHOT can only be bound to keys", nullptr},
        {"music = off\n", false, "settings.ini line 1: 'music' comes before any [section]",
         nullptr},
        {"[audio]\nvolume = 3\n[game]\nmusic = off\n", false,
         "settings.ini line 1: unknown section '[audio]'",
         [](const Settings& s) { EXPECT_FALSE(s.game.music); }},
        {"", true, "", [](const Settings& s) { EXPECT_FALSE(s.smoothEffects); }},
        {"[sound]\nsmooth_effects = on\n", true, "",
         [](const Settings& s) { EXPECT_TRUE(s.smoothEffects); }},
        {"[sound]\nvolume = 3\n", false, "settings.ini line 2: unknown setting 'volume' in [sound]",
         nullptr},
        {"[sound]\nsmooth_effects = soft\n", false,
         "settings.ini line 2: smooth_effects must be on or off, not 'soft'",
         [](const Settings& s) { EXPECT_FALSE(s.smoothEffects); }},
        {"[game]\nmusic\n", false, "settings.ini line 2: expected NAME = VALUE, not 'music'",
         nullptr},
        {"[game]\nmusic = loud\n", false,
         "settings.ini line 2: music must be on or off, not 'loud'",
         [](const Settings& s) { EXPECT_TRUE(s.game.music); }},
        {"[window]\nscale = 0\n", false,
         "settings.ini line 2: scale must be a whole number from 1 to 8, not '0'",
         [](const Settings& s) { EXPECT_EQ(s.windowScale, 2); }},
        {"[window]\nscale = 2x\n", false,
         "settings.ini line 2: scale must be a whole number from 1 to 8, not '2x'", nullptr},
        {"", true, "", [](const Settings& s) { EXPECT_EQ(s.renderer, RendererChoice::automatic); }},
        {"[window]\nrenderer = software\n", true, "",
         [](const Settings& s) { EXPECT_EQ(s.renderer, RendererChoice::software); }},
        {"[window]\nrenderer = Accelerated\n", true, "",
         [](const Settings& s) { EXPECT_EQ(s.renderer, RendererChoice::accelerated); }},
        {"[window]\nrenderer = software\nrenderer = auto\n", true, "",
         [](const Settings& s) { EXPECT_EQ(s.renderer, RendererChoice::automatic); }},
        {"", true, "", [](const Settings& s) { EXPECT_TRUE(s.ghost); }},
        {"[play]\nghost = off\n", true, "", [](const Settings& s) { EXPECT_FALSE(s.ghost); }},
        {"[play]\nghost = faint\n", false,
         "settings.ini line 2: ghost must be on or off, not 'faint'",
         [](const Settings& s) { EXPECT_TRUE(s.ghost); }},
        {"[window]\nrenderer = opengl\n", false,
         "settings.ini line 2: renderer must be auto, software or accelerated, not 'opengl'",
         [](const Settings& s) { EXPECT_EQ(s.renderer, RendererChoice::automatic); }},
    };
    for (const Case& c : cases) {
        // Each case parses into a fresh Settings, so no value from an earlier row can leak into
        // the next row's check.
        Settings s;
        std::vector<std::string> errors;
        EXPECT_EQ(settingsParse(c.text, s, errors), c.good) << c.text;
        // A good file must give no messages at all. A bad one must give at least one, but only the
        // first is compared, so any further messages a line causes go unchecked.
        if (c.good) {
            EXPECT_TRUE(errors.empty()) << c.text;
        } else {
            ASSERT_FALSE(errors.empty()) << c.text;
            EXPECT_EQ(errors[0], c.error);
        }
        if (c.check) c.check(s);
    }
}

TEST(Settings, WhatIsWrittenReadsBackTheSame) {
    // Every section gets a value other than its default, including two-entry key and button lists,
    // so that formatting and parsing are both tested on each section.
    Settings s;
    s.game.music = false;
    s.game.reduceFlashing = true;
    s.windowScale = 4;
    s.fullscreen = true;
    s.smoothEffects = true;
    s.renderer = RendererChoice::software;
    s.ghost = false;
    s.bindings.keys[BA_CROSS] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER};
    s.bindings.buttons[BA_CIRCLE] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_RIGHTSTICK};
    const std::string text = settingsFormat(s);
    Settings back;
    std::vector<std::string> errors;
    ASSERT_TRUE(settingsParse(text, back, errors)) << (errors.empty() ? "" : errors[0]);
    // If formatting what was read back gives the same text, nothing was lost or reordered. The
    // field checks that follow catch a field that both sides drop in the same way.
    EXPECT_EQ(settingsFormat(back), text);
    EXPECT_EQ(back.bindings.keys[BA_CROSS], s.bindings.keys[BA_CROSS]);
    EXPECT_EQ(back.bindings.buttons[BA_CIRCLE], s.bindings.buttons[BA_CIRCLE]);
    EXPECT_FALSE(back.game.music);
    EXPECT_EQ(back.windowScale, 4);
    EXPECT_TRUE(back.smoothEffects);
    EXPECT_EQ(back.renderer, RendererChoice::software);
    EXPECT_FALSE(back.ghost);
}

// The game's options land in --config-dir's settings.ini, atomically, and a
// scripted run without --config-dir writes nothing anywhere.
TEST(Settings, StoredOnlyWhereTheRunNamesAFolder) {
    namespace fs = std::filesystem;
    const support::TempDir temp("tuk_settings");
    // dir is only a path inside the temporary folder; nothing creates it, so its existence
    // afterwards shows whether the settings store wrote anything.
    const fs::path dir = temp / "run";  // made by nothing but the settings store
    // The game and ms0 folders are named inside dir, and no config folder is given, so storing
    // below can change only the settings held in memory.
    platformConfigureForTests((dir / "game").string(), (dir / "ms0").string(), {});
    GameSettings off;
    off.effects = false;
    sysStoreGameSettings(off);
    EXPECT_FALSE(sysGameSettings().effects);
    EXPECT_TRUE(settingsDir().empty());
    EXPECT_FALSE(fs::exists(dir));

    // Once configDir is set, settingsLoad reads from it. With no file there, effects goes back to
    // its default of on, so a load replaces what was held in memory and does not merge with it.
    runOptionsMutable().configDir = (dir / "cfg").string();
    settingsLoad();
    EXPECT_TRUE(sysGameSettings().effects);  // nothing stored there yet
    sysStoreGameSettings(off);
    std::ifstream in(dir / "cfg" / "settings.ini");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("effects = off\n"), std::string::npos) << text;
    settingsLoad();
    EXPECT_FALSE(sysGameSettings().effects);
    // Only settings.ini may be left in cfg, so the atomic write must leave no temporary file
    // behind.
    std::vector<std::string> leftovers;
    for (const auto& e : fs::directory_iterator(dir / "cfg"))
        leftovers.push_back(e.path().filename());
    EXPECT_EQ(leftovers, std::vector<std::string>{"settings.ini"});

    // A file with a mistake is never overwritten: the player's text stays.
    { std::ofstream(dir / "cfg" / "settings.ini") << "[game]\nmusic = maybe\n"; }
    // After loading a file that has a mistake, storing new settings must leave the player's text
    // exactly as it was, byte for byte.
    settingsLoad();
    GameSettings musicOff;
    musicOff.music = false;
    sysStoreGameSettings(musicOff);
    std::ifstream again(dir / "cfg" / "settings.ini");
    EXPECT_EQ(
        std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
        "[game]\nmusic = maybe\n");
    // The run options are cleared and the settings reloaded so that nothing run later in this
    // process sees this test's config folder.
    runOptionsMutable().configDir.clear();
    settingsLoad();
}
