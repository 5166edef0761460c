// Drawing one frame of an image strip.
#include "platform/render/image_frame.h"
#include "platform/render/render.h"
#include "platform/system/system.h"

void drawImageFrame(Image* img, int n, int x, int y) {
    if (!img) return;
    gfxSetImageFrame(img, n);
    img->posX = x;
    img->posY = y;
    gfxDrawImage(img);
}
