// Sprites of play: the lander and its flames, the explosion, the lives panel,
// the darkness veils and the enemy images.
#include <algorithm>
#include <cmath>
#include <vector>

#include "assets.h"

namespace assetgen {

namespace {

const uint8_t kBlack[3] = {0, 0, 0};

// Sprites fly over dark cave and space backdrops; their anti-aliased edges
// are blended against this before the 1-bit cut.
const Rgb kSpriteMatte = rgb8(14, 22, 40);

KeyedOptions spriteOptions() {
    KeyedOptions o;
    o.matteColor = kSpriteMatte;
    o.alphaThreshold = 110;
    return o;
}

void fillPolygon(cairo_t* cr, std::initializer_list<double> xy) {
    auto it = xy.begin();
    cairo_move_to(cr, it[0], it[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, it[i], it[i + 1]);
    cairo_close_path(cr);
}

void drawFlame(cairo_t* cr, int flame, double lengthScale) {
    const double top = 21.0;
    const double len = (flame == 1 ? 3.6 : flame == 2 ? 5.2 : 6.8) * lengthScale;
    const double tip = 21.4 + len;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, tip);
    cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.62, 0.16, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.85, 0.18, 0.08, 0.9);
    cairo_move_to(cr, 10.2, top);
    cairo_curve_to(cr, 10.0, top + len * 0.5, 12.6, tip - 1.2, 14, tip);
    cairo_curve_to(cr, 15.4, tip - 1.2, 18.0, top + len * 0.5, 17.8, top);
    cairo_close_path(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    const double inner = top + len * 0.68;
    cairo_move_to(cr, 11.8, top);
    cairo_curve_to(cr, 11.8, top + len * 0.4, 13.2, inner - 0.8, 14, inner);
    cairo_curve_to(cr, 14.8, inner - 0.8, 16.2, top + len * 0.4, 16.2, top);
    cairo_close_path(cr);
    setColor(cr, pal::yellow);
    cairo_fill(cr);

    cairo_save(cr);
    cairo_translate(cr, 14, top + 0.9);
    cairo_scale(cr, 1.6, 1.0);
    cairo_arc(cr, 0, 0, 1.0, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, rgb8(255, 250, 226));
    cairo_fill(cr);
}

}  // namespace

void drawLanderShape(cairo_t* cr, double cx, double cy, double scale, int flame,
                     double flameLength) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -14, -14);
    const Rgb outline = rgb8(10, 14, 26);

    if (flame > 0) drawFlame(cr, flame, flameLength);

    // Legs and feet.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.6);
    setColor(cr, outline);
    cairo_move_to(cr, 9, 17);
    cairo_line_to(cr, 4.6, 23.4);
    cairo_move_to(cr, 19, 17);
    cairo_line_to(cr, 23.4, 23.4);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.3);
    setColor(cr, pal::metal);
    cairo_move_to(cr, 9, 17);
    cairo_line_to(cr, 4.6, 23.4);
    cairo_move_to(cr, 19, 17);
    cairo_line_to(cr, 23.4, 23.4);
    cairo_stroke(cr);
    for (double fx : {2.3, 21.1}) {
        roundedRect(cr, fx, 22.9, 4.6, 2.0, 0.8);
        setColor(cr, outline);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke_preserve(cr);
        setColor(cr, pal::metal);
        cairo_fill(cr);
    }

    // Nozzle.
    fillPolygon(cr, {11.4, 18.6, 16.6, 18.6, 17.8, 21.9, 10.2, 21.9});
    setColor(cr, outline);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* ng = cairo_pattern_create_linear(10, 0, 18, 0);
    cairo_pattern_add_color_stop_rgb(ng, 0, 0.30, 0.34, 0.40);
    cairo_pattern_add_color_stop_rgb(ng, 0.4, 0.62, 0.66, 0.72);
    cairo_pattern_add_color_stop_rgb(ng, 1, 0.26, 0.29, 0.35);
    cairo_set_source(cr, ng);
    cairo_fill(cr);
    cairo_pattern_destroy(ng);

    // Descent stage in gold foil.
    fillPolygon(cr, {7.0, 14.2, 21.0, 14.2, 22.8, 19.2, 5.2, 19.2});
    setColor(cr, outline);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* dg = cairo_pattern_create_linear(0, 14, 0, 19.5);
    cairo_pattern_add_color_stop_rgb(dg, 0, 1.0, 0.82, 0.40);
    cairo_pattern_add_color_stop_rgb(dg, 0.55, 0.90, 0.58, 0.16);
    cairo_pattern_add_color_stop_rgb(dg, 1, 0.58, 0.32, 0.08);
    cairo_set_source(cr, dg);
    cairo_fill(cr);
    cairo_pattern_destroy(dg);
    cairo_set_line_width(cr, 0.7);
    setColor(cr, rgb8(120, 66, 20), 0.9);
    cairo_move_to(cr, 11, 14.6);
    cairo_line_to(cr, 10.4, 18.8);
    cairo_move_to(cr, 17, 14.6);
    cairo_line_to(cr, 17.6, 18.8);
    cairo_stroke(cr);

    // Antenna.
    cairo_set_line_width(cr, 0.9);
    setColor(cr, pal::metal);
    cairo_move_to(cr, 17.5, 4.5);
    cairo_line_to(cr, 19.6, 1.6);
    cairo_stroke(cr);
    cairo_arc(cr, 19.7, 1.5, 0.9, 0, 2 * M_PI);
    setColor(cr, pal::orange);
    cairo_fill(cr);

    // Cabin.
    cairo_arc(cr, 14, 9.3, 6.2, 0, 2 * M_PI);
    setColor(cr, outline);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* cg = cairo_pattern_create_radial(12, 7, 0.5, 14, 9.3, 6.6);
    cairo_pattern_add_color_stop_rgb(cg, 0, 0.96, 0.97, 1.0);
    cairo_pattern_add_color_stop_rgb(cg, 0.6, 0.70, 0.75, 0.82);
    cairo_pattern_add_color_stop_rgb(cg, 1, 0.40, 0.45, 0.54);
    cairo_set_source(cr, cg);
    cairo_fill(cr);
    cairo_pattern_destroy(cg);

    // Window.
    cairo_arc(cr, 14, 8.8, 2.9, 0, 2 * M_PI);
    cairo_pattern_t* wg = cairo_pattern_create_radial(13, 7.8, 0.3, 14, 8.8, 3.0);
    cairo_pattern_add_color_stop_rgb(wg, 0, 0.62, 0.86, 0.96);
    cairo_pattern_add_color_stop_rgb(wg, 1, 0.10, 0.30, 0.52);
    cairo_set_source(cr, wg);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(wg);
    setColor(cr, outline);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    cairo_arc(cr, 13.0, 7.8, 0.9, 0, 2 * M_PI);
    setColor(cr, rgb8(240, 250, 255), 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
}

