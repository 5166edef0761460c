// settings.ini: reading, writing and where it lives.
#include "platform/desktop/settings.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/system/run_options.h"
#include "platform/system/system.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <signal.h>
#include <unistd.h>

#include "platform/audio/audio_internal.h"
#include "platform/system/file_streams.h"
#include "platform/system/run_options.h"

namespace {
// The one Settings every accessor hands out; settingsLoad resets it to the defaults before
// reading, so nothing from an earlier load survives a reload.
Settings gSettings;
// False once settings.ini was present but unreadable or had any bad line; settingsSave then writes
// nothing, so the player's file stays as they left it.
bool gLoadedClean = true;
// Set only when the folder is in use and holds no settings.ini; settingsFirstStart reports it.
bool gFirstStart = false;
// Updated only after a successful write, so saving unchanged settings twice touches the disk once.
std::string gSavedText;  // what settings.ini holds, to skip writes that change nothing

// Strips spaces, tabs and carriage returns from both ends, so a file with CRLF line endings parses
// like one without; an all-blank string gives "".
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Each byte goes through unsigned char, so bytes above 127 never reach tolower as negative values.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower((unsigned char)c));
    return s;
}

// Splits a binding's value at commas and trims each item: "X, Space" gives X and Space. An empty
// value gives no items, so the action is left with nothing bound.
std::vector<std::string> splitList(const std::string& v) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(v);
    while (std::getline(in, item, ',')) out.push_back(trim(item));
    if (out.size() == 1 && out[0].empty()) out.clear();  // "CROSS =" binds nothing
    return out;
}

// Case-insensitive, four spellings each way; on any other text it returns false and leaves out
// untouched, so the caller's value stays. The comma expressions assign out and then return true.
bool parseOnOff(const std::string& v, bool& out) {
    const std::string l = lower(v);
    if (l == "on" || l == "true" || l == "yes" || l == "1") return out = true, true;
    if (l == "off" || l == "false" || l == "no" || l == "0") return out = false, true;
    return false;
}

// The writer uses only on and off, two of the spellings parseOnOff accepts, so a saved file reads
// back the same.
const char* onOff(bool b) { return b ? "on" : "off"; }

// Base 10 and the whole string must be used: "7" passes, "7x" and "5.0" fail at *end. Empty text
// is checked apart because strtol would leave end on its terminator. The range is checked on the
// long before narrowing, so "99999999999" fails rather than wrapping.
bool parseWhole(const std::string& v, int lo, int hi, int& out) {
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n < lo || n > hi) return false;
    out = int(n);
    return true;
}

// $NAME when it is an absolute path, else $HOME/fallback; empty without either.
std::string xdgDir(const char* name, const char* fallback) {
    // A relative $XDG_CONFIG_HOME is ignored, as the XDG base directory rules say, and so is a
    // relative $HOME; with neither usable the caller gets "" and settingsDir keeps the run to the
    // defaults.
    const char* v = std::getenv(name);
    if (v && v[0] == '/') return v;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + fallback;
    return "";
}

// A settings.ini.tmpPID of a writer that is gone (the form older builds
// wrote) or a hidden .settings.ini.tmpPID: what a write killed part-way
// leaves in the config folder.
// Where the settings' problems are shown to the player (the window's
// notices); nowhere until the run sets it.
void (*gNoticeSink)(const std::string&) = nullptr;

// Callers print the same text to standard error first, so with no sink set a message is still seen
// there.
void notify(const std::string& text) {
    if (gNoticeSink) gNoticeSink(text);
}

// A name counts when it is "settings.ini.tmp" followed by one to nine digits (nine keeps stol in
// range) or when isTemporaryFor accepts it; either gives the writer's pid.
void removeStaleTemporaries(const std::string& dir) {
    std::error_code ec;
    const std::string legacy = "settings.ini.tmp";
    // The error_code form never throws: a missing or unreadable folder simply ends the loop.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        long pid = 0;
        if (name.rfind(legacy, 0) == 0 && name.size() > legacy.size() &&
            name.find_first_not_of("0123456789", legacy.size()) == std::string::npos &&
            name.size() - legacy.size() <= 9)
            pid = std::stol(name.substr(legacy.size()));
        else if (!isTemporaryFor(name, &pid))
            continue;
        // kill with signal 0 only probes the process. A file is kept while its writer still runs
        // and removed when the pid is this run's own or the probe fails; a pid of 0 or below is
        // never touched.
        if (pid <= 0 || (pid != long(::getpid()) && ::kill(pid_t(pid), 0) == 0)) continue;
        // A file that cannot be removed is left for the next start.
        std::error_code rm;
        std::filesystem::remove(it->path(), rm);
    }
}
}  // namespace

