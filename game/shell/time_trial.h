// The time trial: every level flown is timed, kept as a run while it is
// flown, and written to the user's records/ when it finishes faster than the
// record kept there. The ghost and the ahead/behind figure race the best run.
#pragma once

#include <cstdint>
#include <string>

#include "play/run_record.h"

struct TrialState {
    bool pending = false;  // a level was loaded this pass; the run starts at its end
    bool active = false;   // a level's run is being kept
    bool started = false;  // the clock runs (from the first pass play simulates)
    bool steadyBefore = false;
    bool finished = false;  // the last run touched the exit
    bool spoiled = false;   // the run can no longer be flown again: no record
    std::string spoiledWhy;
    bool verifying = false;  // --verify-run: nothing written, nothing shown
    RunRecord run;
    std::string mapPath;  // the path the level was read from
    int keysLeft = 0;
    int exitTouches = 0;
    uint64_t samplesRead = 0;
    int best = -1;    // the user's best time for this level; -1 none
    int author = -1;  // the author record's time; -1 none
    std::vector<int> ghostSplits;
};
extern TrialState trial;

// A level was loaded in this pass (start, next level, single map): the run
// begins when the pass ends, as the screen change has left the state.
void trialLevelLoaded();
// The run begins now: the state as it stands is its start.
void trialStartRun();
// A saved game was loaded or play was left: the level's run is dropped.
void trialAbandon(const char* why);
// The end of every main-loop pass: keeps the sample, times the pass, takes
// splits, and finishes the run when the lander touched the open exit.
void trialAfterPass();
// Where a map path from loadMap is named in a record: relative to the game
// folder when it lies in it, else its file name.
std::string trialMapName(const std::string& path);
// The SHA-256 of a file as the game reads it; empty when it cannot be read.
std::string trialFileSha256(const std::string& path);
// Reads and checks a record file; false with the reason.
bool trialReadRecord(const std::string& path, RunRecord& out, std::string* err);
// Writes `r` as the user's record of its map and difficulty unless the one
// kept there is as fast or faster. True when it was written.
bool trialKeepIfBest(const RunRecord& r, std::string* err);
