// Saved games: the text file recording a level in play, written and read back.
#include "play/saved_games.h"

#include <cstdio>
#include <string>
#include <vector>

#include "level/level_world.h"
#include "level/session.h"
#include "level/token_reader.h"
#include "platform/desktop/boxes.h"
#include "platform/kit.h"
#include "platform/system/run_options.h"
#include "platform/system/trace.h"
#include "play/lander.h"

namespace {

// Positions and velocities beyond this many pixels are no game a level can
// hold; clamping them as they are read keeps the flight arithmetic and the
// drawing far from the limits of their types.
constexpr float kMaxSavedPixels = 1e6f;

// Clamps v to +-kMaxSavedPixels; when it had to, adds name to `clamped`.
// The counters (time, lives, keys) get the same bound: they are counted down
// by one, which from the bottom of the int range would overflow.
template <typename T>
void clampSaved(T& v, const char* name, std::string& clamped) {
    const T limit = T(kMaxSavedPixels);
    if (v > limit)
        v = limit;
    else if (v < -limit)
        v = -limit;
    else
        return;
    if (!clamped.empty()) clamped += ", ";
    clamped += name;
}

std::string format(const char* fmt, double a, double b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

std::string formatInts(const char* fmt, int a, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

void traceSaveEvent(const char* kind, const std::string& path, bool ok) {
    traceEvent(kind, JsonObject().add("path", path).add("ok", ok));
}

// A path as the player should read it: no doubled slashes, no "/./".
std::string tidyPath(const std::string& path) {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '/' && !out.empty() && out.back() == '/') continue;
        if (path[i] == '.' && !out.empty() && out.back() == '/' &&
            (i + 1 == path.size() || path[i + 1] == '/'))
            continue;
        out += path[i];
    }
    return out;
}

// Line 1: "level_%d"; fscanf would also accept blanks between "level_" and
// the number, so a lone "level_" token takes the number from the next one.
bool readLevelLine(TokenReader& in, int& level) {
    std::string token;
    if (!in.next(token) || token.rfind("level_", 0) != 0) return false;
    if (token.size() == 6) {
        if (!in.next(token)) return false;
    } else {
        token.erase(0, 6);
    }
    return TokenReader::parseInt(token, level);
}

}  // namespace

std::string saveGameText() {
    std::string text;
    text += formatInts("level_%d \n", progression.level, 0);
    text += format("%f %f \n", lander.scrollX, lander.scrollY);
    text += format("%f %f \n", lander.shipX, lander.shipY);
    text += formatInts("%d %d \n", world.timeLeft, landerAngle());
    char buf[128];
    std::snprintf(buf, sizeof buf, "%f %d \n", (double)lander.fuel, session.difficulty);
    text += buf;
    text += format("%f %f \n", lander.velX, lander.velY);
    text += formatInts("%d %d \n", progression.lives, world.keysLeft);
    for (int y = 0; y < world.gridHeight; ++y) {
        for (int x = 0; x < world.gridWidth; ++x) {
            if (world.cell(x, y) != TAKEN_KEY) continue;
            text += formatInts("%d %d ", x, y);
            if (session.debugMode == 1)
                debugBox("SaveGame", __LINE__, "main", formatInts("map[%d][%d]", x, y));
        }
    }
    return text;
}

bool saveGameTo(const std::string& path) {
    const std::string text = saveGameText();
    std::string reason;
    const bool ok = sysWriteFileAtomic(path, text.data(), text.size(), &reason);
    traceSaveEvent("save", path, ok);
    if (!ok) {
        // Losing the game in progress over a save that could not be written
        // would be worse than the failed save: say why and carry on.
        // The file the write went to, not the browser's spelling of it.
        const std::string real = tidyPath(sysResolveWritePath(path));
        sysMessageBox("The game could not be saved to\n" + real + "\n" + reason, "Save failed",
                      {{PAD_CROSS, MB_OK}});
        return false;
    }
    textPrint("Done.");
    sysShowNotice("Game saved");  // "Done." is drawn for a single frame
    return true;
}

bool loadGameFrom(const std::string& path, int& difficulty) {
    std::vector<uint8_t> bytes;
    int level = 0;
    bool readable = path != "blah" && sysReadFile(path, bytes, FileKind::Save);
    TokenReader in(std::move(bytes));
    // Without a level number there is nothing to restore.
    if (readable) readable = readLevelLine(in, level);
    if (!readable) {
        traceSaveEvent("load", path, false);
        debugBox("LoadGame", __LINE__, "main", "Could not load config");
        return false;
    }

    std::string clamped;
    clampSaved(level, "level", clamped);
    static_assert(int(kMaxSavedPixels) == MAX_LEVEL_NUMBER, "levels share the counters' bound");
    progression.level = level;
    loadMap(packLevelPath(level));
    // Deliberate: the lander is reset with the difficulty in force before the
    // load, so fuelRate keeps that difficulty's value until the next respawn.
    resetPlayer(difficulty);

    in.readFloat(lander.scrollX);
    in.readFloat(lander.scrollY);
    in.readFloat(lander.shipX);
    in.readFloat(lander.shipY);
    in.readInt(world.timeLeft);
    int angle = landerAngle();
    if (in.readInt(angle) == TokenReader::Ok) setLanderAngle(angle);
    in.readFloat(lander.fuel);
    in.readInt(difficulty);
    in.readFloat(lander.velX);
    in.readFloat(lander.velY);
    in.readInt(progression.lives);
    in.readInt(world.keysLeft);

    clampSaved(lander.scrollX, "scrollX", clamped);
    clampSaved(lander.scrollY, "scrollY", clamped);
    clampSaved(lander.shipX, "shipX", clamped);
    clampSaved(lander.shipY, "shipY", clamped);
    clampSaved(lander.velX, "velX", clamped);
    clampSaved(lander.velY, "velY", clamped);
    clampSaved(world.timeLeft, "time", clamped);
    clampSaved(progression.lives, "lives", clamped);
    clampSaved(world.keysLeft, "keys", clamped);
    if (!clamped.empty())
        std::fprintf(stderr, "loadGame: %s: %s beyond +-1000000, clamped\n", path.c_str(),
                     clamped.c_str());

    if (session.debugMode == 1)
        debugBox("LoadGame", __LINE__, "main", "map_keys = " + std::to_string(world.keysLeft));

    // A short key list ends the pairs early; cells outside the grid are skipped.
    const long long pairs = (long long)world.keysTotal - world.keysLeft;
    for (long long i = 0; i < pairs; ++i) {
        int x = 0, y = 0;
        if (in.readInt(x) != TokenReader::Ok || in.readInt(y) != TokenReader::Ok) break;
        if (session.debugMode == 1)
            debugBox("LoadGame", __LINE__, "main", formatInts("Map[%d][%d]", x, y));
        if (x >= 0 && x < world.gridWidth && y >= 0 && y < world.gridHeight)
            world.cell(x, y) = TAKEN_KEY;
    }

    if (progression.lives > 5) progression.lives = 5;
    if (progression.lives < 0) progression.lives = 0;  // lives never go below 0
    textPrint("done.");
    traceSaveEvent("load", path, true);
    return true;
}
