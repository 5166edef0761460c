// The command line. Its options and the trace are a public interface that
// tests and tools rely on: extend them, never change what an option means.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/system/file_streams.h"
#include "platform/system/run_options.h"
#include "platform/system/system.h"

namespace {
// This is assigned only once, at the end of platformParseArgs, so it never holds a half-parsed
// command line. runOptionsMutable lets start-up fill in defaults afterwards.
RunOptions gOptions;

// The help text is part of the public interface. It states the defaults and the exit statuses (0,
// 1, 2) that scripts check.
const char* kHelp =
    "Usage: tuklander [options]\n"
    "\n"
    "Tuk Lander: fly a small lander through caves, land on fuel platforms, take\n"
    "every key and leave through the exit before the timer runs out.\n"
    "\n"
    "Options (\"--opt=value\" works as well as \"--opt value\"):\n"
    "  --game-dir DIR     the game folder (\"data/\", \"logo/\", \"gam.cfg\", \"name.cfg\");\n"
    "                     default: the first that holds data/ of \"gamedir\" beside this\n"
    "                     program (a build), ../share/games/tuklander and\n"
    "                     ../share/tuklander from the program's folder (an install:\n"
    "                     /usr/games/tuklander uses /usr/share/games/tuklander)\n"
    "  --ms-root DIR      the folder that stands for \"ms0:/\" (music in MUSIC, screenshots\n"
    "                     in PICTURE); default: \"ms0\" in the user's data folder, or in\n"
    "                     the game folder for runs without one\n"
    "  --user-dir DIR     the user's data folder (saved games, \"name.cfg\", \"ms0\"); reads\n"
    "                     look there first, then in the game folder; writes go there.\n"
    "                     Default: $XDG_DATA_HOME/tuklander (~/.local/share/tuklander);\n"
    "                     scripted (--input) and headless runs have none and keep\n"
    "                     their data in the game folder\n"
    "  --config-dir DIR   the folder of settings.ini (bindings, options, window);\n"
    "                     default: $XDG_CONFIG_HOME/tuklander (~/.config/tuklander);\n"
    "                     scripted and headless runs use the default settings\n"
    "  --print-bindings   print the key and controller bindings in effect and exit\n"
    "  --headless         no window and no audio device (without it the game needs a\n"
    "                     display); passes run unpaced; sounds still play through,\n"
    "                     735 stereo frames per pass (mixed only when --audio-out\n"
    "                     keeps them)\n"
    "  --input FILE       scripted controller: every controller sample, in any loop\n"
    "                     (message boxes and other modal screens included), takes the\n"
    "                     next line. A line is \"-\" (nothing held) or button names joined\n"
    "                     by \"+\" (CROSS CIRCLE SQUARE TRIANGLE L R START SELECT UP DOWN\n"
    "                     LEFT RIGHT), optionally followed by \" xN\" to repeat it for N\n"
    "                     samples; \"#\" starts a comment. When the script is used up, the\n"
    "                     quit request is set.\n"
    "  --record FILE      write the live controller samples in the same format (a\n"
    "                     replay that --input plays back)\n"
    "  --trace FILE       JSON Lines: one object per main-loop pass and one per event\n"
    "  --png-at N=PATH    write the framebuffer as PNG at the end of pass N (repeatable)\n"
    "  --audio-out PATH   write the mixed output as a 16-bit stereo 44100 Hz WAV\n"
    "  --seed N           seed of the random numbers (default: the clock)\n"
    "  --frames N         set the quit request after N passes\n"
    "  --map FILE         play FILE as a single map right after start-up\n"
    "  --difficulty N     difficulty for --map: 0 hard, 1 medium, 2 easy (default 2)\n"
    "  --skip-intro       skip the start prompt and the sponsor logo\n"
    "  --pack ID          play the level pack ID (data/maps/ID/ in the game folder, or\n"
    "                     packs/ID/ in the user's data folder) from SINGLE PLAYER;\n"
    "                     a pack that is missing or broken ends the run with status 1\n"
    "                     and the reason. Windowed runs with more than one pack ask\n"
    "                     which to play unless this names one\n"
    "  --install-pack ZIP install the level pack in ZIP into packs/ of the user's data\n"
    "                     folder (--user-dir, or the default one) and exit: 0 when it\n"
    "                     is installed, 1 with the reason and nothing written when not.\n"
    "                     A pack installed already is replaced only by a higher version\n"
    "  --play-test        a map editor's test run: Leave Game in the pause menu and\n"
    "                     Start (Enter or Escape) on the main menu end the run with\n"
    "                     status 0, as closing the window does\n"
    "  --verify-run FILE  fly the time-trial record FILE again headless and check it:\n"
    "                     prints the map, the difficulty and the time and ends with\n"
    "                     status 0, or names what is wrong in one line and ends with\n"
    "                     status 1 (inputs that do not finish the level at the\n"
    "                     recorded time, another map, a damaged file). The map is\n"
    "                     --map, or the one the record names in the game folder\n"
    "  --ghost            draw the time trial's ghost in a scripted or headless run\n"
    "                     (windowed play draws it unless settings.ini turns it off)\n"
    "  --version          print the version and exit\n"
    "  --help             show this text\n"
    "\n"
    "Controls (keyboard / game controller buttons by position):\n"
    "  d-pad     arrow keys / d-pad or left stick\n"
    "  Cross     X, Space or Z / south   (thrust, select)\n"
    "  Circle    O or Backspace / east   (back)\n"
    "  Square    S or A / west\n"
    "  Triangle  T / north               (screenshot in play)\n"
    "  L, R      Q, W / shoulders        (rotate)\n"
    "  Start     Enter or Escape / Start (pause)\n"
    "  Select    Tab / Back\n"
    "  F12 takes a screenshot anywhere; F11 or Alt+Enter toggles fullscreen.\n"
    "  Change them in settings.ini (see --print-bindings).\n"
    "\n"
    "Environment:\n"
    "  TUK_SIMD=PATH      draw on at most the scalar, sse2, avx2 or avx512 path rather\n"
    "                     than the best this processor has (every path draws the same\n"
    "                     pixels; for tests and bug reports); the run says on stderr\n"
    "                     which routines it uses\n";

// Ends the program while the command line is read (tools that set an exit
// hook get it called first).
[[noreturn]] void leave(int status) {
    // If the hook returns instead of throwing, the process still ends here. Unlike sysExit, this
    // calls no shutdown hook and does not pass the status through platformExitStatus, so status is
    // used as given.
    platformCallExitHook(status);
    std::exit(status);
}

[[noreturn]] void usageError(const std::string& msg) {
    // Command-line mistakes end with status 2, which keeps them apart from the status 1 that
    // failed packs, installs and record checks use.
    std::fprintf(stderr, "tuklander: %s\nTry 'tuklander --help'.\n", msg.c_str());
    leave(2);
}

// A whole number from lo to hi; anything else (a sign where none belongs,
// blanks, a number out of range) ends the run with status 2 rather than
// being wrapped into some other value.
long long parseNumber(const std::string& opt, const std::string& text, long long lo, long long hi) {
    char* end = nullptr;
    // strtoll sets errno only on failure, so it is cleared first to make the later checks mean
    // this call.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Only signs and digits pass. Leading blanks, which strtoll would quietly skip, are refused.
    // "-" alone and "1-2" pass this test, but end then stops at a '-', so the next check refuses
    // them.
    const bool digitsOnly =
        !text.empty() && text.find_first_not_of("+-0123456789") == std::string::npos;
    if (!digitsOnly || *end != '\0' || (errno != 0 && errno != ERANGE))
        usageError(opt + " needs a whole number, not '" + text + "'");
    // On overflow strtoll clamps to LLONG_MAX with ERANGE, which is reported as out of range. For
    // example, "--seed 4294967296" is above hi (4294967295) and gets "must be from 0 to
    // 4294967295".
    if (errno == ERANGE || v < lo || v > hi)
        usageError(opt + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) +
                   ", not '" + text + "'");
    return v;
}

