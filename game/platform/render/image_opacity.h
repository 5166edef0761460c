// What the renderer keeps of a picture's pixels to draw it fast. Internal to
// the render area (and its tests).
#pragma once

#include <cstdint>
#include <vector>

// What each row of each column of frames holds, filled by
// gfxClassifyImage: drawing skips rows and frames that show nothing and
// copies opaque rows whole. Empty: not known, every pixel is blended.
struct ImageOpacity {
    enum : uint8_t { ROW_MIXED = 0, ROW_TRANSPARENT = 1, ROW_OPAQUE = 2 };
    int columnWidth = 0;        // pixels; the frame width, or the picture's
    int columns = 0;            // columns of frames across the picture
    std::vector<uint8_t> rows;  // [y * columns + column]
    // How many rows above row y are transparent, and how many opaque, in
    // each column: [y * columns + column] for y from 0 to height, so a
    // frame is known to show nothing without looking at each row.
    std::vector<uint32_t> transparentAbove, opaqueAbove;
    // Each picture row cut into runs, so that a row mixing long stretches
    // (a veil's even band, a hole) is not blended pixel by pixel: a run
    // is transparent, opaque, one repeated word (RUN_UNIFORM) or mixed,
    // and ends where the next begins (the last at the width). Row y's
    // runs are runs[runRows[y]] up to runs[runRows[y + 1]].
    enum : uint8_t { RUN_UNIFORM = 3 };
    struct Run {
        uint16_t start;
        uint8_t kind;
    };
    std::vector<uint32_t> runRows;  // height + 1 entries
    std::vector<Run> runs;
    // A number no other classification in this run of the program has
    // (0: none). The pixels must not change while it stands, so a buffer
    // that still holds a copy of the same picture is known to match it.
    uint64_t generation = 0;
};
