// Running a program — usually the game itself — as the player's shell would,
// with a time limit, and keeping what it printed.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace support {

struct ProgramResult {
    // The exit status; 128 + the signal when a signal ended it; -1 when it
    // could not start or was stopped at the time limit.
    int status = -1;
    bool timedOut = false;
    std::string out, err;  // what it wrote to stdout and stderr
};

struct ProgramRun {
    std::vector<std::pair<std::string, std::string>> env =
        {};  // set on top of this process's environment
    std::chrono::seconds timeLimit{240};
};

// Runs argv[0] (looked up on PATH when it has no '/') with stdin on
// /dev/null. At the time limit the program and everything it started are
// killed, so a run stuck in a modal screen cannot hang the test run.
ProgramResult runProgram(const std::vector<std::string>& argv, const ProgramRun& how = {});

// The game binary of this build.
const char* gameExe();
// The game binary with `args`, on SDL's dummy video and audio drivers.
ProgramResult runGame(const std::vector<std::string>& args, ProgramRun how = {});

}  // namespace support
