// The options of the command line and the exit hook tools configure a run with.
#pragma once

#include <cstdint>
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
    long long frames = -1;   // -1: no limit
    std::string mapPath;     // --map
    int difficulty = 2;      // --difficulty
    bool skipIntro = false;  // --skip-intro
    bool playTest = false;   // --play-test: leaving the game ends the run
    std::string configDir;   // --config-dir: where settings.ini lives
    std::string userDir;     // --user-dir: saves, name.cfg and ms0
    bool printBindings = false;
    std::string pack;         // --pack: the level pack SINGLE PLAYER plays
    std::string installPack;  // --install-pack: a pack's zip to install
    std::string verifyRun;    // --verify-run: the record to fly again and check
    bool ghost = false;       // --ghost: the time trial's ghost in a scripted run
};
const RunOptions& runOptions();

// Parses argv; on --help or an error prints and exits.
void platformParseArgs(int argc, char** argv);
// Tools: called by sysExit instead of ending the process when set (fuzz
// harnesses throw from it so one input's exit does not end the campaign).
void platformSetExitHook(void (*hook)(int status));
// The status the process ends with: a run asked to end with 0 ends with 1
// when any output (trace, recording, picture, audio) could not be written.
int platformExitStatus(int status);
// The options as the run's start-up completes them (defaults filled in).
RunOptions& runOptionsMutable();
