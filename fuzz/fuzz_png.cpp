// The PNG reader in both pixel formats, with and without a transparent
// colour, then the picture drawn rotated and scaled.
#include "fuzz_support.h"
#include "platform/kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::initPlatform();
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    if (mode & 1)
        gfxSetTransparentColor(0xFFFFFF00);
    else
        gfxDisableTransparentColor();
    Image* img = gfxLoadImageFromMemory(data + 1, size - 1, (mode & 2) ? PF_5551 : PF_8888);
    gfxDisableTransparentColor();
    if (!img) return 0;
    gfxResetState();
    gfxSetClipping(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    gfxSetBilinear(mode & 4);
    img->posX = int(mode >> 4) * 8 - 20;
    img->posY = 10;
    gfxDrawImage(img);
    img->angle = mode * 7;
    img->pivotX = img->width / 2;
    img->pivotY = img->height / 2;
    gfxDrawImage(img);
    gfxDeleteImage(img);
    return 0;
}
