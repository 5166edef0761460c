// Reading the frame drawn so far. Everything here goes through
// gfxFrameView, so reading never marks the buffer drawn over: a test that
// looks at a frame leaves the next frame's partial copies as the game has
// them, and a count over the whole screen costs one pass.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kit.h"
#include "platform/render/frame_view.h"

namespace support {

inline uint32_t pixelAt(int x, int y) { return gfxFrameView()[y * SCREEN_WIDTH + x]; }

// Pixels of the frame that are not `colour`.
int countNot(uint32_t colour);

// A copy of the frame, to compare with another drawing.
std::vector<uint32_t> frameCopy();

// Colour channels of a 0xAABBGGRR word.
inline int red(uint32_t c) { return int(c & 0xFF); }
inline int green(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int blue(uint32_t c) { return int((c >> 16) & 0xFF); }

}  // namespace support
