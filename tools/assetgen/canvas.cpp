/*
 * Implements the generator's drawing helpers and PNG writers. A Canvas owns a cairo ARGB32 surface
 * and its context: drawing goes through cairo, putPixel writes premultiplied words straight into
 * the surface, and pixel() reads them back unpremultiplied. The writers call flush() first, then
 * read every pixel and turn it into RGB or RGBA rows: keyed output cuts low alpha to the key
 * colour, opaque output composites over black, and both round to 5 bits for Bits16 and move pixels
 * off the key. All writers end in writePngRows, which drives libpng. Rng and tiledNoise give
 * repeatable randomness and seamless noise.
 */
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace assetgen {

// Divides by 255 without clamping, so 255 maps to exactly 1.0 and values above 255 give channels
// above 1.
Rgb rgb8(int r, int g, int b) { return Rgb{r / 255.0, g / 255.0, b / 255.0}; }

// Linear interpolation per channel: t = 0 gives a, t = 1 gives b, t = 0.25 gives a quarter of the
// way to b. t outside 0..1 extrapolates.
Rgb mix(Rgb a, Rgb b, double t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Canvas::Canvas(int width, int height) : w_(width), h_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

// The context is destroyed before the surface it draws on.
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Coordinates outside the canvas are ignored. The word is built in cairo's native ARGB32 layout,
// with colour premultiplied by alpha as cairo expects. For example, pure red at alpha 0.5 stores a
// = lround(127.5) = 128 and red = 128.
void Canvas::putPixel(int x, int y, Rgb c, double alpha) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    auto ch = [&](double v) {
        return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * std::clamp(alpha, 0.0, 1.0) * 255));
    };
    const uint32_t a = uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    *reinterpret_cast<uint32_t*>(data + y * stride + x * 4) =
        (a << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
    // Tells cairo the pixel changed outside its own drawing calls, so later cairo reads see it.
    cairo_surface_mark_dirty_rectangle(surface_, x, y, 1, 1);
}

void Canvas::pixel(int x, int y, uint8_t out[4]) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    uint32_t v = 0;
    if (x >= 0 && y >= 0 && x < w_ && y < h_)
        v = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    const uint32_t a = v >> 24;
    uint32_t r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
    // Undoes the premultiplication with rounding. Stored r = 64 at a = 128 gives (16320 + 64) /
    // 128 = 128. The min guards against rounding past 255. a = 0 stays all zero, and a = 255 needs
    // no division.
    if (a > 0 && a < 255) {  // cairo stores premultiplied colour
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
    }
    out[0] = uint8_t(r);
    out[1] = uint8_t(g);
    out[2] = uint8_t(b);
    out[3] = uint8_t(a);
}

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is capped at half the shorter side so the corner arcs cannot overlap. For
    // example, w = 10, h = 4, r = 5 gives r = 2.
    r = std::min(r, std::min(w, h) / 2);
    // A new sub-path keeps cairo from drawing a line from any earlier current point to the first
    // arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The face is selected again on every call, so measuring and drawing always use the same size and
