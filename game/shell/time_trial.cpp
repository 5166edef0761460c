// The time trial's recorder. It only watches the game: it reads the state at
// the end of each pass and never changes what a pass does, so scripted runs
// and replays stay as they were. The one thing it sets is the ghost's track
// point for the next pass, and the ghost is drawn only when asked for.
#include "shell/time_trial.h"

#include <algorithm>

#include "level/level_world.h"
#include "platform/kit.h"
#include "platform/system/file_streams.h"
#include "platform/system/run_options.h"
#include "platform/system/sha256.h"
#include "play/ghost.h"
#include "play/hud.h"
#include "play/lander.h"
#include "play/particles.h"
#include "play/play_frame.h"
#include "shell/shell_state.h"

TrialState trial;

namespace {

// Far beyond any real flight (over 18 hours): the run stops being kept.
constexpr size_t kMaxSamples = 4000000;

std::string userRecordPath(const std::string& name) {
    const std::string& user = runOptions().userDir;
    return user.empty() ? std::string() : user + "/records/" + name;
}

std::string authorRecordPath(const std::string& name) {
    return runOptions().gameDir + "/data/records/" + name;
}

// The time of a record file, or -1 when there is none or it is unreadable.
int recordTime(const std::string& path, RunRecord* keep = nullptr) {
    if (path.empty()) return -1;
    if (!sysIsFile(path)) return -1;
    RunRecord r;
    if (!trialReadRecord(path, r, nullptr)) return -1;
    const int t = r.time;
    if (keep) *keep = std::move(r);
    return t;
}

void spoil(const std::string& why) {
    if (trial.spoiled) return;
    trial.spoiled = true;
    trial.spoiledWhy = why;
    trial.run.samples.clear();
    trial.run.samples.shrink_to_fit();
}

TrackPoint trackPoint() {
    TrackPoint p;
    p.x = mathPixel(lander.shipX - lander.scrollX);
    p.y = mathPixel(lander.shipY - lander.scrollY);
    const int a = landerAngle();
    p.angle = play.playState == PS_EXPLODING ? -1 : ((a % 360) + 360) % 360;
    return p;
}

// The ghost and the times to beat for the level just loaded: the player's
// best, else the author's ("race the machine's proof"). The author flew
// HARD; that flight is the author time of the map at every difficulty
// unless the game folder holds one of the difficulty played.
void loadRivals() {
    trial.best = trial.author = -1;
    trial.ghostSplits.clear();
    ghost = GhostState{};
    if (trial.verifying) return;
    const std::string name = runRecordName(trial.run.mapSha256, trial.run.difficulty);
    RunRecord mine, author;
    trial.best = recordTime(userRecordPath(name), &mine);
    trial.author = recordTime(authorRecordPath(name), &author);
    if (trial.author < 0)
        trial.author = recordTime(authorRecordPath(runRecordName(trial.run.mapSha256, 0)), &author);
    // A pack may name its levels' author times without shipping their runs:
    // they give the medals, and there is no author's ghost.
    const bool authorRun = trial.author >= 0;
    if (trial.author < 0 && trial.run.mode == RUN_PACK) {
        const auto target = session.packTargets.find(trial.run.level);
        if (target != session.packTargets.end()) trial.author = target->second;
    }
    RunRecord* rival = trial.best >= 0 ? &mine : authorRun ? &author : nullptr;
    if (!rival) return;
    trial.ghostSplits = rival->splits;
    if (sysGhostWanted()) {
        ghost.shown = true;
        ghost.track = std::move(rival->track);
    }
}

void finish() {
    trial.active = false;
    trial.finished = true;
    sysTrialClock(true, trial.run.time);
    if (trial.verifying) return;
    TrialCard card;
    card.time = trial.run.time;
    card.best = trial.best;
    card.author = trial.author;
    card.medal = trialMedal(trial.run.time, trial.author);
    if (session.debugMode == 1) spoil("debug mode: no record");
    if (trial.run.time == 0) spoil("the level ended before play began");
    if (trial.spoiled) {
        card.note = trial.spoiledWhy;
    } else if (sysHasUserFolder()) {
        std::string err;
        card.recorded = trialKeepIfBest(trial.run, &err);
        if (!err.empty()) card.note = "record not written: " + err;
    }
    sysTrialResults(card);
}
}  // namespace

std::string trialMapName(const std::string& path) {
    if (path.empty()) return path;
    if (path[0] != '/') {
        std::string p = path;
        while (p.rfind("./", 0) == 0) p.erase(0, 2);
        return p;
    }
    const std::string inGame = sysPathInside(runOptions().gameDir, path);
    if (!inGame.empty()) return inGame;
    return path.substr(path.find_last_of('/') + 1);
}

std::string trialFileSha256(const std::string& path) {
    // Read past the traced file calls: keeping a run must leave the trace
    // as it was.
    std::vector<uint8_t> bytes;
    if (!readFileLimited(sysResolvePath(path), sysFileLimit(FileKind::Map), bytes, nullptr))
        return "";
    return sha256Hex(bytes);
}