// Reads line by line, keeping the current section. Counting from errorsBefore lets a caller pass a
// list that already holds messages and still get true only when this text added none.
bool settingsParse(const std::string& text, Settings& out, std::vector<std::string>& errors) {
    const size_t errorsBefore = errors.size();
    std::istringstream in(text);
    std::string raw, section;
    int lineNo = 0;
    // Captures lineNo by reference, so each message names the line being read, counted from 1.
    auto fail = [&](const std::string& what) {
        errors.push_back("settings.ini line " + std::to_string(lineNo) + ": " + what);
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = trim(raw);
        // Comments are whole lines only; a # after a value stays part of it.
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // "[ Keys ]" gives "keys"; a line starting with '[' but not ending with ']' gives ""
            // and so is reported as an unknown section.
            const std::string name =
                line.back() == ']' ? lower(trim(line.substr(1, line.size() - 2))) : "";
            if (name == "keys" || name == "controller" || name == "game" || name == "window" ||
                name == "sound" || name == "play") {
                section = name;
            } else {
                fail("unknown section '" + line + "'");
                section = "?";  // its lines are skipped without more messages
            }
            continue;
        }
        // A later known header clears this, so only the lines under the unknown one are skipped.
        if (section == "?") continue;
        // Split at the first '=', so a value may itself contain '='.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            fail("expected NAME = VALUE, not '" + line + "'");
            continue;
        }
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (section.empty()) {
            fail("'" + key + "' comes before any [section]");
            continue;
        }
        // Binding names go to bindActionFromName as written; the other sections lower their keys
        // first.
        if (section == "keys" || section == "controller") {
            const int action = bindActionFromName(key);
            if (action < 0) {
                fail("unknown button '" + key + "'");
                continue;
            }
            const bool keys = section == "keys";
            // An action with no pad bit has nothing a controller button could drive, so
            // [controller] refuses it.
            if (!keys && bindActionPadBit(action) == 0) {
                fail(key + " can only be bound to keys");
                continue;
            }
            std::vector<int> codes;
            bool good = true;
            // One unknown name rejects the whole line: the codes gathered so far are dropped and
            // the action keeps what it had before this line.
            for (const std::string& name : splitList(value)) {
                const int code = keys ? bindKeyFromName(name) : bindButtonFromName(name);
                if (code < 0) {
                    fail(std::string(keys ? "unknown key '" : "unknown controller button '") +
                         name + "'; " + key + " keeps its default");
                    good = false;
                    break;
                }
                codes.push_back(code);
            }
            // Replaces the action's list rather than adding to it, so of two lines for one action
            // the later wins, and an empty value unbinds it.
            if (good) (keys ? out.bindings.keys : out.bindings.buttons)[action] = codes;
            continue;
        }
        const std::string k = lower(key);
        bool flag = false;
        if (section == "game") {
            // Maps the name to the field it sets, so the four flags share one check and one
            // report.
            bool* target = k == "effects"           ? &out.game.effects
                           : k == "music"           ? &out.game.music
                           : k == "particles"       ? &out.game.particles
                           : k == "reduce_flashing" ? &out.game.reduceFlashing
                                                    : nullptr;
            if (!target) {
                fail("unknown setting '" + key + "' in [game]");
            } else if (!parseOnOff(value, flag)) {
                fail(key + " must be on or off, not '" + value + "'");
            } else {
                *target = flag;
            }
        } else if (section == "play") {
            if (k != "ghost")
                fail("unknown setting '" + key + "' in [play]");
            else if (!parseOnOff(value, flag))
                fail(key + " must be on or off, not '" + value + "'");
            else
                out.ghost = flag;
        } else if (section == "sound") {
            if (k == "music_volume" || k == "effects_volume") {
                int n = 0;
                // Accepts 0 to kMaxVolumeStep: "11" fails with the range in the message.
                if (!parseWhole(value, 0, kMaxVolumeStep, n))
                    fail(key + " must be a whole number from 0 to " +
                         std::to_string(kMaxVolumeStep) + ", not '" + value + "'");
                else
                    (k == "music_volume" ? out.musicVolume : out.effectsVolume) = n;
            } else if (k != "smooth_effects") {
                fail("unknown setting '" + key + "' in [sound]");
            } else if (!parseOnOff(value, flag)) {
                fail(key + " must be on or off, not '" + value + "'");
            } else {
                out.smoothEffects = flag;
            }
        } else if (k == "game_speed") {
            int n = 0;
            // From kMinGameSpeed to 100 percent; values above 100 are refused, not clamped.
            if (!parseWhole(value, kMinGameSpeed, 100, n))
                fail("game_speed must be a whole number from " + std::to_string(kMinGameSpeed) +
                     " to 100, not '" + value + "'");
            else
                out.gameSpeed = n;
        } else if (k == "scale") {
            // The same whole-number rules as parseWhole, for 1 to kMaxWindowScale.
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || n < 1 || n > kMaxWindowScale)
                fail("scale must be a whole number from 1 to " + std::to_string(kMaxWindowScale) +
                     ", not '" + value + "'");
            else
                out.windowScale = int(n);
        } else if (k == "renderer") {
            // Case-insensitive: "Auto" and "AUTO" both choose automatic.
            const std::string v = lower(value);
            if (v == "auto")
                out.renderer = RendererChoice::automatic;
            else if (v == "software")
                out.renderer = RendererChoice::software;
            else if (v == "accelerated")
                out.renderer = RendererChoice::accelerated;
            else
                fail("renderer must be auto, software or accelerated, not '" + value + "'");
        } else if (k == "fullscreen") {
            if (!parseOnOff(value, flag))
                fail("fullscreen must be on or off, not '" + value + "'");
            else
                out.fullscreen = flag;
        } else {
            fail("unknown setting '" + key + "' in [window]");
        }
    }
    // True only when this text added no message; out may still have taken the good lines.
    return errors.size() == errorsBefore;
}