// weight. cairo_set_font_options copies the options, which is why the object is freed straight
// away.
static void selectFont(cairo_t* cr, double size, Weight weight) {
    cairo_select_font_face(
        cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
        weight == Weight::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
}

double textWidth(cairo_t* cr, const std::string& text, double size, Weight weight) {
    selectFont(cr, size, weight);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Uses the advance rather than the ink width, so trailing spaces count and the result is where
    // following text would start.
    return ext.x_advance;
}

void textPath(cairo_t* cr, const std::string& text, double x, double y, double size, Weight weight,
              double anchor) {
    const double w = textWidth(cr, text, size, weight);
    // Shifts the start left by anchor times width. A width of 100 with anchor 0.5 starts at x -
    // 50, which centres the text on x.
    cairo_move_to(cr, x - w * anchor, y);
    cairo_text_path(cr, text.c_str());
}

double drawText(cairo_t* cr, const std::string& text, double x, double y, double size,
                Weight weight, Rgb color, double anchor, double alpha) {
    // Measuring first also selects the font that cairo_show_text then uses.
    const double w = textWidth(cr, text, size, weight);
    setColor(cr, color, alpha);
    cairo_move_to(cr, x - w * anchor, y);
    cairo_show_text(cr, text.c_str());
    return w;
}

// A state of zero would stay zero forever, which is why the constructor turns seed 0 into 1.
uint32_t Rng::next() {
    // xorshift32
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
}

// Keeps the top 24 bits and divides by 2^24, so the largest result is (2^24 - 1) / 2^24, just
// under 1.
double Rng::uniform() { return (next() >> 8) / double(1u << 24); }

static double latticeValue(int x, int y, uint32_t seed) {
    // Unsigned multiplication wraps, so any coordinates and seed hash without overflow concerns.
    // The low 16 bits over 65535 give a value in [0, 1] inclusive.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0;
}

// Smoothstep has zero slope at 0 and 1, so neighbouring cells join without visible creases.
static double smooth(double t) { return t * t * (3 - 2 * t); }

static double periodicValueNoise(double x, double y, int cells, uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = smooth(x - x0), fy = smooth(y - y0);
    auto at = [&](int ix, int iy) {
        // The double modulo wraps negative indices too. With cells = 4, ix = -1 gives (-1 % 4) =
        // -1, then +4 = 3, then 3 % 4 = 3.
        ix = ((ix % cells) + cells) % cells;
        iy = ((iy % cells) + cells) % cells;
        return latticeValue(ix, iy, seed);
    };
    const double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    // Bilinear blend of the four wrapped corners, using the smoothed fractions.
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

double tiledNoise(double x, double y, int period, int octaves, uint32_t seed) {
    double sum = 0, amp = 1, norm = 0;
    // Octave o has 4·2^o cells across one period. Scaling maps x = period to lattice x = cells,
    // which wraps to 0, so every octave repeats every period. For example, with period 256, x = 64
    // lands on lattice 1 in octave 0 and on lattice 2 in octave 1. Amplitudes halve each octave
    // (1, 0.5, 0.25, ...) and dividing by their sum keeps the result in [0, 1]. Each octave's seed
    // is offset by 101 so the octaves differ.
    int cells = 4;
    for (int o = 0; o < octaves; ++o) {
        const double scale = double(cells) / period;
        sum += amp * periodicValueNoise(x * scale, y * scale, cells, seed + o * 101);
        norm += amp;
        amp *= 0.5;
        cells *= 2;
    }
    return sum / norm;
}

// --- writing ---------------------------------------------------------------

void makeParentDirs(const std::string& path) {
    const std::filesystem::path p(path);
    // A bare file name has no parent, so nothing is created. create_directories throws
    // std::filesystem_error if it fails.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
}

// `data` must hold height rows of width*channels bytes. Any channel count other than 4 is written
// as RGB.
bool writePngRows(const std::string& path, int width, int height, int channels,
                  const std::vector<uint8_t>& data, const std::string& title) {
    makeParentDirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by longjmp-ing back to this setjmp. The branch then frees the structs,
    // closes the file and returns false.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Level 9 only shrinks the file; the pixels are unchanged.
    png_set_compression_level(png, 9);
    if (!title.empty()) {
        png_text text{};
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("Title");
        text.text = const_cast<char*>(title.c_str());
        png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(data.data() + size_t(y) * width * channels));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // The fclose result is returned so that a failure while flushing the last bytes is reported.
    return std::fclose(f) == 0;
}

// A 4x4 Bayer matrix that uses each threshold 0..15 exactly once.
static const double kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Rounds an 8-bit channel to the 5-bit level the game keeps and returns the
// 8-bit value that level expands to.
static uint8_t toBits16(double v, int x, int y, bool dither) {
    // Maps 0..255 onto the 32 levels. Without dither, v = 128 gives level 15.56, which rounds to
    // 16 and expands to 132. With dither, (t + 0.5)/16 is added before flooring, so 0.56 rounds up
    // only where t >= 7: that is 9 of the 16 cells, keeping the average close to 15.56.
    const double level = v * 31.0 / 255.0;
    int q = dither ? int(std::floor(level + (kBayer4[y & 3][x & 3] + 0.5) / 16.0))
                   : int(std::lround(level));
    q = std::clamp(q, 0, 31);
    // Copies the top bits into the low three so the range ends meet: 31 gives 248 | 7 = 255, and 0
    // gives 0.
    return uint8_t((q << 3) | (q >> 2));
}

static void quantise(double r, double g, double b, int x, int y, Depth depth, bool dither,
                     uint8_t out[3]) {
    const double in[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
        // Channels are clamped first. Full depth then just rounds to the nearest integer.
        const double v = std::clamp(in[i], 0.0, 255.0);
        out[i] = depth == Depth::Bits16 ? toBits16(v, x, y, dither) : uint8_t(std::lround(v));
    }
}

// Moves a colour that equals the key one step away in its green channel.
static void avoid(uint8_t px[3], const uint8_t key[3], Depth depth) {
    // Only an exact match on all three channels is changed.
    if (px[0] != key[0] || px[1] != key[1] || px[2] != key[2]) return;
    const int step = depth == Depth::Bits16 ? 8 : 1;
    int v = px[1];
    // The step goes toward mid-range, so it cannot leave 0..255. With the cyan key, green 255
    // becomes 247; for Bits16, 247 >> 3 = 30 re-expands to 240 | 7 = 247, one 5-bit level below
    // the key.
    v = key[1] >= 128 ? v - step : v + step;
    if (depth == Depth::Bits16) {
        const int q = std::clamp(v >> 3, 0, 31);
        v = (q << 3) | (q >> 2);
    }
    px[1] = uint8_t(std::clamp(v, 0, 255));
}

void finishPixel(double r, double g, double b, int x, int y, Depth depth, bool dither,
                 const uint8_t* avoidKey, uint8_t out[3]) {
    // Same order as the writers: round first, then move off the key, so the rounding cannot land
    // back on the key.
    quantise(r, g, b, x, y, depth, dither, out);
    if (avoidKey) avoid(out, avoidKey, depth);
}

bool writeKeyedPng(const std::string& path, const Canvas& c, const KeyedOptions& opt) {
    const int w = c.width(), h = c.height();
    // Both canvases are flushed so pending cairo drawing is visible to pixel().
    c.flush();
    if (opt.matte) opt.matte->flush();
    std::vector<uint8_t> out(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t p[4];
            c.pixel(x, y, p);
            uint8_t* o = &out[(size_t(y) * w + x) * 3];
            // Pixels below the threshold become the key exactly. They skip quantising and avoid(),
            // since they must stay equal to it.
            if (p[3] < opt.alphaThreshold) {
                o[0] = opt.key[0];
                o[1] = opt.key[1];
                o[2] = opt.key[2];
                continue;
            }
            double m[3] = {opt.matteColor.r * 255, opt.matteColor.g * 255, opt.matteColor.b * 255};
            if (opt.matte) {
                uint8_t mp[4];
                opt.matte->pixel(x + opt.matteX, y + opt.matteY, mp);
                // Samples outside the matte read as zero, so the backdrop there is black.
                for (int i = 0; i < 3; ++i) m[i] = mp[i] * mp[3] / 255.0;  // over black
            }
            const double a = p[3] / 255.0;
            // Blends the drawn colour over the backdrop by its alpha before rounding. For example,
            // alpha 200 gives 0.784·colour + 0.216·backdrop.
            quantise(p[0] * a + m[0] * (1 - a), p[1] * a + m[1] * (1 - a),
                     p[2] * a + m[2] * (1 - a), x, y, opt.depth, opt.dither, o);
            avoid(o, opt.key, opt.depth);
        }
    }
    return writePngRows(path, w, h, 3, out);
}

bool writeOpaquePng(const std::string& path, const Canvas& c, Depth depth, bool dither,
                    const uint8_t* avoidKey, const std::string& title) {
    const int w = c.width(), h = c.height();
    c.flush();
    std::vector<uint8_t> out(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t p[4];
            c.pixel(x, y, p);
            const double a = p[3] / 255.0;  // anything left transparent shows black
            uint8_t* o = &out[(size_t(y) * w + x) * 3];
            quantise(p[0] * a, p[1] * a, p[2] * a, x, y, depth, dither, o);
            if (avoidKey) avoid(o, avoidKey, depth);
        }
    }
    return writePngRows(path, w, h, 3, out, title);
}

// Writes straight (unpremultiplied) alpha as pixel() returns it, with no 5-bit rounding and no key
// handling.
bool writeRgbaPng(const std::string& path, const Canvas& c) {
    const int w = c.width(), h = c.height();
    c.flush();
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.pixel(x, y, &out[(size_t(y) * w + x) * 4]);
    return writePngRows(path, w, h, 4, out);
}

}  // namespace assetgen
