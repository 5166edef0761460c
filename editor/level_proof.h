// Proving a level: what the autopilot reports while it flies the open map
// (its --json lines), read into plain figures, and what the editor makes of
// them: where a flight failed, and a difficulty label from the margins the
// flights left. No Qt here, so the reading is tested on its own.
#pragma once

#include <string>
#include <vector>

// One crash of a proving flight: why and where.
struct ProofCrash {
    std::string cause;  // "wall", "enemy", "fuel" or "time"
    long long pass = 0;
    int cellX = -1, cellY = -1;
};

// What one flight reported so far.
struct ProofFlight {
    int delay = 0;          // passes every input reached the game late
    bool ended = false;     // the autopilot's last line was read
    bool finished = false;  // it left the level through the exit
    long long passes = 0;   // steady play passes (so far, while it flies)
    int keysLeft = -1, keysTotal = -1;
    double fuelUsed = 0;
    double lowestFuel = 100;
    double closestWall = -1;   // pixels; -1 when never near one
    double closestEnemy = -1;  // pixels; -1 when no enemy was near
    int landings = 0;
    int crashCount = 0;
    int status = 0;  // the autopilot's exit status as it reported it
    std::vector<ProofCrash> crashes;
    // A goal the grid gives no way to ("key" or "exit"), and its cell.
    std::string unreachable;
    int unreachableX = -1, unreachableY = -1;
    bool gaveUp = false;
    int gaveUpX = -1, gaveUpY = -1;
};

// Reads one line of the autopilot's output into `flight`; lines that are
// not its JSON lines (the plain summary, anything else) change nothing.
// False for a line that was not understood.
bool ReadProofLine(const std::string& line, ProofFlight& flight);

// The flight in one line for the results: "finished in 4079 passes" or
// why it did not finish.
std::string ProofOutcome(const ProofFlight& flight);

// Where and why a flight that did not finish failed ("no way to the exit at
// cell 12, 3", "crashed into an enemy at cell 4, 7"); empty when it
// finished.
std::string ProofFailure(const ProofFlight& flight);

// A difficulty label from both flights' margins: "Not proved" when the
// flight on time fails, else "Easy", "Medium", "Hard" or "Very hard".
std::string DifficultyLabel(const ProofFlight& onTime, const ProofFlight& late);

// The autopilot's arguments for one proving flight of `mapPath` on HARD,
// recording the samples that reached the game in `recordPath`.
std::vector<std::string> ProofArguments(const std::string& gameDir, const std::string& mapPath,
                                        const std::string& recordPath, int delay);

// The folder the proving flights of `mapPath` are saved in: NAME.proof
// beside the map (level_5.map -> level_5.proof).
std::string ProofFolderFor(const std::string& mapPath);

// The game's arguments that play a saved proving flight back.
std::string ProofPlaybackArguments(const std::string& mapPath);

// A figure with `decimals` places, as the autopilot writes it.
std::string ProofFigure(double v, int decimals);