namespace {

// The hull is drawn 18% larger than its design size so that feet, legs and
// cabin reach the edges of the 28x28 picture, which is the size of the
// lander's collision box: a crash never happens where nothing is drawn. The
// flame is shortened to stay inside the picture below the nozzle.
void writeLanders(Output& out) {
    const char* names[4] = {"data/sprites/lander.png", "data/sprites/lander1.png",
                            "data/sprites/lander2.png", "data/sprites/lander3.png"};
    for (int flame = 0; flame < 4; ++flame) {
        Canvas c(28, 28);
        drawLanderShape(c.cr(), 14, 14, 1.18, flame, 0.62);
        out.note(names[flame], KeyKind::Cyan,
                 writeKeyedPng(out.full(names[flame]), c, spriteOptions()));
    }
}

// 16 frames of 64x64 in a 4x4 grid: a flash, an expanding fireball with
// sparks, then smoke and embers that fade out. Black is the key.
void writeExplosion(Output& out) {
    Canvas c(256, 256);
    cairo_t* cr = c.cr();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    Rng rng(1234);
    struct Spark {
        double angle, speed, size;
    };
    std::vector<Spark> sparks;
    for (int i = 0; i < 18; ++i)
        sparks.push_back({rng.range(0, 2 * M_PI), rng.range(0.6, 1.0), rng.range(0.8, 1.6)});
    struct Puff {
        double angle, dist, size;
    };
    std::vector<Puff> puffs;
    for (int i = 0; i < 7; ++i)
        puffs.push_back({rng.range(0, 2 * M_PI), rng.range(0.15, 0.45), rng.range(0.45, 0.7)});

    for (int f = 0; f < 16; ++f) {
        const double ox = (f % 4) * 64, oy = (f / 4) * 64;
        const double t = f / 15.0;
        const double grow = 1 - std::pow(1 - t, 2.4);
        const double radius = 8 + 22 * grow;
        const double heat = f < 3 ? 1.0 : std::exp(-(f - 3) / 4.0);  // 1 .. 0.05
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, 64, 64);
        cairo_clip(cr);
        cairo_translate(cr, ox + 32, oy + 32);
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);

