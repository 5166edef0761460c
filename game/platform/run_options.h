// The run: the options of the command line, bringing the platform up and
// down around the game, and the hooks tests and tools configure a run with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Options of the command line (see --help).
struct RunOptions {
    std::string gameDir;
    std::string msRoot;
    bool headless = false;
    std::string inputScript;
    std::string recordPath;
    std::string tracePath;
    std::vector<std::pair<int, std::string>> pngAt;
    std::string audioOut;
    bool haveSeed = false;
    uint32_t seed = 0;
    long long frames = -1;  // -1: no limit
    std::string mapPath;    // --map
    int difficulty = 2;     // --difficulty
    bool skipIntro = false; // --skip-intro
    std::string configDir;  // --config-dir: where settings.ini lives
    std::string userDir;    // --user-dir: saves, name.cfg and ms0
    bool printBindings = false;
};
const RunOptions& runOptions();

// Parses argv; on --help or an error prints and exits.
void platformParseArgs(int argc, char** argv);
// Brings up the window (or headless stand-ins), audio and input sources.
void platformInit();
// Called by the main loop at the end of every pass: PNG captures, the frame
// limit, the recorded input.
void platformEndPass(int pass);
// Flushes the trace, the recording and the audio capture.
void platformShutdown();
// The status the process ends with: a run asked to end with 0 ends with 1
// when any output (trace, recording, picture, audio) could not be written.
int platformExitStatus(int status);

// Tests: a headless run on gameDir and msRoot whose controller samples come
// from `script` (the quit request is set when it runs out).
void platformConfigureForTests(const std::string& gameDir, const std::string& msRoot,
                               const std::vector<uint32_t>& script);
// Tools: controller samples computed by a function instead of read from the
// devices or a script (recorded like live samples).
void platformSetSampleProvider(std::function<uint32_t()> provider);
// Tools: called by sysExit instead of ending the process when set (fuzz
// harnesses throw from it so one input's exit does not end the campaign).
void platformSetExitHook(void (*hook)(int status));
// Brief feedback for the player drawn over the picture in the window only
// (never into the framebuffer); nothing in headless runs.
void sysShowNotice(const std::string& text);
// The handler of the screenshot key, which is not a pad button: it works in
// any loop and never answers a message box.
void sysSetScreenshotHandler(void (*handler)());
