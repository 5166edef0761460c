// Loading PNG pictures into Images: any colour type and bit depth is expanded
// to 8-bit RGBA, then the transparent key colour and the pixel format applied.
#include <png.h>
#include <utility>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/render/image_opacity.h"
#include "platform/render/render.h"
#include "platform/system/system.h"

namespace {

struct KeyColour {
    bool on = false;
    uint32_t rgb = 0;  // 0x00BBGGRR
};
KeyColour keyColour;

// An Image holds 16-bit sizes; the pixel limit keeps a hostile header from
// exhausting memory and is far above anything drawn on a 480x272 screen.
constexpr uint32_t kMaxSide = 65535;
constexpr uint64_t kMaxPixels = uint64_t(1) << 25;

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (n > r->size - r->pos) png_error(png, "truncated file");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

// Plain C data: libpng reports errors with longjmp, so nothing alive in
// decodePng or below may have a destructor. The pixels are decoded straight
// into the words of the picture: 8-bit RGBA bytes in memory order are the
// words 0xAABBGGRR on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "pixel words are RGBA in memory");
struct RawPicture {
    uint32_t width = 0, height = 0;
    bool hasAlpha = false;                    // alpha channel or tRNS chunk in the file
    std::vector<uint32_t>* pixels = nullptr;  // sized by decodePng
    png_bytep* rows = nullptr;
};

void freeRaw(RawPicture* raw) {
    std::free(raw->rows);
    raw->rows = nullptr;
}

bool decodePng(const uint8_t* data, size_t size, RawPicture* out) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{data, size, 0};
    // Everything changed after setjmp lives in *out (memory, not registers).
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        freeRaw(out);
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    if (uint64_t(width) * height > kMaxPixels) png_error(png, "picture too large");
    out->width = width;
    out->height = height;
    out->hasAlpha =
        (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    // Palette to RGB, grey below 8 bits to 8, tRNS to an alpha channel,
    // 16 bits rounded down to 8, grey to RGB, and opaque alpha where none.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected layout");

    out->pixels->resize(size_t(width) * height);
    out->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!out->rows) png_error(png, "out of memory");
    auto* rgba = reinterpret_cast<uint8_t*>(out->pixels->data());
    for (png_uint_32 y = 0; y < height; ++y) out->rows[y] = rgba + size_t(y) * width * 4;
    png_read_image(png, out->rows);
    // The trailing chunks carry nothing the game needs; a file cut short
    // after its pixel data still loads.
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(out->rows);
    out->rows = nullptr;
    return true;
}

// 5 bits per channel, stored widened back to 8 bits.
inline uint32_t reduceTo5(uint32_t v) {
    const uint32_t v5 = v >> 3;
    return (v5 << 3) | (v5 >> 2);
}

}  // namespace

void gfxSetTransparentColor(uint32_t color) {
    keyColour.on = true;
    keyColour.rgb = color & 0x00FFFFFFu;
}

void gfxDisableTransparentColor() { keyColour = KeyColour{}; }

Image* gfxLoadImageFromMemory(const uint8_t* data, size_t size, PixelFormat format) {
    auto img = std::make_unique<Image>();
    RawPicture raw;
    raw.pixels = &img->pixels;
    if (!decodePng(data, size, &raw)) return nullptr;

    img->width = uint16_t(raw.width);
    img->height = uint16_t(raw.height);
    img->format = format == PF_5551 ? PF_5551 : PF_8888;
    img->drawWidth = raw.width;
    img->drawHeight = raw.height;
    img->srcX1 = float(raw.width);
    img->srcY1 = float(raw.height);

    const bool keyed = keyColour.on && !raw.hasAlpha;
    if (keyed || img->format == PF_5551) {
        for (uint32_t& word : img->pixels) {
            uint32_t r = word & 0xFF, g = (word >> 8) & 0xFF, b = (word >> 16) & 0xFF,
                     a = word >> 24;
            if (keyed && (word & 0x00FFFFFFu) == keyColour.rgb) a = 0;
            if (img->format == PF_5551) {
                r = reduceTo5(r);
                g = reduceTo5(g);
                b = reduceTo5(b);
                a = a >= 128 ? 255 : 0;
            }
            word = r | (g << 8) | (b << 16) | (a << 24);
        }
    }
    gfxClassifyImage(img.get());
    return img.release();
}

