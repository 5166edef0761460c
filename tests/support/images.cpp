/*
 * Builds test Image values in memory: the colour overload fills w * h words with one colour and
 * hands them to the overload that takes the pixel words.
 */
#include "images.h"

#include <utility>

namespace support {

Image makeImage(int w, int h, std::vector<uint32_t> pixels) {
    Image img;
    img.width = uint16_t(w);
    img.height = uint16_t(h);
    img.drawWidth = w;
    img.drawHeight = h;
    img.srcX1 = float(w);
    img.srcY1 = float(h);
    img.format = PF_8888;
    img.pixels = std::move(pixels);
    return img;
}

Image makeImage(int w, int h, uint32_t colour) {
    return makeImage(w, h, std::vector<uint32_t>(size_t(w) * size_t(h), colour));
}

}  // namespace support
