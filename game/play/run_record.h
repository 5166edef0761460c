// A time-trial record: one finished flight of a level, enough to fly it again
// and check it (the controller samples and the state the level began in),
// with the lander's track for the ghost. The file format is in
// docs/records.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit.h"

// What a level's start leaves that its map and difficulty do not fix: the
// fade under way, the lives, the level timer's sub-count, the thrust vector
// kept from the last flight, the controller's last sample and the random
// numbers' position.
struct RunStart {
    int gameState = 0;
    int fadeLevel = 0;
    int pendingAction = 0;
    int lives = 0;
    int timeTick = 0;
    float thrustX = 0, thrustY = 0;
    int thrustTick = 0;
    uint32_t padHeld = 0;
    int padRepeatCounter = 0, padRepeatDelay = 0, padRepeatInterval = 0;
    uint32_t mtSeed = 0;
    uint64_t mtDrawn = 0;
    bool operator==(const RunStart&) const = default;
};

// Where the lander was at the end of one timed pass, in world pixels; angle
// -1 while it is exploding or gone.
struct TrackPoint {
    int x = 0, y = 0, angle = 0;
    bool operator==(const TrackPoint&) const = default;
};

enum RunMode : int { RUN_SINGLE_MAP = 2, RUN_PACK = 1 };

struct RunRecord {
    std::string gameVersion;
    // The map as the game folder names it ("data/maps/tuk_story/level_5.map")
    // or, for a map from elsewhere, its file name.
    std::string map;
    std::string mapSha256;  // 64 lower-case hex digits
    int difficulty = 0;     // 0 hard, 1 medium, 2 easy
    int mode = RUN_SINGLE_MAP;
    int level = 0;  // the pack's level number (RUN_PACK)
    int time = 0;   // timed passes, 60 a second
    RunStart start;
    std::vector<int> splits;  // the time at which each key was taken
    std::vector<PadSample> samples;
    std::vector<TrackPoint> track;  // one per timed pass: track.size() == time
};

// The record as a file's text (ends with its checksum line).
std::string formatRunRecord(const RunRecord& r);
// False, with a one-line reason, for a text that is not a whole, intact record.
bool parseRunRecord(const std::string& text, RunRecord& out, std::string* err);
// The file name a record is kept under: "<sha256>-<hard|medium|easy>.run".
std::string runRecordName(const std::string& mapSha256, int difficulty);
const char* difficultyName(int difficulty);
// "1:23.45" (minutes, seconds, hundredths) for a count of passes.
std::string formatRunTime(int passes);
