// The record file: a line-based text, "key value" lines, then the samples in
// the controller-script format, the track, and a checksum over all of it.
#include "play/run_record.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/system/sha256.h"

namespace {
// The record's first line; parseRunRecord rejects any text whose first line is not exactly this.
constexpr const char* kMagic = "tuklander-run 1";
// Far more passes than any level needs (over 15 hours), and the bound on the
// counts a file may claim before anything is allocated for them.
constexpr long long kMaxPasses = 4000000;

// The float's raw bits, so thrust is written as hex and read back to the identical value, with no
// decimal rounding.
uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
float bitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Stores the reason when err is given and returns false, so callers can write return fail(...).
bool fail(std::string* err, const std::string& why) {
    if (err) *err = why;
    return false;
}

// Only minus signs and digits may appear; errno catches overflow and the end check rejects text
// strtoll stops in, e.g. "1-2" stops after 1 and fails, as does a lone "-".
bool toInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty() || s.find_first_not_of("-0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// "0x" then 1 to 16 lower-case hex digits, so the value always fits in 64 bits; upper case is
// refused, matching what hex writes.
bool toHex(const std::string& s, uint64_t& out) {
    if (s.size() < 3 || s.size() > 18 || s[0] != '0' || s[1] != 'x') return false;
    if (s.find_first_not_of("0123456789abcdef", 2) != std::string::npos) return false;
    out = std::strtoull(s.c_str() + 2, nullptr, 16);
    return true;
}

std::string hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%" PRIx64, v);
    return buf;
}

// Exactly 64 lower-case hex digits, the form sha256Hex gives and a record stores.
bool isSha(const std::string& s) {
    return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Splits "a b c" at single blanks.
std::vector<std::string> words(const std::string& line) {
    // A line of only blanks yields no words, which next treats as a missing key.
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}
}  // namespace

// Any value other than 0 or 1 names easy; parsed records only carry 0 to 2.
const char* difficultyName(int difficulty) {
    switch (difficulty) {
    case 0: return "hard";
    case 1: return "medium";
    default: return "easy";
    }
}

// E.g. a map hash plus difficulty 1 gives "<hash>-medium.run".
std::string runRecordName(const std::string& mapSha256, int difficulty) {
    return mapSha256 + "-" + difficultyName(difficulty) + ".run";
}

// Example: 5000 passes give 5000*100/60 = 8333 hundredths, shown as "1:23.33"; negative counts
// show "0:00.00", and long long keeps passes*100 from overflowing int.
std::string formatRunTime(int passes) {
    if (passes < 0) passes = 0;
    // Hundredths of a second from passes at 60 a second, rounded down.
    const long long hundredths = (long long)passes * 100 / 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return buf;
}

// Writes the lines in exactly the order parseRunRecord reads them; changing one side means
// changing the other.
std::string formatRunRecord(const RunRecord& r) {
    std::ostringstream o;
    const RunStart& s = r.start;
    o << kMagic << "\n";
    o << "version " << r.gameVersion << "\n";
    o << "map " << r.map << "\n";
    o << "map-sha256 " << r.mapSha256 << "\n";
    o << "difficulty " << r.difficulty << "\n";
    if (r.mode == RUN_PACK)
        o << "mode pack " << r.level << "\n";
    else
        o << "mode single\n";
    o << "time " << r.time << "\n";
    // Fourteen values after the key, the thrust floats and the held pad bits as hex; the parser
    // expects exactly 15 words.
    o << "start " << s.gameState << " " << s.fadeLevel << " " << s.pendingAction << " " << s.lives
      << " " << s.timeTick << " " << hex(floatBits(s.thrustX)) << " " << hex(floatBits(s.thrustY))
      << " " << s.thrustTick << " " << hex(s.padHeld) << " " << s.padRepeatCounter << " "
      << s.padRepeatDelay << " " << s.padRepeatInterval << " " << s.mtSeed << " " << s.mtDrawn
      << "\n";
    // With no keys taken this is a bare "splits" line, which the parser accepts as an empty list.
    o << "splits";
    for (int t : r.splits) o << " " << t;
    o << "\n";
    // Runs of the same sample share a line, as in a controller script.
    std::ostringstream samples;
    size_t lines = 0;
    // Run-length pass: samples A A A B become the lines "A x3" and "B", so lines ends at 2 while
    // the count stays 4.
    for (size_t i = 0; i < r.samples.size();) {
        size_t j = i + 1;
        while (j < r.samples.size() && r.samples[j] == r.samples[i]) ++j;
        samples << inputFormatSample(r.samples[i]);
        if (j - i > 1) samples << " x" << (j - i);
        samples << "\n";
        ++lines;
        i = j;
    }
    // Both counts come first so the parser knows how many lines belong to the samples before
    // handing them to inputParseScript.
    o << "samples " << r.samples.size() << " " << lines << "\n" << samples.str();
    o << "track " << r.track.size() << "\n";
    for (const TrackPoint& p : r.track) o << p.x << " " << p.y << " " << p.angle << "\n";
    const std::string body = o.str();
    // The checksum covers every byte before the "check " line, including the final newline of the
    // track.
    return body + "check " + sha256Hex(body) + "\n";
}

// Nothing is written to out unless the whole text passes; on any failure out is left as it was.
bool parseRunRecord(const std::string& text, RunRecord& out, std::string* err) {
    // The checksum first: a record changed by hand or cut short stops here.
    const size_t checkAt = text.rfind("check ");
    // The last "check " that starts a line splits the text; everything before it is the body that
    // was hashed.
    if (checkAt == std::string::npos || (checkAt > 0 && text[checkAt - 1] != '\n'))
        return fail(err, "no checksum line: the file is not a whole record");
    std::string check = text.substr(checkAt + 6);
    // One trailing newline is allowed; anything else after the digits makes isSha fail.
    if (!check.empty() && check.back() == '\n') check.pop_back();
    if (!isSha(check)) return fail(err, "the checksum line is malformed");
    const std::string body = text.substr(0, checkAt);
    if (sha256Hex(body) != check) return fail(err, "the checksum does not match the contents");

    std::istringstream in(body);
    std::string line;
    int lineNo = 0;
    // Reads the next line, splits it into w and requires its first word to be key; it reports the
    // line number when the key is wrong.
    auto next = [&](const char* key, std::vector<std::string>& w) {
        if (!std::getline(in, line)) return fail(err, std::string("missing ") + key);
        ++lineNo;
        w = words(line);
        if (w.empty() || w[0] != key)
            return fail(err, "line " + std::to_string(lineNo) + ": expected " + key);
        return true;
    };
    auto bad = [&](const char* what) {
        return fail(err, "line " + std::to_string(lineNo) + ": bad " + what);
    };
    RunRecord r;
    if (!std::getline(in, line) || line != kMagic) return fail(err, "not a Tuk Lander run record");
    ++lineNo;
    std::vector<std::string> w;
    long long v = 0;
    if (!next("version", w)) return false;
    if (w.size() != 2) return bad("version");
    r.gameVersion = w[1];
    if (!next("map", w)) return false;
    // Taken from the raw line after "map " rather than from words, so a map name containing blanks
    // survives.
    r.map = line.size() > 4 ? line.substr(4) : "";
    if (r.map.empty()) return bad("map");
    if (!next("map-sha256", w)) return false;
    if (w.size() != 2 || !isSha(w[1])) return bad("map-sha256");
    r.mapSha256 = w[1];
    if (!next("difficulty", w)) return false;
    if (w.size() != 2 || !toInt(w[1], 0, 2, v)) return bad("difficulty");
    r.difficulty = int(v);
    if (!next("mode", w)) return false;
    if (w.size() == 2 && w[1] == "single") {
        r.mode = RUN_SINGLE_MAP;
    } else if (w.size() == 3 && w[1] == "pack" && toInt(w[2], 1, INT_MAX, v)) {
        r.mode = RUN_PACK;
        r.level = int(v);
    } else {
        return bad("mode");
    }
    if (!next("time", w)) return false;
    // A finished flight takes at least one pass; the upper bound keeps the later track reservation
    // bounded.
    if (w.size() != 2 || !toInt(w[1], 1, kMaxPasses, v)) return bad("time");
    r.time = int(v);

    if (!next("start", w)) return false;
    // The key plus fourteen values.
    if (w.size() != 15) return bad("start");
    {
        long long n[15] = {};
        uint64_t h[3] = {};
        // Word positions holding decimal ints; 6, 7 and 9 are hex and 13 and 14 unsigned, checked
        // below.
        const int ints[] = {1, 2, 3, 4, 5, 8, 10, 11, 12};
        for (int i : ints)
            if (!toInt(w[size_t(i)], INT_MIN, INT_MAX, n[i])) return bad("start");
        // The two thrust floats and the pad bits were written from 32-bit values, so anything
        // wider is refused.
        if (!toHex(w[6], h[0]) || !toHex(w[7], h[1]) || !toHex(w[9], h[2]) || h[0] > UINT32_MAX ||
            h[1] > UINT32_MAX || h[2] > UINT32_MAX)
            return bad("start");
        if (!toInt(w[13], 0, UINT32_MAX, n[13]) || !toInt(w[14], 0, LLONG_MAX, n[14]))
            return bad("start");
        RunStart& s = r.start;
        s.gameState = int(n[1]);
        s.fadeLevel = int(n[2]);
        s.pendingAction = int(n[3]);
        s.lives = int(n[4]);
        s.timeTick = int(n[5]);
        s.thrustX = bitsFloat(uint32_t(h[0]));
        s.thrustY = bitsFloat(uint32_t(h[1]));
        s.thrustTick = int(n[8]);
        s.padHeld = uint32_t(h[2]);
        s.padRepeatCounter = int(n[10]);
        s.padRepeatDelay = int(n[11]);
        s.padRepeatInterval = int(n[12]);
        s.mtSeed = uint32_t(n[13]);
        s.mtDrawn = uint64_t(n[14]);
    }
    if (!next("splits", w)) return false;
    for (size_t i = 1; i < w.size(); ++i) {
        // Each split must fall within the run, from pass 1 to the record's time.
        if (!toInt(w[i], 1, r.time, v)) return bad("splits");
        r.splits.push_back(int(v));
    }

    if (!next("samples", w)) return false;
    long long sampleCount = 0, sampleLines = 0;
    // At least one line, and no more lines than samples, since each line holds one sample or a run
    // of them.
    if (w.size() != 3 || !toInt(w[1], 1, kMaxPasses, sampleCount) ||
        !toInt(w[2], 1, sampleCount, sampleLines))
        return bad("samples");
    std::string script;
    // Exactly sampleLines lines are taken as the script; the next line must then be the track
    // header.
    for (long long i = 0; i < sampleLines; ++i) {
        if (!std::getline(in, line)) return fail(err, "the samples are cut short");
        ++lineNo;
        script += line + "\n";
    }
    std::string why;
    if (!inputParseScript(script, r.samples, &why)) return fail(err, "samples: " + why);
    // After repeats are expanded the total must equal the stated count, e.g. "A x3" and "B" must
    // match a count of 4.
    if ((long long)r.samples.size() != sampleCount)
        return fail(err, "the samples do not add up to their count");

    if (!next("track", w)) return false;
    // One track point per timed pass, so the count must equal time.
    if (w.size() != 2 || !toInt(w[1], 0, kMaxPasses, v) || v != r.time) return bad("track");
    // v is already bounded by kMaxPasses, so at most 4,000,000 points are reserved.
    r.track.reserve(size_t(v));
    for (long long i = 0; i < v; ++i) {
        if (!std::getline(in, line)) return fail(err, "the track is cut short");
        ++lineNo;
        const std::vector<std::string> p = words(line);
        long long x = 0, y = 0, a = 0;
        if (p.size() != 3 || !toInt(p[0], INT_MIN, INT_MAX, x) ||
            !toInt(p[1], INT_MIN, INT_MAX, y) || !toInt(p[2], -1, 359, a))
            return bad("track point");
        r.track.push_back({int(x), int(y), int(a)});
    }
    // A line after the track means the body holds more than a record.
    if (std::getline(in, line))
        return fail(err, "line " + std::to_string(lineNo + 1) + ": extra text");
    out = std::move(r);
    return true;
}
