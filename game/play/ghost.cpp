// The ghost is the player's own lander picture drawn at a fixed alpha: the
// picture's position and angle are the live lander's, so both are put back.
#include "play/ghost.h"

#include "platform/kit.h"
#include "play/lander.h"
#include "play/resources.h"

GhostState ghost;

namespace {
constexpr int kGhostAlpha = 110;
}  // namespace

void drawGhost() {
    if (!ghost.shown || ghost.index < 0 || ghost.index >= int(ghost.track.size())) return;
    const TrackPoint& p = ghost.track[size_t(ghost.index)];
    Image* img = res.lander;
    if (p.angle < 0 || !img) return;
    const int oldX = img->posX, oldY = img->posY, oldAngle = img->angle;
    img->posX = p.x + mathPixel(lander.scrollX);
    img->posY = p.y + mathPixel(lander.scrollY);
    img->angle = p.angle;
    gfxSetAlpha(GFX_ALPHA_CONST, kGhostAlpha);
    gfxDrawImage(img);
    gfxSetAlpha(GFX_ALPHA_DEFAULT);
    img->posX = oldX;
    img->posY = oldY;
    img->angle = oldAngle;
}
