// Builds PNG files in memory for image-loading tests: any colour type, bit
// depth, palette, tRNS chunk and interlacing, written with libpng directly.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace pngtest {

struct PngShape {
    int width = 0, height = 0;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    // Samples row by row, one value per channel, each 0 .. 2^bitDepth - 1
    // (palette indices for palette pictures). Packed here as libpng expects.
    std::vector<unsigned> samples;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;  // tRNS for palette pictures
    bool greyOrRgbKey = false;          // tRNS for grey / RGB pictures
    png_color_16 key{};
};

inline int channelsOf(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // palette
    }
}

namespace detail {
inline void append(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
inline void flush(png_structp) {}

// Only trivially destructible locals: libpng may longjmp back here.
inline bool write(const PngShape* shape, const std::vector<png_bytep>* rows,
                  std::vector<uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, append, flush);
    png_set_IHDR(png, info, shape->width, shape->height, shape->bitDepth, shape->colourType,
                 shape->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!shape->palette.empty())
        png_set_PLTE(png, info, shape->palette.data(), int(shape->palette.size()));
    if (!shape->paletteAlpha.empty())
        png_set_tRNS(png, info, shape->paletteAlpha.data(), int(shape->paletteAlpha.size()),
                     nullptr);
    if (shape->greyOrRgbKey) png_set_tRNS(png, info, nullptr, 0, &shape->key);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows->data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace detail

// Encodes the picture; an empty vector when libpng refuses the shape.
inline std::vector<uint8_t> encodePng(const PngShape& shape) {
    const int channels = channelsOf(shape.colourType);
    const size_t rowBits = size_t(shape.width) * channels * shape.bitDepth;
    const size_t rowBytes = (rowBits + 7) / 8;
    std::vector<uint8_t> data(rowBytes * shape.height, 0);
    size_t i = 0;
    for (int y = 0; y < shape.height; ++y) {
        uint8_t* row = data.data() + y * rowBytes;
        for (size_t s = 0; s < size_t(shape.width) * channels; ++s, ++i) {
            const unsigned v = i < shape.samples.size() ? shape.samples[i] : 0;
            if (shape.bitDepth == 16) {
                row[2 * s] = uint8_t(v >> 8);
                row[2 * s + 1] = uint8_t(v);
            } else if (shape.bitDepth == 8) {
                row[s] = uint8_t(v);
            } else {
                const size_t bit = s * shape.bitDepth;
                row[bit / 8] |= uint8_t(v << (8 - shape.bitDepth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> rows(shape.height);
    for (int y = 0; y < shape.height; ++y) rows[y] = data.data() + y * rowBytes;
    std::vector<uint8_t> out;
    if (!detail::write(&shape, &rows, &out)) out.clear();
    return out;
}

}  // namespace pngtest