// Writes every field, default or not, using only spellings settingsParse accepts. settingsSave
// compares this text with gSavedText, so any change to the layout makes the next save rewrite the
// file once.
std::string settingsFormat(const Settings& s) {
    std::string out =
        "# Tuk Lander settings. The game rewrites this file when an option changes.\n"
        "# Several keys or buttons per line, separated by commas; key names as SDL\n"
        "# spells them (X, Space, Backspace, Return, Left, F12, ...); controller\n"
        "# buttons by position (South, East, West, North, LeftShoulder, DpadUp, ...).\n\n";
    out += bindFormat(s.bindings);
    out += "\n[game]\n";
    out += std::string("effects = ") + onOff(s.game.effects) + "\n";
    out += std::string("music = ") + onOff(s.game.music) + "\n";
    out += std::string("particles = ") + onOff(s.game.particles) + "\n";
    out += std::string("reduce_flashing = ") + onOff(s.game.reduceFlashing) + "\n";
    out += "\n[play]\n";
    out += std::string("ghost = ") + onOff(s.ghost) + "\n";
    out += "\n[sound]\n";
    out += "music_volume = " + std::to_string(s.musicVolume) + "\n";
    out += "effects_volume = " + std::to_string(s.effectsVolume) + "\n";
    out += std::string("smooth_effects = ") + onOff(s.smoothEffects) + "\n";
    out += "\n[window]\n";
    out += "scale = " + std::to_string(s.windowScale) + "\n";
    out += std::string("fullscreen = ") + onOff(s.fullscreen) + "\n";
    out += "game_speed = " + std::to_string(s.gameSpeed) + "\n";
    // Any value other than software or accelerated is written as auto.
    out += std::string("renderer = ") +
           (s.renderer == RendererChoice::software      ? "software"
            : s.renderer == RendererChoice::accelerated ? "accelerated"
                                                        : "auto") +
           "\n";
    return out;
}

