/*
 * Counts and copies the whole current frame, read through gfxFrameView as one row-major run of
 * SCREEN_WIDTH times SCREEN_HEIGHT pixels.
 */
#include "frame_pixels.h"

#include <algorithm>

namespace support {

int countNot(uint32_t colour) {
    const uint32_t* frame = gfxFrameView();
    // A frame filled entirely with colour gives zero.
    return int(std::count_if(frame, frame + SCREEN_WIDTH * SCREEN_HEIGHT,
                             [&](uint32_t p) { return p != colour; }));
}

std::vector<uint32_t> frameCopy() {
    const uint32_t* frame = gfxFrameView();
    return std::vector<uint32_t>(frame, frame + SCREEN_WIDTH * SCREEN_HEIGHT);
}

}  // namespace support
