// Screenshots: the last finished frame as "ms0:/PICTURE/Snapshot_N.png".
#include "shell/screenshot.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/system/run_options.h"

ScreenshotState screenshots;

namespace {
const char* const kFolder = "ms0:/PICTURE";

// The number of a "Snapshot_N.png" name, or -1 for any other name.
long long snapshotNumber(const std::string& name) {
    const std::string head = "Snapshot_", tail = ".png";
    if (name.size() <= head.size() + tail.size() || !name.starts_with(head) ||
        !name.ends_with(tail))
        return -1;
    const char* first = name.data() + head.size();
    const char* last = name.data() + name.size() - tail.size();
    long long n = -1;
    const auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || end != last || *first < '0' || *first > '9') return -1;
    return n;
}

// Pictures of earlier runs stay: numbering goes on after the highest one
// already in the folder instead of starting again at 0 and replacing it.
void continueNumbering() {
    std::vector<DirEntry> entries;
    if (!sysListDir(kFolder, entries)) return;
    long long highest = -1;
    for (const DirEntry& e : entries)
        if (!e.isDir) highest = std::max(highest, snapshotNumber(e.name));
    if (highest >= INT_MAX) return;  // no number left after it; keep counting as before
    screenshots.counter = std::max(screenshots.counter, int(highest + 1));
}
}  // namespace

void saveScreenshot() {
    if (!screenshots.numbered) {
        screenshots.numbered = true;
        continueNumbering();
    }
    const std::string name =
        std::string(kFolder) + "/Snapshot_" + std::to_string(screenshots.counter) + ".png";
    // Taken from the frame shown last, never the half-drawn one.
    const std::string path = sysResolvePath(name);
    std::string reason;
    const bool ok =
        writePng(path, gfxShownFrame(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, 0, &reason);
    // The number advances even when writing failed, so the next press tries
    // the next name.
    ++screenshots.counter;
    // Feedback outside the framebuffer, so the next screenshot is not marked.
    if (ok) {
        std::printf("Screenshot saved: %s\n", path.c_str());
        std::fflush(stdout);
        sysShowNotice("Screenshot saved: " + name.substr(name.rfind('/') + 1));
    } else {
        std::fprintf(stderr, "Screenshot not saved: %s: %s\n", path.c_str(), reason.c_str());
        sysShowNotice("Screenshot not saved: " + reason);
    }
}
