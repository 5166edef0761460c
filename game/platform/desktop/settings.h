// settings.ini: the bindings, the game's options and the window, kept in the
// user's config folder between runs.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/input/bindings.h"

constexpr int kMaxVolumeStep = 10;

// [window] renderer: what shows the frames in the window. `accelerated`
// takes SDL's accelerated renderer when there is one; `automatic` ("auto")
// too, unless the processor draws it (llvmpipe and the like); `software`
// always SDL's software renderer.
enum class RendererChoice { automatic, software, accelerated };

struct Settings {
    Bindings bindings = defaultBindings();
    GameSettings game;
    int windowScale = 2;  // whole multiples of 480 x 272
    bool fullscreen = false;
    // [sound] smooth_effects: lower-rate effects through an interpolating
    // filter instead of repeating each sample.
    bool smoothEffects = false;
    // [sound] music_volume, effects_volume: steps of a tenth; 10 leaves
    // every sample as the game made it.
    int musicVolume = kMaxVolumeStep;
    int effectsVolume = kMaxVolumeStep;
    // [window] game_speed: percent of 60 passes a second. Only the pacing
    // changes, never what a pass does.
    int gameSpeed = 100;
    RendererChoice renderer = RendererChoice::automatic;
    // [play] ghost: the time trial's ghost of the best run in windowed play.
    bool ghost = true;
};

constexpr int kMaxWindowScale = 8;
constexpr int kMinGameSpeed = 50;

// Reads settings.ini text over `out` (which starts as the defaults). A line
// that cannot be used is skipped, whatever it set keeps its default, and
// `errors` gets one message naming the line, e.g.
// "settings.ini line 7: unknown key 'Spcae'". Returns true when all was good.
bool settingsParse(const std::string& text, Settings& out, std::vector<std::string>& errors);
// The whole file for these settings.
std::string settingsFormat(const Settings& s);

// The folder settings.ini lives in: --config-dir, or for interactive runs
// $XDG_CONFIG_HOME/tuklander (~/.config/tuklander); empty when the run keeps
// to the defaults.
std::string settingsDir();
// Loads settings.ini from settingsDir() (defaults when there is none). Errors
// go to standard error and, summed up in one line, to the notice sink.
void settingsLoad();
// Where problems reading or writing settings.ini are reported for the player
// (the run sets the window's notices); nowhere when unset.
void settingsSetNoticeSink(void (*sink)(const std::string& text));
Settings& settingsCurrent();
// Writes settings.ini (atomically) when the folder is in use and the file
// loaded without errors, so a broken hand edit is never overwritten.
void settingsSave();
// Whether this is the player's first start: the folder is in use and held
// no settings.ini when the settings were loaded.
bool settingsFirstStart();
// Hands the sound settings to the mixer (the loader does it, and so must
// whoever changes them).
void settingsApplyToSound();
