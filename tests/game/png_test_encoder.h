// Builds PNG files in memory for image-loading tests: any colour type, bit
// depth, palette, tRNS chunk and interlacing, written with libpng directly.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace pngtest {

struct PngSpec {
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
inline bool write(const PngSpec* spec, const std::vector<png_bytep>* rows,
                  std::vector<uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, out, append, flush);
    png_set_IHDR(png, info, spec->width, spec->height, spec->bitDepth, spec->colourType,
                 spec->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec->palette.empty())
        png_set_PLTE(png, info, spec->palette.data(), int(spec->palette.size()));
    if (!spec->paletteAlpha.empty())
        png_set_tRNS(png, info, spec->paletteAlpha.data(), int(spec->paletteAlpha.size()),
                     nullptr);
    if (spec->greyOrRgbKey) png_set_tRNS(png, info, nullptr, 0, &spec->key);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows->data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace detail

// Encodes the picture; an empty vector when libpng refuses the spec.
inline std::vector<uint8_t> encodePng(const PngSpec& spec) {
    const int channels = channelsOf(spec.colourType);
    const size_t rowBits = size_t(spec.width) * channels * spec.bitDepth;
    const size_t rowBytes = (rowBits + 7) / 8;
    std::vector<uint8_t> data(rowBytes * spec.height, 0);
    size_t i = 0;
    for (int y = 0; y < spec.height; ++y) {
        uint8_t* row = data.data() + y * rowBytes;
        for (size_t s = 0; s < size_t(spec.width) * channels; ++s, ++i) {
            const unsigned v = i < spec.samples.size() ? spec.samples[i] : 0;
            if (spec.bitDepth == 16) {
                row[2 * s] = uint8_t(v >> 8);
                row[2 * s + 1] = uint8_t(v);
            } else if (spec.bitDepth == 8) {
                row[s] = uint8_t(v);
            } else {
                const size_t bit = s * spec.bitDepth;
                row[bit / 8] |= uint8_t(v << (8 - spec.bitDepth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> rows(spec.height);
    for (int y = 0; y < spec.height; ++y) rows[y] = data.data() + y * rowBytes;
    std::vector<uint8_t> out;
    if (!detail::write(&spec, &rows, &out)) out.clear();
    return out;
}

}  // namespace pngtest
