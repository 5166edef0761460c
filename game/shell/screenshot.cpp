// Screenshots: the last finished frame as "ms0:/PICTURE/Snapshot_N.png".
#include "shell/screenshot.h"

#include <cstdio>
#include <string>

#include "platform/kit.h"
#include "platform/trace.h"

ScreenshotState screenshots;

void saveScreenshot() {
    const std::string name = "ms0:/PICTURE/Snapshot_" + std::to_string(screenshots.counter) + ".png";
    // Taken from the frame shown last, never the half-drawn one.
    const std::string path = sysResolvePath(name);
    std::string reason;
    const bool ok =
        writePng(path, gfxShownFrame(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, 0, &reason);
    // The number advances even when writing failed, so the next press tries
    // the next name.
    ++screenshots.counter;
    // Feedback outside the framebuffer, so the next screenshot is not marked.
    if (ok)
        sysShowNotice("Screenshot saved: " + path);
    else
        std::fprintf(stderr, "Screenshot not saved: %s: %s\n", path.c_str(), reason.c_str());
}