bool trialReadRecord(const std::string& path, RunRecord& out, std::string* err) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!readFileLimited(path, sysFileLimit(FileKind::Record), bytes, &why)) {
        if (err) *err = "cannot read it: " + why;
        return false;
    }
    return parseRunRecord(std::string(bytes.begin(), bytes.end()), out, err);
}

bool trialKeepIfBest(const RunRecord& r, std::string* err) {
    const std::string path = userRecordPath(runRecordName(r.mapSha256, r.difficulty));
    if (path.empty()) return false;
    const int kept = recordTime(path);
    if (kept >= 0 && kept <= r.time) return false;
    std::string folderWhy;
    sysMakeFolders(path.substr(0, path.find_last_of('/')), &folderWhy);  // the write says why
    const std::string text = formatRunRecord(r);
    std::string why;
    if (!writeFileAtomic(path, text.data(), text.size(), &why)) {
        if (err) *err = why;
        std::fprintf(stderr, "tuklander: cannot write %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

void trialLevelLoaded() { trial.pending = true; }

void trialStartRun() {
    const bool verifying = trial.verifying;
    trial = TrialState{};
    trial.verifying = verifying;
    trial.active = true;
    trial.mapPath = world.mapSource;
    RunRecord& r = trial.run;
    r.gameVersion = sysGameVersion();
    r.map = trialMapName(world.mapSource);
    r.mapSha256 = trialFileSha256(world.mapSource);
    r.difficulty = session.difficulty;
    r.mode = session.gameMode == GM_MAP_PACK ? RUN_PACK : RUN_SINGLE_MAP;
    r.level = r.mode == RUN_PACK ? progression.level : 0;
    // The generator is seeded on its first number; seeding it now with the
    // same seed gives the same numbers and lets the record say where it stands.
    if (!particles.seeded) {
        sysMtInit(sysRandomSeed());
        particles.seeded = true;
    }
    const MtPosition mt = sysMtPosition();
    RunStart& s = r.start;
    s.gameState = progression.gameState;
    s.fadeLevel = progression.fadeLevel;
    s.pendingAction = progression.pendingAction;
    s.lives = progression.lives;
    s.timeTick = hud.timeTick;
    s.thrustX = lander.thrustX;
    s.thrustY = lander.thrustY;
    s.thrustTick = lander.thrustTick;
    s.padHeld = padKeys.held;
    s.padRepeatCounter = padKeys.repeatCounter;
    s.padRepeatDelay = padKeys.repeatDelay;
    s.padRepeatInterval = padKeys.repeatInterval;
    s.mtSeed = mt.seed;
    s.mtDrawn = mt.drawn;
    trial.keysLeft = world.keysLeft;
    trial.exitTouches = play.exitTouches;
    trial.samplesRead = padSampleCount();
    trial.steadyBefore = progression.gameState == GS_STEADY;
    if (r.mapSha256.empty()) spoil("the map could not be read again");
    loadRivals();
    sysTrialClock(!verifying, 0);
}

void trialAbandon(const char* why) {
    if (!trial.active) return;
    trial.active = false;
    trial.spoiledWhy = why;
    ghost = GhostState{};
    sysTrialClock(false, 0);
}

void trialAfterPass() {
    if (trial.pending) {
        trial.pending = false;
        if (shell.inPlay == 1) trialStartRun();
        return;
    }
    if (!trial.active) {
        if (shell.inPlay != 1) sysTrialClock(false, 0);
        return;
    }
    if (shell.inPlay != 1) {
        trialAbandon("play was left");
        return;
    }
    RunRecord& r = trial.run;
    const uint64_t read = padSampleCount();
    if (read - trial.samplesRead != 1) spoil("a menu was opened during the run: no record");
    trial.samplesRead = read;
    if (!trial.spoiled) {
        if (r.samples.size() >= kMaxSamples)
            spoil("the run was too long to keep");
        else
            r.samples.emplace_back(padKeys.held, padKeys.typed);
    }
    // The clock starts with the first pass play simulates and stops for
    // paused passes.
    if (!trial.started && trial.steadyBefore) trial.started = true;
    if (trial.started && play.paused == 0) {
        r.time += 1;
        r.track.push_back(trackPoint());
    }
    while (world.keysLeft < trial.keysLeft) {
        trial.keysLeft -= 1;
        const size_t k = r.splits.size();
        r.splits.push_back(r.time);
        if (k < trial.ghostSplits.size() && !trial.verifying)
            sysTrialSplit(r.time - trial.ghostSplits[k]);
    }
    trial.steadyBefore = progression.gameState == GS_STEADY;
    ghost.index = r.time - 1;
    if (play.exitTouches != trial.exitTouches) {
        trial.exitTouches = play.exitTouches;
        finish();
        return;
    }
    if (!trial.verifying) sysTrialClock(trial.started, r.time);
}
