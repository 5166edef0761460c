// Covers: what the game draws over the whole scene the same way every frame
// (a dark cave's veil: a translucent fill and a picture). Their fills and
// straight picture draws are kept until the cover ends; if they are the
// ones the buffer holds from its last frame, over the same backdrop, the
// blocks nothing was drawn on since are left as they are and the cover is
// drawn only over the rest. Anything else drawn inside a cover first draws
// what was kept, in order, the ordinary way. Backdrop layers
// (gfx_backdrop_layer.cpp) are recorded the same way.
#include <algorithm>
#include <utility>

#include "platform/render/gfx_blend.h"
#include "platform/render/image_opacity.h"
#include "platform/render/render.h"
#include "platform/system/system.h"

namespace gfx {

namespace {
OverlayKey ops;

OverlayOp withState(OverlayOp op) {
    op.alphaMode = state.alphaMode;
    op.alphaCoef = state.alphaCoef;
    op.clipX0 = state.clipX0;
    op.clipY0 = state.clipY0;
    op.clipX1 = state.clipX1;
    op.clipY1 = state.clipY1;
    return op;
}

}  // namespace

// Each picture must still be the one classified then: a picture never
// classified has no generation to tell.
bool sameOperations(const OverlayKey& a, const OverlayKey& b) {
    if (a.empty() || a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i])) return false;
        if (a[i].kind == OverlayOp::IMAGE && a[i].generation == 0) return false;
    }
    return true;
}

// Clipped to each run of blocks in turn.
void drawRecorded(const OverlayOp& op, const uint16_t* skip) {
    const RenderState saved = state;
    state.alphaMode = op.alphaMode;
    state.alphaCoef = op.alphaCoef;
    int top = op.clipY0, bottom = op.clipY1;
    if (op.kind == OverlayOp::FILL) {
        top = op.y0;
        bottom = op.y1;
    }
    if (!skip) {
        // Everywhere: one draw, as it was recorded (a layer's tiles).
        if (op.kind == OverlayOp::FILL) {
            for (int r = top; r <= bottom; ++r) fillSpan(op.x0, op.x1, r, op.colour);
        } else if (top <= bottom) {
            state.clipX0 = op.clipX0;
            state.clipX1 = op.clipX1;
            state.clipY0 = top;
            state.clipY1 = bottom;
            drawRecordedImage(op);
        }
        state = saved;
        return;
    }
    auto allowedAt = [&](int y) { return ~unsigned(skip[y]) & kAllBlocks; };
    for (int y = top; y <= bottom;) {
        // Rows that allow the same blocks are drawn together.
        const unsigned allowed = allowedAt(y);
        int last = y;
        while (last < bottom && allowedAt(last + 1) == allowed) ++last;
        forEachBlockRun(allowed, [&](int c0, int c1) {
            if (op.kind == OverlayOp::FILL) {
                const int x0 = std::max(op.x0, c0), x1 = std::min(op.x1, c1);
                if (x0 <= x1)
                    for (int r = y; r <= last; ++r) fillSpan(x0, x1, r, op.colour);
            } else {
                state.clipX0 = std::max(op.clipX0, c0);
                state.clipX1 = std::min(op.clipX1, c1);
                state.clipY0 = y;
                state.clipY1 = last;
                if (state.clipX0 <= state.clipX1) drawRecordedImage(op);
            }
        });
        y = last + 1;
    }
    state = saved;
}

Recording recording = Recording::none;

void startRecording(Recording what) {
    recording = what;
    ops.clear();
}

void stopRecording(OverlayKey& into) {
    recording = Recording::none;
    into.swap(ops);  // keeps both buffers' room for the next frames
    ops.clear();
}

void recordFill(int x0, int y0, int x1, int y1, uint32_t colour) {
    ops.push_back(withState(
        {.kind = OverlayOp::FILL, .x0 = x0, .y0 = y0, .x1 = x1, .y1 = y1, .colour = colour}));
}

void recordImage(const Image* img, int tx0, int ty0, int tx1, int ty1, int64_t left, int64_t top,
                 int w, int h) {
    ops.push_back(withState({.kind = OverlayOp::IMAGE,
                             .img = img,
                             .pixels = img->pixels.data(),
                             .generation = std::as_const(*img).opacity.get().generation,
                             .tx0 = tx0,
                             .ty0 = ty0,
                             .tx1 = tx1,
                             .ty1 = ty1,
                             .left = left,
                             .top = top,
                             .w = w,
                             .h = h}));
}

void flushOverlay() {
    if (recording == Recording::layer) return flushLayer();
    recording = Recording::none;
    dropKeptCover();
    const OverlayKey kept = std::move(ops);
    ops.clear();
    for (const OverlayOp& op : kept) drawRecorded(op, nullptr);
}

}  // namespace gfx

void gfxBeginOverlay() {
    if (gfx::overlayRecording()) gfx::flushOverlay();
    if (!gfx::coverCanBeKept()) return;  // drawn as it comes
    gfx::startRecording(gfx::Recording::cover);
}

void gfxEndOverlay() {
    if (gfx::recording != gfx::Recording::cover) return;
    gfx::recording = gfx::Recording::none;
    const bool same = gfx::sameOperations(gfx::ops, gfx::keptCover());
    gfx::beginCover(same);
    const uint16_t* skip = same ? gfx::veiledRows() : nullptr;
    for (const gfx::OverlayOp& op : gfx::ops) gfx::drawRecorded(op, skip);
    gfx::endCover(std::move(gfx::ops));
    gfx::ops.clear();
}
