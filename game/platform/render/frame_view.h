// Reading the frame drawn so far without touching the renderer's state.
#pragma once

#include <cstdint>

// The frame drawn so far (SCREEN_WIDTH x SCREEN_HEIGHT words), for reading
// only: unlike gfxFramebuffer it marks nothing drawn over, so reading it
// leaves the next frame's partial copy as it was. Valid until the next
// drawing call; what a cover still being recorded draws shows once the
// cover ends.
const uint32_t* gfxFrameView();
