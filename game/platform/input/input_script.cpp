// Controller samples from a script, from the live devices, and the recording
// of live samples in the script format (so a recording replays with --input).
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/input/input.h"
#include "platform/system/file_streams.h"
#include "platform/system/run_options.h"
#include "platform/system/system.h"

namespace {
struct ButtonName {
    const char* name;
    uint32_t bit;
};
constexpr ButtonName kButtons[] = {
    {"CROSS", PAD_CROSS},       {"CIRCLE", PAD_CIRCLE}, {"SQUARE", PAD_SQUARE},
    {"TRIANGLE", PAD_TRIANGLE}, {"L", PAD_L},           {"R", PAD_R},
    {"START", PAD_START},       {"SELECT", PAD_SELECT}, {"UP", PAD_UP},
    {"DOWN", PAD_DOWN},         {"LEFT", PAD_LEFT},     {"RIGHT", PAD_RIGHT},
};

struct InputState {
    bool scripted = false;
    std::vector<PadSample> script;
    size_t next = 0;
    // A script file, read a line at a time as samples are asked for.
    std::unique_ptr<std::istream> stream;
    std::string streamName;
    int streamLine = 0;
    PadSample streamSample;
    uint64_t streamLeft = 0;  // samples of streamSample still to give
    std::function<uint32_t()> provider;
    // Recording: run-length pairs of (sample, count).
    std::vector<std::pair<PadSample, long long>> recorded;
};
InputState gInput;
// The window's keyboard and controllers while a window is open. Kept apart
// from gInput: a new script does not close the window.
const LiveController* gLive = nullptr;

// Reads a descriptor that openRegularForReading vetted, in blocks.
class FdReader : public std::streambuf {
public:
    explicit FdReader(int fd) : fd_(fd) {}
    ~FdReader() override { ::close(fd_); }
    FdReader(const FdReader&) = delete;
    FdReader& operator=(const FdReader&) = delete;

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        ssize_t n;
        do n = ::read(fd_, buf_, sizeof buf_);
        while (n < 0 && errno == EINTR && !sysQuitRequested);
        if (n <= 0) return traits_type::eof();
        setg(buf_, buf_, buf_ + n);
        return traits_type::to_int_type(*gptr());
    }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        if (off != 0 || dir != std::ios_base::beg) return pos_type(off_type(-1));
        return seekpos(0, std::ios_base::in);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
        if (pos != pos_type(0) || ::lseek(fd_, 0, SEEK_SET) != 0) return pos_type(off_type(-1));
        setg(buf_, buf_, buf_);
        return pos;
    }

private:
    int fd_;
    char buf_[65536];
};

// An istream that owns its FdReader.
class FdStream : public std::istream {
public:
    explicit FdStream(int fd) : std::istream(nullptr), reader_(fd) { rdbuf(&reader_); }

private:
    FdReader reader_;
};

// Longer lines are refused rather than read into memory without end (a
// comment may be longer: it is skipped as it is read).
constexpr size_t kMaxScriptLine = 4096;

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Reads one line without its comment; false at the end of the input. A line
// whose text before any '#' is longer than kMaxScriptLine sets tooLong. A '#'
// inside the quoted text of a line is a character typed, not a comment.
bool readScriptLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool comment = false, any = false, quoted = false, escaped = false;
    for (int c; (c = in.get()) != EOF;) {
        any = true;
        if (c == '\n') return true;
        // A line may also end in CR alone (old Mac editors) or CR LF.
        if (c == '\r') {
            if (in.peek() == '\n') in.get();
            return true;
        }
        if (comment) continue;
        if (c == '#' && !quoted) {
            comment = true;
            continue;
        }
        if (escaped)
            escaped = false;
        else if (quoted && c == '\\')
            escaped = true;
        else if (c == '"')
            quoted = !quoted;
        if (line.size() < kMaxScriptLine) {
            line.push_back(char(c));
        } else {
            tooLong = true;
        }
    }
    return any;
}

bool isRepeat(const std::string& token) {
    return token.size() >= 2 && (token[0] == 'x' || token[0] == 'X');
}