std::string absolute(const std::string& p) {
    std::error_code ec;
    auto a = std::filesystem::absolute(p, ec);
    // A relative path is fixed against the working directory at parse time, with "a/../b"
    // normalised to "<cwd>/b". If that fails, the path is kept as given.
    return ec ? p : a.lexically_normal().string();
}
}  // namespace

const RunOptions& runOptions() { return gOptions; }
const char* sysGameVersion() { return TUK_VERSION; }
RunOptions& runOptionsMutable() { return gOptions; }

void platformParseArgs(int argc, char** argv) {
    // Options are collected in a local copy. Scalar options repeated later override earlier ones,
    // while --png-at entries add up.
    RunOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // "--opt=value" is the same as "--opt value".
        bool inlineValue = false;
        std::string attached;
        // Only "--" arguments are split, at the first '='. So "--png-at=5=a.png" gives the value
        // "5=a.png", and "--seed=" gives an empty value that parseNumber refuses.
        if (a.rfind("--", 0) == 0) {
            const size_t eq = a.find('=');
            if (eq != std::string::npos) {
                attached = a.substr(eq + 1);
                a.resize(eq);
                inlineValue = true;
            }
        }
        // This consumes the next argument whatever it looks like, so "--trace --headless" takes
        // "--headless" as the file name.
        auto value = [&]() -> std::string {
            if (inlineValue) return attached;
            if (i + 1 >= argc) usageError(a + " needs a value");
            return argv[++i];
        };
        // Every option here takes no value. Refusing "--headless=0" stops a value from being
        // silently ignored while the flag still switches on.
        static const char* const kFlags[] = {"--help",     "--version",    "--print-bindings",
                                             "--headless", "--skip-intro", "--play-test",
                                             "--ghost"};
        if (inlineValue && std::find(std::begin(kFlags), std::end(kFlags), a) != std::end(kFlags))
            usageError(a + " takes no value");
        // --help and --version exit on the spot, so later arguments are never checked. An error in
        // an earlier argument has already ended the run.
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            leave(0);
        } else if (a == "--version") {
            std::printf("tuklander %s\n", TUK_VERSION);
            leave(0);
        } else if (a == "--print-bindings") {
            o.printBindings = true;
        } else if (a == "--user-dir") {
            o.userDir = absolute(value());
        } else if (a == "--config-dir") {
            o.configDir = absolute(value());
        } else if (a == "--game-dir") {
            o.gameDir = absolute(value());
        } else if (a == "--ms-root") {
            o.msRoot = absolute(value());
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--input") {
            o.inputScript = value();
        } else if (a == "--record") {
            o.recordPath = value();
        } else if (a == "--trace") {
            o.tracePath = value();
        } else if (a == "--png-at") {
            const std::string v = value();
            const auto eq = v.find('=');
            // An empty PATH ("5=") is refused here. An empty N ("=a.png") reaches parseNumber and
            // is refused there.
            if (eq == std::string::npos || eq + 1 >= v.size()) usageError("--png-at needs N=PATH");
            // Passes are counted from 1; 0 (start-up) has always been
            // accepted and never written, and scripts pass it.
            o.pngAt.emplace_back(int(parseNumber(a, v.substr(0, eq), 0, INT_MAX)),
                                 v.substr(eq + 1));
        } else if (a == "--audio-out") {
            o.audioOut = value();
        } else if (a == "--seed") {
            // The range is checked against 0..UINT32_MAX, so the cast cannot wrap.
            o.seed = uint32_t(parseNumber(a, value(), 0, UINT32_MAX));
            o.haveSeed = true;
        } else if (a == "--frames") {
            // The range starts at 0, so the default -1 (no limit) cannot be given on the command
            // line.
            o.frames = parseNumber(a, value(), 0, INT_MAX);
        } else if (a == "--map") {
            o.mapPath = absolute(value());
        } else if (a == "--difficulty") {
            const std::string v = value();
            const bool oneDigit = v.size() == 1 && v[0] >= '0' && v[0] <= '2';
            // A value that is not a number gets the "needs a whole number" message from
            // parseNumber. Numbers such as "3" or "-1" pass it and get the next message instead.
            if (!oneDigit) parseNumber(a, v, LLONG_MIN, LLONG_MAX);  // "needs a whole number"
            if (!oneDigit) usageError("--difficulty must be 0 (hard), 1 (medium) or 2 (easy)");
            // This is reached only for a single digit from '0' to '2', so d is 0, 1 or 2.
            const long long d = v[0] - '0';
            o.difficulty = int(d);
        } else if (a == "--pack") {
            o.pack = value();
            // "--pack=" and an empty next argument both give an empty id, which is refused.
            if (o.pack.empty()) usageError("--pack needs a pack id");
        } else if (a == "--install-pack") {
            o.installPack = absolute(value());
        } else if (a == "--skip-intro") {
            o.skipIntro = true;
        } else if (a == "--play-test") {
            o.playTest = true;
        } else if (a == "--verify-run") {
            o.verifyRun = absolute(value());
        } else if (a == "--ghost") {
            o.ghost = true;
        } else {
            usageError("unknown option " + a);
        }
    }
    // Checking a record is a headless run that reads no folder of the user's.
    if (!o.verifyRun.empty()) {
        // This runs after the loop, so it applies wherever --verify-run stands on the line. Any
        // --user-dir or --config-dir given is dropped, and the run is always headless with no
        // intro.
        o.headless = true;
        o.skipIntro = true;
        o.userDir.clear();
        o.configDir.clear();
    }
    gOptions = o;
}
