// Drawing helpers shared by every picture of the generator: a cairo canvas,
// text in DejaVu Sans, periodic noise, and the PNG writers that turn a
// drawing into the exact files the game loads (key colours, 16-bit
// quantisation, real alpha).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
    double r, g, b;  // 0..1
};

Rgb rgb8(int r, int g, int b);
Rgb mix(Rgb a, Rgb b, double t);

// An ARGB32 cairo surface with its context; starts fully transparent.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return w_; }
    int height() const { return h_; }

    // Finishes pending drawing; call before reading or setting pixels.
    void flush() const { cairo_surface_flush(surface_); }
    // Sets one pixel directly (colour and alpha 0..1), bypassing cairo's
    // drawing; for textures computed pixel by pixel.
    void putPixel(int x, int y, Rgb c, double alpha = 1.0);
    // Unpremultiplied pixel (r, g, b, a 0..255); 0 outside the canvas.
    void pixel(int x, int y, uint8_t out[4]) const;

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

enum class Weight { Normal, Bold };
// Text in DejaVu Sans. `anchor` 0 = left edge at x, 0.5 = centred, 1 = right.
// y is the baseline. Returns the advance width.
double drawText(cairo_t* cr, const std::string& text, double x, double y, double size,
                Weight weight, Rgb color, double anchor = 0.0, double alpha = 1.0);
double textWidth(cairo_t* cr, const std::string& text, double size, Weight weight);
// Adds the text outline to the current path (for outlines and gradients).
void textPath(cairo_t* cr, const std::string& text, double x, double y, double size, Weight weight,
              double anchor = 0.0);

// Small deterministic random source, so every run writes identical files.
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed ? seed : 1) {}
    uint32_t next();
    double uniform();  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    uint32_t s_;
};

// Smooth value noise in [0, 1] that repeats every `period` units on both axes
// (fractal sum of octaves); used for rock that tiles without seams.
double tiledNoise(double x, double y, int period, int octaves, uint32_t seed);

// --- writing ---------------------------------------------------------------

enum class Depth {
    Full,    // loaded as 32-bit: colours kept as drawn
    Bits16,  // loaded as 5-5-5-1: colours rounded to 5 bits here, so the
             // file shows exactly what the game will show
};

struct KeyedOptions {
    uint8_t key[3] = {0, 255, 255};
    Depth depth = Depth::Bits16;
    bool dither = false;       // ordered dither when rounding (smooth gradients)
    int alphaThreshold = 100;  // drawn alpha below this becomes the key
    // Anti-aliased edges are blended over this backdrop before the 1-bit cut,
    // so they match what the picture is shown on. When `matte` is set it is
    // sampled at (x + matteX, y + matteY); otherwise `matteColor` is used.
    const Canvas* matte = nullptr;
    int matteX = 0, matteY = 0;
    Rgb matteColor{0, 0, 0};
};

// RGB PNG (no alpha channel) with transparent areas painted in the key
// colour; no opaque pixel ever equals the key.
bool writeKeyedPng(const std::string& path, const Canvas& c, const KeyedOptions& opt);
// RGB PNG of an opaque picture (alpha ignored). With `avoidKey` set, pixels
// that would equal the key are nudged so nothing turns transparent.
// A non-empty `title` is stored as the file's "Title" text chunk.
bool writeOpaquePng(const std::string& path, const Canvas& c, Depth depth, bool dither,
                    const uint8_t* avoidKey, const std::string& title = "");
// RGBA PNG with the drawn alpha.
bool writeRgbaPng(const std::string& path, const Canvas& c);

// Rounds one colour (0..255 channels) as the given depth keeps it, and moves
// it off `avoidKey` (when not null) so it cannot turn transparent.
void finishPixel(double r, double g, double b, int x, int y, Depth depth, bool dither,
                 const uint8_t* avoidKey, uint8_t out[3]);

// Low-level writer: rows of width*channels bytes.
bool writePngRows(const std::string& path, int width, int height, int channels,
                  const std::vector<uint8_t>& data, const std::string& title = "");

// Creates every folder on the way to `path`'s parent.
void makeParentDirs(const std::string& path);

}  // namespace assetgen