namespace {

// Cuts a row into runs: stretches of at least kMinRun transparent, opaque or
// identical pixels stand alone, anything shorter joins a mixed run, and
// neighbouring mixed runs merge. Short stretches are cheaper to blend than to
// treat apart, and the cap keeps a noisy row to a few runs.
void cutIntoRuns(const uint32_t* row, int w, std::vector<ImageOpacity::Run>& runs) {
    constexpr int kMinRun = 16;
    using Op = ImageOpacity;
    const size_t first = runs.size();
    auto add = [&](int start, uint8_t kind) {
        if (kind == Op::ROW_MIXED && runs.size() > first && runs.back().kind == Op::ROW_MIXED)
            return;
        runs.push_back({uint16_t(start), kind});
    };
    for (int x = 0; x < w;) {
        const uint32_t a = row[x] >> 24;
        int end = x + 1;
        uint8_t kind;
        if (a == 0) {
            kind = Op::ROW_TRANSPARENT;
            while (end < w && (row[end] >> 24) == 0) ++end;
        } else if (a == 255) {
            kind = Op::ROW_OPAQUE;
            while (end < w && (row[end] >> 24) == 255) ++end;
        } else {
            kind = Op::RUN_UNIFORM;
            while (end < w && row[end] == row[x]) ++end;
        }
        add(x, end - x >= kMinRun ? kind : uint8_t(Op::ROW_MIXED));
        x = end;
    }
}

}  // namespace

void gfxClassifyImage(Image* img) {
    if (!img) return;
    ImageOpacity& op = img->opacity.get();
    op.rows.clear();
    op.transparentAbove.clear();
    op.opaqueAbove.clear();
    op.columns = 0;
    op.runRows.clear();
    op.runs.clear();
    op.columnWidth = 0;
    op.generation = 0;
    const int w = img->width, h = img->height;
    if (w == 0 || h == 0 || img->pixels.size() < size_t(w) * h) return;
    op.runRows.resize(size_t(h) + 1);
    for (int y = 0; y < h; ++y) {
        op.runRows[y] = uint32_t(op.runs.size());
        cutIntoRuns(img->pixels.data() + size_t(y) * w, w, op.runs);
    }
    op.runRows[h] = uint32_t(op.runs.size());
    const int cw = img->frameWidth > 0 && img->frameWidth < w ? img->frameWidth : w;
    const int columns = (w + cw - 1) / cw;
    op.columnWidth = cw;
    op.rows.resize(size_t(columns) * h);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = img->pixels.data() + size_t(y) * w;
        for (int c = 0; c < columns; ++c) {
            uint32_t all = 0xFFFFFFFFu, any = 0;
            for (int x = c * cw; x < std::min(w, (c + 1) * cw); ++x) {
                all &= row[x];
                any |= row[x];
            }
            op.rows[size_t(y) * columns + c] = (all >> 24) == 255 ? ImageOpacity::ROW_OPAQUE
                                               : (any >> 24) == 0 ? ImageOpacity::ROW_TRANSPARENT
                                                                  : ImageOpacity::ROW_MIXED;
        }
    }
    op.columns = columns;
    op.transparentAbove.assign(size_t(columns) * (h + 1), 0);
    op.opaqueAbove.assign(size_t(columns) * (h + 1), 0);
    for (size_t i = 0; i < size_t(columns) * h; ++i) {
        op.transparentAbove[i + columns] =
            op.transparentAbove[i] + (op.rows[i] == ImageOpacity::ROW_TRANSPARENT);
        op.opaqueAbove[i + columns] = op.opaqueAbove[i] + (op.rows[i] == ImageOpacity::ROW_OPAQUE);
    }
    static uint64_t classifications = 0;
    op.generation = ++classifications;
}

Image* gfxLoadImage(const std::string& path, PixelFormat format) {
    // Whoever asked only knows a role for the picture; the path is what the
    // player needs to find the broken file.
    std::vector<uint8_t> bytes;
    if (!sysReadFile(path, bytes, FileKind::Picture)) {
        std::fprintf(stderr, "gfxLoadImage: %s: the file cannot be read\n", path.c_str());
        return nullptr;
    }
    Image* img = gfxLoadImageFromMemory(bytes.data(), bytes.size(), format);
    if (!img)
        std::fprintf(stderr, "gfxLoadImage: %s: not a PNG picture this game can show\n",
                     path.c_str());
    return img;
}

void gfxDeleteImage(Image* img) { delete img; }

// The cache of what the renderer knows of a picture. An Image not yet
// classified holds none; a const look at it then sees an empty one.
ImageOpacityCache::ImageOpacityCache() = default;
ImageOpacityCache::~ImageOpacityCache() = default;
ImageOpacityCache::ImageOpacityCache(const ImageOpacityCache& other)
    : p_(other.p_ ? std::make_unique<ImageOpacity>(*other.p_) : nullptr) {}
ImageOpacityCache& ImageOpacityCache::operator=(const ImageOpacityCache& other) {
    if (this != &other) p_ = other.p_ ? std::make_unique<ImageOpacity>(*other.p_) : nullptr;
    return *this;
}
ImageOpacityCache::ImageOpacityCache(ImageOpacityCache&& other) noexcept = default;
ImageOpacityCache& ImageOpacityCache::operator=(ImageOpacityCache&& other) noexcept = default;

ImageOpacity& ImageOpacityCache::get() {
    if (!p_) p_ = std::make_unique<ImageOpacity>();
    return *p_;
}

const ImageOpacity& ImageOpacityCache::get() const {
    static const ImageOpacity kNone;
    return p_ ? *p_ : kNone;
}
