// Checking a record: the game starts as for --map, the level's start is put
// back as the record found it, and the record's samples are fed to the main
// loop pass by pass. The recorder keeps the re-flown run as it keeps any
// other, and the two runs are compared.
#include "shell/verify_run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "level/level_world.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "play/hud.h"
#include "play/lander.h"
#include "play/particles.h"
#include "play/run_record.h"
#include "shell/shell_state.h"
#include "shell/time_trial.h"

namespace {

int rejected(const std::string& file, const std::string& why) {
    std::printf("%s: rejected: %s\n", file.c_str(), why.c_str());
    std::fflush(stdout);
    return 1;
}

// The record's map in the game folder: the path it names, else a map of the
// same file name anywhere under data/maps whose contents match.
std::string findMap(const RunRecord& r) {
    const std::string game = runOptions().gameDir;
    const std::string named = game + "/" + r.map;
    if (!r.map.empty() && r.map[0] != '/' && sysIsFile(named)) return named;
    const std::string file = r.map.substr(r.map.find_last_of('/') + 1);
    for (const std::string& path : sysFindFilesNamed(game + "/data/maps", file))
        if (trialFileSha256(path) == r.mapSha256) return path;
    return "";
}

// Puts the level's start back as the record found it.
void applyStart(const RunRecord& r) {
    const RunStart& s = r.start;
    shellSession.gameMode = r.mode == RUN_PACK ? GM_MAP_PACK : GM_SINGLE_MAP;
    shellSession.debugMode = 0;
    progression.level = r.level;
    progression.lives = s.lives;
    progression.gameState = GameStateValue(s.gameState);
    progression.fadeLevel = s.fadeLevel;
    progression.pendingAction = GameAction(s.pendingAction);
    hud.timeTick = s.timeTick;
    lander.thrustX = s.thrustX;
    lander.thrustY = s.thrustY;
    lander.thrustTick = s.thrustTick;
    padKeys.held = s.padHeld;
    padKeys.repeatCounter = s.padRepeatCounter;
    padKeys.repeatDelay = s.padRepeatDelay;
    padKeys.repeatInterval = s.padRepeatInterval;
    sysMtRestore({s.mtSeed, s.mtDrawn});
    particles.seeded = true;
}

std::string passText(size_t i) { return "pass " + std::to_string(i + 1); }
}  // namespace

int verifyRun(const std::string& recordPath) {
    const std::string shown = recordPath.substr(recordPath.find_last_of('/') + 1);
    RunRecord r;
    std::string why;
    if (!trialReadRecord(recordPath, r, &why)) return rejected(shown, why);

    std::string map = runOptions().mapPath;
    if (map.empty()) {
        map = findMap(r);
        if (map.empty())
            return rejected(shown, "no map " + r.map +
                                       " with the record's SHA-256 in the game folder; name it "
                                       "with --map");
    }
    const std::string sha = trialFileSha256(map);
    if (sha.empty()) return rejected(shown, "cannot read the map " + map);
    if (sha != r.mapSha256)
        return rejected(shown, "the map's SHA-256 differs from the record's (" + map + ")");

    RunOptions& o = runOptionsMutable();
    o.mapPath = map;
    o.difficulty = r.difficulty;
    trial.verifying = true;
    startup();
    if (sysQuitRequested) return rejected(shown, "the game could not start");
    applyStart(r);
    trialStartRun();
    if (!(trial.run.start == r.start))
        return rejected(shown, "the level's start could not be put back as recorded");
    inputSetScript(r.samples, true);
    while (!sysQuitRequested && trial.active) mainLoopPass();

    const RunRecord& again = trial.run;
    if (!trial.finished)
        return rejected(shown, "the inputs do not finish the level" +
                                   (trial.spoiledWhy.empty() ? "" : " (" + trial.spoiledWhy + ")"));
    if (again.samples.size() != r.samples.size() || again.time != r.time)
        return rejected(shown, "the inputs finish the level at " + formatRunTime(again.time) +
                                   " after " + std::to_string(again.samples.size()) +
                                   " samples, not at the recorded " + formatRunTime(r.time) +
                                   " after " + std::to_string(r.samples.size()));
    for (size_t i = 0; i < r.track.size(); ++i)
        if (!(again.track[i] == r.track[i]))
            return rejected(shown, "the lander leaves the recorded track at timed " + passText(i));
    if (again.splits != r.splits) return rejected(shown, "the keys are taken at other times");

    std::printf("%s: verified: map %s, difficulty %s, time %s (%d passes)\n", shown.c_str(),
                r.map.c_str(), difficultyName(r.difficulty), formatRunTime(r.time).c_str(), r.time);
    std::fflush(stdout);
    return 0;
}
