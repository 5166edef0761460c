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
    const bool ok = writePng(path, gfxShownFrame(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, 0);
    // The number advances even when writing failed, so the next press tries
    // the next name.
    ++screenshots.counter;
    // Feedback outside the framebuffer, so the next screenshot is not marked.
    if (ok) {
        std::printf("Screenshot saved: %s\n", path.c_str());
        std::fflush(stdout);
        sysShowNotice("Screenshot saved: " + name.substr(name.rfind('/') + 1));
    } else
        std::fprintf(stderr, "Screenshot not saved: %s\n", path.c_str());
}