        // The fireball: a few lumps so it does not look like a disc. It
        // cools from white-yellow to red as it grows.
        const Rgb hot = rgb8(255, 248, 210), warm = rgb8(255, 150, 40), cool = rgb8(200, 40, 12);
        const Rgb core = mix(rgb8(255, 110, 30), hot, heat);
        const Rgb mid = mix(cool, warm, heat);
        const double bright = 0.55 + 0.45 * heat;
        for (int k = 0; k < 5; ++k) {
            const double a = puffs[k].angle;
            const double d = k == 0 ? 0 : radius * 0.32;
            const double px = std::cos(a) * d, py = std::sin(a) * d;
            const double pr = radius * (k == 0 ? 0.95 : 0.6);
            cairo_pattern_t* g = cairo_pattern_create_radial(px, py, 0, px, py, pr);
            cairo_pattern_add_color_stop_rgba(g, 0, core.r * bright, core.g * bright,
                                              core.b * bright, 1.0);
            cairo_pattern_add_color_stop_rgba(g, 0.45, mid.r * bright, mid.g * bright,
                                              mid.b * bright, 0.9);
            cairo_pattern_add_color_stop_rgba(g, 0.8, mid.r * bright * 0.6, mid.g * bright * 0.6,
                                              mid.b * bright * 0.6, 0.5);
            cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
            cairo_set_source(cr, g);
            cairo_arc(cr, px, py, pr, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }

        // Sparks flying out, with short trails.
        if (f >= 1) {
            for (const Spark& s : sparks) {
                const double d = 5 + 27 * s.speed * std::pow(t, 0.7);
                const double fade = std::max(0.0, 1.0 - t * 1.05);
                if (fade <= 0) continue;
                const double sx = std::cos(s.angle) * d, sy = std::sin(s.angle) * d + 6 * t * t;
                const double tx = std::cos(s.angle) * (d - 4), ty = std::sin(s.angle) * (d - 4);
                cairo_set_line_width(cr, s.size);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_source_rgba(cr, 1.0, 0.75, 0.3, fade * 0.8);
                cairo_move_to(cr, tx, ty);
                cairo_line_to(cr, sx, sy);
                cairo_stroke(cr);
                cairo_set_source_rgba(cr, 1.0, 0.95, 0.7, fade);
                cairo_arc(cr, sx, sy, s.size * 0.6, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        }
        // The first frames are a white flash.
        if (f < 3) {
            const double fr = 6 + 5 * f;
            cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, fr);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1.0 - f * 0.3);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 0.8, 0);
            cairo_set_source(cr, g);
            cairo_arc(cr, 0, 0, fr, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
        cairo_restore(cr);
    }

    // Late frames dissolve into ragged smoke; anything nearly black becomes
    // the key so the strip has no dark halo.
    c.flush();
    std::vector<uint8_t> rows(256 * 256 * 3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t p[4];
            c.pixel(x, y, p);
            uint8_t* o = &rows[(size_t(y) * 256 + x) * 3];
            const int f = (y / 64) * 4 + x / 64;
            const double dissolve = f < 9 ? 0.0 : (f - 8) / 7.0 * 0.8;
            const bool eaten =
                tiledNoise((x % 64) * 2.0, (y % 64) * 2.0, 64, 3, 500 + f) < dissolve;
            if (eaten || std::max({p[0], p[1], p[2]}) < 22) {
                o[0] = o[1] = o[2] = 0;
                continue;
            }
            finishPixel(p[0], p[1], p[2], x, y, Depth::Bits16, false, kBlack, o);
        }
    const char* rel = "data/sprites/explosion.png";
    out.note(rel, KeyKind::Black, writePngRows(out.full(rel), 256, 256, 3, rows));
}

// The lives panel: the flight display fills boxes at x 9..20, 28..39, 48..59,
// 67..78, 87..99 and y 5..14 of this image; each box gets a dark well with a
// one-pixel frame just outside it.
void writeLifeBar(Output& out) {
    Canvas c(104, 20);
    cairo_t* cr = c.cr();
    roundedRect(cr, 0.5, 0.5, 103, 19, 5);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 20);
    cairo_pattern_add_color_stop_rgb(g, 0, pal::navyLight.r, pal::navyLight.g, pal::navyLight.b);
    cairo_pattern_add_color_stop_rgb(g, 1, pal::navy.r, pal::navy.g, pal::navy.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, pal::teal);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    const int boxes[5][2] = {{9, 21}, {28, 40}, {48, 60}, {67, 79}, {87, 100}};
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const auto& b : boxes) {
        cairo_rectangle(cr, b[0], 5, b[1] - b[0], 10);
        setColor(cr, rgb8(8, 12, 22));
        cairo_fill(cr);
        cairo_rectangle(cr, b[0] - 0.5, 4.5, b[1] - b[0] + 1, 11);
        setColor(cr, pal::tealLight);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    KeyedOptions o;
    o.matteColor = rgb8(10, 14, 24);  // the translucent black top bar
    o.alphaThreshold = 90;
    const char* rel = "data/sprites/healthBar.png";
    out.note(rel, KeyKind::Cyan, writeKeyedPng(out.full(rel), c, o));
}