// " xN": a sample repeated N times.
bool parseRepeat(const std::string& rep, uint64_t& count, std::string& err) {
    const char* first = rep.data() + 1;
    const char* last = rep.data() + rep.size();
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(first, last, n);
    if (ec == std::errc::result_out_of_range && end == last &&
        rep.find_first_not_of("0123456789", 1) == std::string::npos) {
        err = "repeat '" + rep + "' is more than " +
              std::to_string(std::numeric_limits<int64_t>::max()) + " samples";
        return false;
    }
    if (ec != std::errc() || end != last || n < 0 || rep[1] == '-') {
        err = "bad repeat '" + rep + "'";
        return false;
    }
    count = uint64_t(n);
    return true;
}

// The quoted text that starts at line[open]; `close` is left on its closing
// quote.
bool parseTypedText(const std::string& line, size_t open, size_t& close, std::string& typed,
                    std::string& err) {
    for (size_t i = open + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            close = i;
            return true;
        }
        if (c == '\\') {
            if (++i == line.size()) break;
            switch (line[i]) {
            case '"': typed += '"'; break;
            case '\\': typed += '\\'; break;
            case 'b': typed += kTypedBackspace; break;
            case 'n': typed += kTypedEnter; break;
            case 'e': typed += kTypedEscape; break;
            default:
                err = std::string("unknown escape '\\") + line[i] + "' in the text";
                return false;
            }
            continue;
        }
        if (c < 0x20 || c > 0x7E) {
            err = "the text holds a character no key types";
            return false;
        }
        typed += c;
    }
    err = "the text has no closing quote";
    return false;
}

// One line's sample and repeat count (0 for a blank or comment line).
bool parseScriptLine(const std::string& text, bool tooLong, PadSample& sample, uint64_t& count,
                     std::string& err) {
    sample = PadSample{};
    count = 0;
    if (tooLong) {
        err = "longer than " + std::to_string(kMaxScriptLine) + " characters";
        return false;
    }
    std::string line = trim(text);
    if (line.empty()) return true;
    count = 1;
    const size_t open = line.find('"');
    if (open != std::string::npos) {
        // BUTTONS "TEXT" xN: after the text only a repeat may follow.
        size_t close = 0;
        if (!parseTypedText(line, open, close, sample.typed, err)) return false;
        const std::string after = trim(line.substr(close + 1));
        if (!after.empty()) {
            if (!isRepeat(after)) {
                err = "'" + after + "' after the text";
                return false;
            }
            if (!parseRepeat(after, count, err)) return false;
        }
        line = trim(line.substr(0, open));
        if (line.empty()) return true;  // text alone: no button held
    } else {
        const auto sp = line.find_last_of(" \t");
        if (sp != std::string::npos) {
            const std::string rep = trim(line.substr(sp + 1));
            if (isRepeat(rep)) {
                if (!parseRepeat(rep, count, err)) return false;
                line = trim(line.substr(0, sp));
            }
        }
    }
    if (line == "-") return true;
    size_t start = 0;
    while (start <= line.size()) {
        size_t plus = line.find('+', start);
        if (plus == std::string::npos) plus = line.size();
        const std::string name = trim(line.substr(start, plus - start));
        start = plus + 1;
        bool found = false;
        for (const auto& b : kButtons) {
            if (name == b.name) {
                sample.buttons |= b.bit;
                found = true;
            }
        }
        if (!found) {
            err = "unknown button '" + name + "'";
            return false;
        }
    }
    return true;
}

// Checks every line of a script without keeping any of it.
bool checkScript(std::istream& in, std::string* err) {
    std::string line, why;
    bool tooLong = false;
    PadSample sample;
    uint64_t count = 0;
    for (int lineNo = 1; readScriptLine(in, line, tooLong); ++lineNo) {
        if (!parseScriptLine(line, tooLong, sample, count, why)) {
            if (err) *err = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
    }
    return true;
}

// The next sample of the streamed script; false when it has run out.
bool nextStreamedSample(PadSample& sample) {
    InputState& s = gInput;
    std::string line, why;
    bool tooLong = false;
    while (s.streamLeft == 0) {
        if (!readScriptLine(*s.stream, line, tooLong)) return false;
        ++s.streamLine;
        if (!parseScriptLine(line, tooLong, s.streamSample, s.streamLeft, why)) {
            // Only when the file changed after it was checked.
            std::fprintf(stderr, "tuklander: %s: line %d: %s\n", s.streamName.c_str(), s.streamLine,
                         why.c_str());
            sysExit(2);
        }
    }
    --s.streamLeft;
    sample = s.streamSample;
    return true;
}
}  // namespace