// An explicit config folder wins even for headless or scripted runs; without one those runs get ""
// and neither read nor write the player's file. Otherwise: $XDG_CONFIG_HOME/tuklander, or
// $HOME/.config/tuklander.
std::string settingsDir() {
    const RunOptions& o = runOptions();
    if (!o.configDir.empty()) return o.configDir;
    if (o.headless || !o.inputScript.empty()) return "";
    const std::string base = xdgDir("XDG_CONFIG_HOME", ".config");
    return base.empty() ? "" : base + "/tuklander";
}

// Resets every piece of state first, so a second call starts fresh, and hands the defaults to the
// mixer before any read, so a missing or broken file still leaves the sound set.
void settingsLoad() {
    gSettings = Settings{};
    gLoadedClean = true;
    gSavedText.clear();
    gFirstStart = false;
    settingsApplyToSound();
    const std::string dir = settingsDir();
    if (dir.empty()) return;
    // Leftovers are cleared before reading, so they never pile up from writes killed part-way.
    removeStaleTemporaries(dir);
    const std::string path = dir + "/settings.ini";
    std::vector<uint8_t> bytes;
    std::string why;
    // Reading is capped at the settings size limit; an oversized file fails here with a reason in
    // why.
    if (!readFileLimited(path, sysFileLimit(FileKind::Settings), bytes, &why)) {
        // Nothing there (a first run, or a link whose file is not made yet):
        // written when something changes. Anything else that is there (a
        // FIFO, a huge file) is kept as it is and never overwritten.
        std::error_code ec;
        // A path whose existence cannot be checked counts as absent, making this a first start.
        if (!std::filesystem::exists(path, ec)) {
            gFirstStart = true;  // written when something changes
            return;
        }
        // Blocks every later save for this run.
        gLoadedClean = false;
        const std::string msg = "cannot read " + path + ": " + why;
        std::fprintf(stderr, "tuklander: %s\n", msg.c_str());
        notify(msg);
        return;
    }
    // Kept byte for byte, so a file already in the written layout is never rewritten unchanged.
    gSavedText.assign(bytes.begin(), bytes.end());
    std::vector<std::string> errors;
    gLoadedClean = settingsParse(gSavedText, gSettings, errors);
    // Applied again now that the file's sound values are in.
    settingsApplyToSound();
    for (const std::string& e : errors) std::fprintf(stderr, "tuklander: %s\n", e.c_str());
    // One notice sums them up: three errors give the first and " (and 2 more)".
    if (!errors.empty())
        notify(errors.size() == 1
                   ? errors[0]
                   : errors[0] + " (and " + std::to_string(errors.size() - 1) + " more)");
}

// The live settings: whoever changes them calls settingsSave, and settingsApplyToSound for sound
// fields, itself.
Settings& settingsCurrent() { return gSettings; }

void settingsSetNoticeSink(void (*sink)(const std::string& text)) { gNoticeSink = sink; }

bool settingsFirstStart() { return gFirstStart; }

void settingsApplyToSound() {
    audioSetSmoothEffects(gSettings.smoothEffects);
    audioSetVolumeSteps(gSettings.musicVolume, gSettings.effectsVolume);
}

// Does nothing without a folder, after an unclean load, or when the text equals what the file last
// held. On failure gSavedText stays, so the next save tries again.
void settingsSave() {
    const std::string dir = settingsDir();
    if (dir.empty() || !gLoadedClean) return;
    const std::string text = settingsFormat(gSettings);
    if (text == gSavedText) return;
    std::error_code ec;
    // Errors are ignored here; a folder that could not be made shows up as the write's error.
    std::filesystem::create_directories(dir, ec);
    std::string err;
    // A settings.ini that is a link (a dotfile manager's) is written through
    // to the file it names and stays a link.
    if (!writeFileAtomic(dir + "/settings.ini", text.data(), text.size(), &err)) {
        const std::string msg = "Settings not saved: " + dir + "/settings.ini: " + err;
        std::fprintf(stderr, "tuklander: %s\n", msg.c_str());
        notify(msg);
        return;
    }
    // Recorded only after the write succeeded.
    gSavedText = text;
}

const GameSettings& sysGameSettings() { return gSettings.game; }

// Equal settings cost nothing; any difference is stored and written at once.
void sysStoreGameSettings(const GameSettings& s) {
    if (s == gSettings.game) return;
    gSettings.game = s;
    settingsSave();
}