// The veil of dark levels. The play frame darkens x 80..429 with a black
// rectangle whose alpha the thrust flame keeps changing, then draws this
// picture over the whole screen. Outside the rectangle the picture is opaque
// black, and inside it fades from opaque at the rectangle's edges to clear,
// so both sides of each edge are black at any darkness: no seam. Over that
// lies a soft elliptical pool of light around the place the lander keeps to
// while the view scrolls (x 220..230, y 150..165), clear in the middle and
// darkening smoothly towards the rectangle's corners.
constexpr int kVeilLeft = 80, kVeilRight = 430;       // the play frame's rectangle, right exclusive
constexpr double kFeather = 40;                       // pixels from opaque to clear at each edge
constexpr double kPoolX = 228, kPoolY = 150;          // the pool's centre
constexpr double kPoolHalfX = 250, kPoolHalfY = 180;  // half axes of the ellipse where it ends
constexpr double kPoolClear = 0.45;  // the clear middle, as a fraction of the half axes
constexpr double kPoolRim = 0.5;     // the veil's alpha past the pool

double smoothStep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double caveVeilAlpha(int x, int y) {
    if (x < kVeilLeft || x >= kVeilRight) return 1.0;
    // Distance in from the nearer edge, so the first and last columns inside
    // are opaque as well.
    const double in = std::min(x - kVeilLeft, kVeilRight - 1 - x);
    const double edge = 1.0 - smoothStep(in / kFeather);
    const double r = std::hypot((x + 0.5 - kPoolX) / kPoolHalfX, (y + 0.5 - kPoolY) / kPoolHalfY);
    const double pool = kPoolRim * smoothStep((r - kPoolClear) / (1 - kPoolClear));
    return 1.0 - (1.0 - edge) * (1.0 - pool);
}