bool inputParseScript(const std::string& text, std::vector<PadSample>& out, std::string* err) {
    std::istringstream in(text);
    if (!checkScript(in, err)) return false;
    in.clear();
    in.seekg(0);
    std::string line, why;
    bool tooLong = false;
    PadSample sample;
    uint64_t count = 0;
    while (readScriptLine(in, line, tooLong)) {
        parseScriptLine(line, tooLong, sample, count, why);
        out.insert(out.end(), size_t(count), sample);
    }
    return true;
}

bool inputStreamScript(const std::string& path, std::string* err) {
    std::string why;
    const int fd = openRegularForReading(path, sysFileLimit(FileKind::InputScript), &why, nullptr);
    if (fd < 0) {
        if (err) *err = "cannot read the input script: " + why;
        return false;
    }
    auto in = std::make_unique<FdStream>(fd);
    if (!checkScript(*in, err)) return false;
    in->clear();
    in->seekg(0);
    inputSetScript({}, true);
    gInput.stream = std::move(in);
    gInput.streamName = path;
    return true;
}

std::string inputFormatSample(const PadSample& sample) {
    std::string s;
    for (const auto& b : kButtons) {
        if (sample.buttons & b.bit) {
            if (!s.empty()) s += '+';
            s += b.name;
        }
    }
    if (s.empty()) s = "-";
    if (sample.typed.empty()) return s;
    s += " \"";
    for (const char c : sample.typed) {
        switch (c) {
        case '"': s += "\\\""; break;
        case '\\': s += "\\\\"; break;
        case kTypedBackspace: s += "\\b"; break;
        case kTypedEnter: s += "\\n"; break;
        case kTypedEscape: s += "\\e"; break;
        default:
            // Nothing else reaches a sample (padTypedCharAllowed).
            if (c >= 0x20 && c <= 0x7E) s += c;
            break;
        }
    }
    return s + '"';
}

void inputSetScript(std::vector<PadSample> samples, bool scripted) {
    gInput = InputState{};
    gInput.script = std::move(samples);
    gInput.scripted = scripted;
}

PadSample inputNextSample() {
    PadSample sample;
    if (gInput.provider) {
        sample.buttons = gInput.provider();
    } else if (gInput.stream) {
        if (!nextStreamedSample(sample)) sysQuitRequested = 1;
    } else if (gInput.scripted) {
        if (gInput.next < gInput.script.size()) {
            sample = gInput.script[gInput.next++];
        } else {
            sysQuitRequested = 1;
        }
    } else if (gLive) {
        sample.buttons = gLive->heldButtons();
        sample.typed = gLive->takeTyped();
    }
    if (!runOptions().recordPath.empty()) {
        if (!gInput.recorded.empty() && gInput.recorded.back().first == sample)
            ++gInput.recorded.back().second;
        else
            gInput.recorded.emplace_back(sample, 1);
    }
    return sample;
}

bool inputIsLive() { return !gInput.provider && !gInput.stream && !gInput.scripted; }

bool inputCanAnswer() { return gInput.provider || gInput.scripted || gLive; }

void inputSetLiveController(const LiveController* live) { gLive = live; }

void inputPumpLiveEvents() {
    if (gLive) gLive->pumpEvents();
}

void padWantText(bool on) {
    if (gLive && gLive->wantText) gLive->wantText(on);
}

void platformSetSampleProvider(std::function<uint32_t()> provider) {
    gInput.provider = std::move(provider);
}

void inputFlushRecording() {
    const std::string& path = runOptions().recordPath;
    if (path.empty()) return;
    std::string text = "# Tuk Lander controller recording\n";
    for (const auto& [sample, count] : gInput.recorded) {
        text += inputFormatSample(sample);
        if (count != 1) text += " x" + std::to_string(count);
        text += '\n';
    }
    // A recording that cannot be written whole leaves the earlier one as it
    // was.
    std::string why;
    if (!writeFileAtomic(path, text.data(), text.size(), &why)) platformOutputFailed(path, why);
}
