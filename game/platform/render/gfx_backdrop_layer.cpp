// Backdrop layers: a full-screen backdrop and what is drawn straight over it
// before anything moves (a cave's tiles). While the view stands still they
// are the same pictures in the same places pass after pass, so once a layer
// has come twice running it is put together in a buffer of its own, and
// from then on, while it stays the same, that buffer is the frame's
// backdrop: a buffer that got it before has only the blocks drawn over
// since put back, and the cover kept over it (gfx_overlay.cpp) stays where
// nothing moved. A layer that changed from the last pass (a view that
// scrolls) is drawn as it comes, as it would be without the layer; one that
// does not start with an opaque backdrop over the whole screen, or holds
// anything but straight picture draws and fills, likewise.
#include <algorithm>
#include <utility>

#include "platform/render/gfx_blend.h"
#include "platform/render/render.h"

namespace gfx {

namespace {
uint32_t composed[SCREEN_WIDTH * SCREEN_HEIGHT];
OverlayKey inComposed;  // the layer `composed` holds; empty: none
uint64_t composedGeneration = 0;
OverlayKey previous;  // the last layer that ended, drawn or kept
OverlayKey ending;    // the layer ending now

void drawAsItComes(const OverlayKey& ops) {
    for (const OverlayOp& op : ops) drawRecorded(op, nullptr);
}

void compose(const OverlayKey& ops) {
    drawInto(composed);
    drawAsItComes(ops);
    drawInto(nullptr);
    inComposed = ops;
    ++composedGeneration;  // the buffers that held the last one hold it no more
}

// Drawing the layer again over the same pixels gives the same pixels only
// when its first draw leaves nothing of what the buffer held.
bool canBeKept(const OverlayKey& ops) { return !ops.empty() && recordedBackdrop(ops.front()); }
}  // namespace

void flushLayer() {
    stopRecording(ending);
    drawAsItComes(ending);
    previous.clear();  // not all of it was recorded
}

void dropBackdropLayer() {
    if (recording == Recording::layer) recording = Recording::none;
    inComposed.clear();
    previous.clear();
}

}  // namespace gfx

void gfxBeginBackdropLayer() {
    if (gfx::overlayRecording()) gfx::flushOverlay();
    if (!gfx::backdropRestoreOn()) return;  // drawn as it comes
    gfx::startRecording(gfx::Recording::layer);
}

void gfxEndBackdropLayer() {
    using namespace gfx;
    if (recording != Recording::layer) return;
    stopRecording(ending);
    const bool keepable = canBeKept(ending);
    const bool inBuffer = keepable && sameOperations(ending, inComposed);
    if (inBuffer || (keepable && sameOperations(ending, previous))) {
        if (!inBuffer) compose(ending);  // the second pass running: worth keeping
        copyBackdrop(composed, SCREEN_WIDTH, composedGeneration);
    } else {
        drawAsItComes(ending);
    }
    std::swap(previous, ending);
}
