/*
 * Reads the autopilot's output, one flat JSON object per line, into a ProofFlight, then turns a
 * flight into text: why it failed, its outcome, and a difficulty label from the margins of two
 * flights. It also builds the autopilot's and the game's command-line arguments and the proof
 * folder name. Fields are found by searching for quoted keys. Lines must be fed in order, because
 * progress and end events overwrite earlier values.
 */
#include "level_proof.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The autopilot writes flat objects of numbers, booleans and plain strings;
// a field is found by its quoted name.
bool rawField(const std::string& line, const char* name, std::string& out) {
    // The key must be followed directly by a colon. The value is either a quoted string, taken up
    // to the next quote, or a bare token, taken up to the next comma or closing brace. For
    // example, {"passes":42} gives "42". An empty bare value fails.
    const std::string key = std::string("\"") + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) return false;
    size_t i = at + key.size();
    if (i < line.size() && line[i] == '"') {
        const size_t end = line.find('"', i + 1);
        if (end == std::string::npos) return false;
        out = line.substr(i + 1, end - i - 1);
        return true;
    }
    const size_t end = line.find_first_of(",}", i);
    if (end == std::string::npos || end == i) return false;
    out = line.substr(i, end - i);
    return true;
}

std::string text(const std::string& line, const char* name) {
    std::string v;
    return rawField(line, name, v) ? v : std::string();
}

double number(const std::string& line, const char* name, double otherwise) {
    std::string v;
    if (!rawField(line, name, v)) return otherwise;
    char* end = nullptr;
    // The whole token must parse as a number, so a value like true yields otherwise.
    const double d = std::strtod(v.c_str(), &end);
    return end && *end == '\0' ? d : otherwise;
}

// The number is truncated toward zero.
int whole(const std::string& line, const char* name, int otherwise) { return int(number(line, name, otherwise)); }

std::string cellText(int x, int y) { return "cell " + std::to_string(x) + ", " + std::to_string(y); }

std::string crashText(const ProofCrash& c) {
    std::string why;
    if (c.cause == "enemy")
        why = "hit by an enemy";
    else if (c.cause == "fuel")
        why = "out of fuel";
    else if (c.cause == "time")
        why = "out of time";
    else
        why = "crashed into a wall";
    return why + " at " + cellText(c.cellX, c.cellY);
}

}  // namespace

bool ReadProofLine(const std::string& line, ProofFlight& f) {
    const size_t first = line.find_first_not_of(" \t\r");
    // Anything not starting with '{' after leading blanks is rejected.
    if (first == std::string::npos || line[first] != '{') return false;
    const std::string event = text(line, "event");
    if (event == "progress") {
        // Progress fields missing from the line keep their previous values.
        f.passes = static_cast<long long>(number(line, "passes", double(f.passes)));
        f.keysLeft = whole(line, "keysLeft", f.keysLeft);
        f.keysTotal = whole(line, "keysTotal", f.keysTotal);
    } else if (event == "crash") {
        ProofCrash c;
        c.cause = text(line, "cause");
        c.pass = static_cast<long long>(number(line, "pass", 0));
        c.cellX = whole(line, "cellX", -1);
        c.cellY = whole(line, "cellY", -1);
        f.crashes.push_back(c);
    } else if (event == "unreachable") {
        f.unreachable = text(line, "what");
        f.unreachableX = whole(line, "cellX", -1);
        f.unreachableY = whole(line, "cellY", -1);
    } else if (event == "gaveUp") {
        f.gaveUp = true;
        f.gaveUpX = whole(line, "cellX", -1);
        f.gaveUpY = whole(line, "cellY", -1);
    } else if (event == "end") {
        f.ended = true;
        f.finished = text(line, "finished") == "true";
        f.passes = static_cast<long long>(number(line, "passes", double(f.passes)));
        // These defaults mean no measure: lowestFuel 100, and -1 for the distances, which
        // DifficultyLabel treats as unmeasured.
        f.fuelUsed = number(line, "fuelUsed", 0);
        f.lowestFuel = number(line, "lowestFuel", 100);
        f.closestWall = number(line, "closestWall", -1);
        f.closestEnemy = number(line, "closestEnemy", -1);
        f.landings = whole(line, "landings", 0);
        // With no crashes field, the count falls back to the crash events recorded.
        f.crashCount = whole(line, "crashes", int(f.crashes.size()));
        f.status = whole(line, "status", 0);
    } else if (event != "gameOver") {
        return false;
    }
    return true;
}