void writeCaveImage(Output& out) {
    const int w = 480, h = 272;
    std::vector<uint8_t> rows(size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[(size_t(y) * w + x) * 4 + 3] = uint8_t(std::lround(caveVeilAlpha(x, y) * 255));
    const char* rel = "data/sprites/cave_img.png";
    out.note(rel, KeyKind::Alpha, writePngRows(out.full(rel), w, h, 4, rows));
}

// --- enemies -----------------------------------------------------------------

void writeSpikeMine(Output& out, const char* rel) {
    Canvas c(28, 28);
    cairo_t* cr = c.cr();
    cairo_translate(cr, 14, 14);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const double ca = std::cos(a), sa = std::sin(a);
        cairo_move_to(cr, ca * 13.2, sa * 13.2);
        cairo_line_to(cr, ca * 6 - sa * 2.6, sa * 6 + ca * 2.6);
        cairo_line_to(cr, ca * 6 + sa * 2.6, sa * 6 - ca * 2.6);
        cairo_close_path(cr);
    }
    setColor(cr, rgb8(10, 14, 26));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::metal);
    cairo_fill(cr);
    cairo_arc(cr, 0, 0, 7.6, 0, 2 * M_PI);
    setColor(cr, rgb8(10, 14, 26));
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(-2.5, -2.5, 0.5, 0, 0, 8);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.55, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.78, 0.14, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.36, 0.04, 0.06);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, 0, 0, 2.2, 0, 2 * M_PI);
    setColor(cr, pal::yellow);
    cairo_fill(cr);
    out.note(rel, KeyKind::Cyan, writeKeyedPng(out.full(rel), c, spriteOptions()));
}

void writeRock(Output& out, const char* rel) {
    Canvas c(28, 28);
    cairo_t* cr = c.cr();
    cairo_translate(cr, 14, 14);
    Rng rng(77);
    const int points = 14;
    for (int i = 0; i < points; ++i) {
        const double a = i * 2 * M_PI / points;
        const double r = (i % 2 == 0 ? 13.0 : 8.5) + rng.range(-1.0, 0.6);
        if (i == 0)
            cairo_move_to(cr, std::cos(a) * r, std::sin(a) * r);
        else
            cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
    }
    cairo_close_path(cr);
    setColor(cr, rgb8(10, 14, 26));
    cairo_set_line_width(cr, 1.3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(-3, -4, 1, 0, 0, 14);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.82, 0.70, 0.56);
    cairo_pattern_add_color_stop_rgb(g, 0.55, 0.52, 0.40, 0.30);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.26, 0.19, 0.15);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Cracks and a glowing core make the spin visible.
    setColor(cr, rgb8(40, 28, 22));
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, -6, -2);
    cairo_line_to(cr, -1, 1);
    cairo_line_to(cr, 3, -5);
    cairo_move_to(cr, -1, 1);
    cairo_line_to(cr, 2, 7);
    cairo_stroke(cr);
    cairo_arc(cr, 3.5, 3.0, 2.0, 0, 2 * M_PI);
    setColor(cr, pal::orange);
    cairo_fill(cr);
    out.note(rel, KeyKind::Cyan, writeKeyedPng(out.full(rel), c, spriteOptions()));
}

void writeStar(Output& out, const char* rel) {
    Canvas c(28, 28);
    cairo_t* cr = c.cr();
    cairo_translate(cr, 14, 14);
    const int points = 5;
    for (int i = 0; i < points * 2; ++i) {
        const double a = -M_PI / 2 + i * M_PI / points;
        const double r = i % 2 == 0 ? 13.3 : 5.6;
        if (i == 0)
            cairo_move_to(cr, std::cos(a) * r, std::sin(a) * r);
        else
            cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
    }
    cairo_close_path(cr);
    setColor(cr, rgb8(10, 14, 26));
    cairo_set_line_width(cr, 1.3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 1, 0, 0, 13);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.96, 0.70);
    cairo_pattern_add_color_stop_rgb(g, 0.45, 1.0, 0.74, 0.20);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.86, 0.30, 0.10);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, 0, 0, 2.6, 0, 2 * M_PI);
    setColor(cr, pal::red);
    cairo_fill(cr);
    out.note(rel, KeyKind::Cyan, writeKeyedPng(out.full(rel), c, spriteOptions()));
}

}  // namespace

void writeSpriteArt(Output& out) {
    writeLanders(out);
    writeExplosion(out);
    writeLifeBar(out);
    writeCaveImage(out);
    writeSpikeMine(out, "data/sprites/enemies/spike.png");
    writeRock(out, "data/sprites/enemies/e_rock.png");
    writeStar(out, "data/sprites/enemies/e_star.png");
}

}  // namespace assetgen
