// Controller samples from a script, from the live devices, and the recording
// of live samples in the script format (so a recording replays with --input).
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/platform_internal.h"
#include "platform/trace.h"

namespace {
// Pairs a script token with its pad bit; matching is exact and case-sensitive.
struct ButtonName {
    const char* name;
    uint32_t bit;
};
// The order here is the order inputFormatSample writes names in, so CROSS held with UP is written
// "CROSS+UP" whatever order the script gave.
constexpr ButtonName kButtons[] = {
    {"CROSS", PAD_CROSS}, {"CIRCLE", PAD_CIRCLE}, {"SQUARE", PAD_SQUARE}, {"TRIANGLE", PAD_TRIANGLE},
    {"L", PAD_L},         {"R", PAD_R},           {"START", PAD_START},   {"SELECT", PAD_SELECT},
    {"UP", PAD_UP},       {"DOWN", PAD_DOWN},     {"LEFT", PAD_LEFT},     {"RIGHT", PAD_RIGHT},
};

// Shared by inputSetScript, inputNextSample and inputFlushRecording. A provider wins over the
// script, and the script wins over the window.
struct InputState {
    bool scripted = false;
    std::vector<uint32_t> script;
    // Index of the next script sample; once it reaches script.size(), inputNextSample asks the
    // program to quit.
    size_t next = 0;
    std::function<uint32_t()> provider;
    // Recording: run-length pairs of (buttons, count).
    std::vector<std::pair<uint32_t, long long>> recorded;
};
InputState gInput;

// An all-blank string gives "" rather than a substring.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

// Appends to out without clearing it, so on failure out may already hold the samples of earlier
// lines. Text after '#' is dropped, and blank lines add nothing.
bool inputParseScript(const std::string& text, std::vector<uint32_t>& out, std::string* err) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const auto hash = raw.find('#');
        std::string line = trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (line.empty()) continue;
        long long count = 1;
        // Only a last token of two or more characters starting with x or X is a repeat. "CROSS x3"
        // gives three CROSS samples.
        const auto sp = line.find_last_of(" \t");
        if (sp != std::string::npos) {
            std::string rep = trim(line.substr(sp + 1));
            if (rep.size() >= 2 && (rep[0] == 'x' || rep[0] == 'X')) {
                char* end = nullptr;
                count = std::strtoll(rep.c_str() + 1, &end, 10);
                // strtoll must use up the whole token. "x3a" fails, while "x0" passes and adds no
                // samples, though its buttons are still checked.
                if (*end != '\0' || count < 0) {
                    if (err) *err = "line " + std::to_string(lineNo) + ": bad repeat '" + rep + "'";
                    return false;
                }
                line = trim(line.substr(0, sp));
            }
        }
        uint32_t buttons = 0;
        if (line != "-") {
            size_t start = 0;
            // The `<=` also reads the piece after a trailing '+'. For "CROSS+" that piece is
            // empty, matches no button and fails the line.
            while (start <= line.size()) {
                size_t plus = line.find('+', start);
                if (plus == std::string::npos) plus = line.size();
                const std::string name = trim(line.substr(start, plus - start));
                start = plus + 1;
                bool found = false;
                for (const auto& b : kButtons) {
                    if (name == b.name) {
                        buttons |= b.bit;
                        found = true;
                    }
                }
                if (!found) {
                    if (err) *err = "line " + std::to_string(lineNo) + ": unknown button '" + name + "'";
                    return false;
                }
            }
        }
        // A line of "-" adds `count` samples with no buttons.
        out.insert(out.end(), size_t(count), buttons);
    }
    return true;
}

// Writes no buttons as "-", which inputParseScript reads back as 0, so every sample survives a
// write and a read.
std::string inputFormatSample(uint32_t buttons) {
    std::string s;
    for (const auto& b : kButtons) {
        if (buttons & b.bit) {
            if (!s.empty()) s += '+';
            s += b.name;
        }
    }
    return s.empty() ? "-" : s;
}

// Replacing the whole state also drops any provider and anything recorded so far.
void inputSetScript(std::vector<uint32_t> samples, bool scripted) {
    gInput = InputState{};
    gInput.script = std::move(samples);
    gInput.scripted = scripted;
}

uint32_t inputNextSample() {
    uint32_t buttons = 0;
    if (gInput.provider) {
        buttons = gInput.provider();
    } else if (gInput.scripted) {
        if (gInput.next < gInput.script.size()) {
            buttons = gInput.script[gInput.next++];
        } else {
            // An exhausted script keeps returning 0 while the quit request is handled.
            sysQuitRequested = 1;
        }
    } else if (windowOpen()) {
        buttons = windowLiveButtons();
    }
    // Every source is recorded, each sample counted once. Equal runs merge: five CROSS then one UP
    // becomes (CROSS, 5), (UP, 1).
    if (!runOptions().recordPath.empty()) {
        if (!gInput.recorded.empty() && gInput.recorded.back().first == buttons)
            ++gInput.recorded.back().second;
        else
            gInput.recorded.emplace_back(buttons, 1);
    }
    return buttons;
}

bool inputCanAnswer() { return gInput.provider || gInput.scripted || windowOpen(); }

// An empty function hands the samples back to the script or the window.
void platformSetSampleProvider(std::function<uint32_t()> provider) {
    gInput.provider = std::move(provider);
}

// Writes nothing when no record path is set. Otherwise it overwrites the file. If the file cannot
// be opened, it reports this, and the recording stays in memory.
void inputFlushRecording() {
    const std::string& path = runOptions().recordPath;
    if (path.empty()) return;
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "tuklander: cannot write the recording %s\n", path.c_str());
        return;
    }
    std::fputs("# Tuk Lander controller recording\n", f);
    for (const auto& [buttons, count] : gInput.recorded) {
        // Runs longer than one are written as "NAME xN", the repeat form inputParseScript reads.
        if (count == 1)
            std::fprintf(f, "%s\n", inputFormatSample(buttons).c_str());
        else
            std::fprintf(f, "%s x%lld\n", inputFormatSample(buttons).c_str(), count);
    }
    std::fclose(f);
}
