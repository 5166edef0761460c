// Drawing one frame of an image strip.
#include "platform/image_frame.h"

#include "platform/kit.h"

void drawImageFrame(Image* img, int n, int x, int y) {
    if (!img) return;
    gfxSetImageFrame(img, n);
    img->posX = x;
    img->posY = y;
    gfxDrawImage(img);
}