// Causes are checked in a fixed priority: unreachable goals, giving up, crashes, an unended run,
// then a plain miss.
std::string ProofFailure(const ProofFlight& f) {
    if (f.finished) return {};
    if (!f.unreachable.empty()) {
        // A negative cell means nothing was located, and that case is reported as a missing exit.
        if (f.unreachableX < 0) return "the map has no exit";
        return "no way to the " + f.unreachable + " at " + cellText(f.unreachableX, f.unreachableY);
    }
    if (f.gaveUp) return "gave up at " + cellText(f.gaveUpX, f.gaveUpY) + " without reaching the goals";
    if (!f.crashes.empty()) {
        // Every life lost is listed, the last first: that one ended the game.
        std::string s = crashText(f.crashes.back());
        if (f.crashes.size() > 1) {
            s += " (earlier: ";
            // Walks from the second-to-last crash down to the first. Crashes A, B, C give "C
            // (earlier: B; A)".
            for (size_t i = f.crashes.size() - 1; i-- > 0;) {
                s += crashText(f.crashes[i]);
                if (i > 0) s += "; ";
            }
            s += ")";
        }
        return s;
    }
    if (!f.ended) return "the autopilot stopped before the end of the flight";
    return "did not reach the exit";
}

std::string ProofOutcome(const ProofFlight& f) {
    if (f.finished) {
        std::string s = "finished in " + std::to_string(f.passes) + " passes";
        if (f.crashCount > 0) s += " after " + std::to_string(f.crashCount) + " crash" + (f.crashCount > 1 ? "es" : "");
        return s;
    }
    return "not finished: " + ProofFailure(f);
}

// For example, an on-time flight with fuel 15, wall 3, no enemies and no crashes, plus a finished
// late flight with fuel 25 and wall 5, gives fuel 15, wall 3 and tight 0. 15 < 20 gives "Hard".
std::string DifficultyLabel(const ProofFlight& onTime, const ProofFlight& late) {
    if (!onTime.finished) return "Not proved";
    // The smallest margin either flight left.
    double fuel = onTime.lowestFuel, wall = onTime.closestWall, enemy = onTime.closestEnemy;
    if (late.finished) {
        fuel = std::min(fuel, late.lowestFuel);
        // Negative distances are unmeasured, so only measured values take part in the minimum.
        if (late.closestWall >= 0) wall = wall < 0 ? late.closestWall : std::min(wall, late.closestWall);
        if (late.closestEnemy >= 0) enemy = enemy < 0 ? late.closestEnemy : std::min(enemy, late.closestEnemy);
    }
    const bool hasEnemy = enemy >= 0, hasWall = wall >= 0;
    // Tight: a pilot a little less exact than the autopilot loses a life.
    const int tight = int(fuel < 10) + int(hasEnemy && enemy < 10) + int(hasWall && wall < 2);
    if (!late.finished || onTime.crashCount > 0 || tight >= 2) return "Very hard";
    if (tight == 1 || fuel < 20 || (hasEnemy && enemy < 20)) return "Hard";
    if (fuel < 40 || (hasEnemy && enemy < 40) || (hasWall && wall < 4)) return "Medium";
    return "Easy";
}

std::vector<std::string> ProofArguments(const std::string& gameDir, const std::string& mapPath,
                                        const std::string& recordPath, int delay) {
    // Seed 1 and difficulty 0 are fixed, the same as in ProofPlaybackArguments.
    return {"--game-dir", gameDir, "--out",        recordPath, "--map",   mapPath,
            "--seed",     "1",     "--difficulty", "0",        "--delay", std::to_string(delay),
            "--json"};
}

std::string ProofFolderFor(const std::string& mapPath) {
    const size_t slash = mapPath.find_last_of('/');
    const size_t dot = mapPath.find_last_of('.');
    // A dot counts only after the last slash and not as the name's first character. "levels/a.map"
    // gives "levels/a.proof", and "levels/.hidden" gives "levels/.hidden.proof".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? mapPath.substr(0, dot) : mapPath) + ".proof";
}

std::string ProofPlaybackArguments(const std::string& mapPath) {
    return "--seed 1 --skip-intro --difficulty 0 --map " + mapPath;
}

std::string ProofFigure(double v, int decimals) {
    char buf[64];
    // decimals sets the digits after the point. (3.14159, 1) gives "3.1".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}
