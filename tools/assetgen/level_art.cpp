// Level pictures: the cave and moon tile strips and backdrops (the other
// themes are in theme_art.cpp).
// A strip holds eight 32x32 frames in a row, chosen by cell code: 0 empty,
// 1 wall, 2/3 fuel platform left/right, 4/5 exit locked/open, 6 extra life,
// 7 key.
#include <algorithm>
#include <cmath>
#include <functional>

#include "assets.h"

namespace assetgen {

namespace {

// Colour key passed to writeOpaquePng for both backdrops; each of those files is also noted as
// KeyKind::Cyan.
const uint8_t kCyan[3] = {0, 255, 255};
// Matte colour handed to writeKeyedPng through KeyedOptions when the tile strips are saved.
const Rgb kTileMatte = rgb8(14, 24, 42);

// Look of one rock kind: `dark` and `light` are the ends of the shading ramp, `seed` picks the
// noise pattern, and `craters` adds two drawn craters over the pixels. t_cave uses seed 17 with no
// craters; t_moon uses seed 29 with craters.
struct RockStyle {
    Rgb dark, light;
    uint32_t seed;
    bool craters;
};

// Seamless rock: periodic noise, embossed so it reads as relief.
void drawWall(Canvas& c, int ox, const RockStyle& st) {
    c.flush();
    // Fills frame pixels at ox..ox+31 one by one. The noise period is 32, the tile width, so the
    // left and right edges (and the top and bottom) match when frames are laid side by side.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double n = tiledNoise(x, y, 32, 4, st.seed);
            // A second sample 1.5 px down and right. Where the rock brightens toward the top left,
            // n - nd is positive and the pixel is lifted, which gives the embossed relief.
            const double nd = tiledNoise(x + 1.5, y + 1.5, 32, 4, st.seed);
            const double fine = tiledNoise(x, y, 32, 2, st.seed + 7) * 0.5 +
                                tiledNoise(x * 1.0, y * 1.0, 32, 5, st.seed + 9) * 0.5;
            // Worked case: n = 0.6 and nd = 0.5 give 0.25 + 0.45 + 0.22 = 0.92 before the fine
            // grain and strata are added.
            double v = 0.25 + 0.75 * n;
            v += (n - nd) * 2.2;  // light from the top left
            v += (fine - 0.5) * 0.25;
            // Horizontal banding of at most ±0.06. Adding n to y makes the bands wobble with the
            // rock instead of running dead straight.
            const double strata = 0.06 * std::sin((y + n * 9) * 0.9);
            // The clamp allows up to 1.15. The ramp itself saturates at `light`, and any excess
            // blends toward ice: v = 1.1 mixes 20% ice into the light colour.
            v = std::clamp(v + strata, 0.0, 1.15);
            Rgb col = mix(st.dark, st.light, std::min(1.0, v));
            if (v > 1.0) col = mix(col, pal::ice, (v - 1.0) * 2);
            c.putPixel(ox + x, y, col);
        }
    }
    // Craters are drawn with cairo after the pixel loop, so they sit on top of the rock.
    if (st.craters) {
        cairo_t* cr = c.cr();
        // Two elliptical craters in frame coordinates, offset by ox. Their centres fall inside the
        // frame with margin, so they never cross a tile edge.
        const double cx[2] = {10.5, 22.5}, cy[2] = {11.5, 23.0}, r[2] = {4.5, 3.0};
        for (int i = 0; i < 2; ++i) {
            cairo_save(cr);
            cairo_translate(cr, ox + cx[i], cy[i]);
            cairo_scale(cr, 1.0, 0.8);
            cairo_arc(cr, 0, 0, r[i], 0, 2 * M_PI);
            // The CTM is restored before filling and stroking. The path keeps its squashed shape,
            // but the 1 px rim is not squashed with it.
            cairo_restore(cr);
            setColor(cr, st.dark, 0.85);
            cairo_fill(cr);
            cairo_save(cr);
            cairo_translate(cr, ox + cx[i], cy[i]);
            cairo_scale(cr, 1.0, 0.8);
            // Angles 0.2π–0.9π run along the lower part of the ellipse (y points down). Only that
            // rim is stroked in the light colour, as a lit inner wall.
            cairo_arc(cr, 0, 0, r[i], 0.2 * M_PI, 0.9 * M_PI);
            cairo_restore(cr);
            setColor(cr, st.light, 0.9);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
        }
    }
}

// Both platform halves are drawn as one 64-pixel pad, then split in two
// frames; the landing surface is the top of the cell. A ceiling pad, for
// levels whose gravity pulls up, is the same pad mirrored top to bottom (deck
// at the bottom of the cell, legs up into the rock) with its sign still
// reading the right way up.
void drawPlatform(cairo_t* cr, double ox, bool ceiling) {
    cairo_save(cr);
    // For a ceiling pad, y maps to 32 − y. The deck at y 0–8 ends up at 24–32, and the base at y
    // 28–32 moves to the top of the cell.
    cairo_translate(cr, ox, ceiling ? 32 : 0);
    if (ceiling) cairo_scale(cr, 1, -1);
    const Rgb outline = rgb8(10, 14, 26);
    // Legs and base.
    for (double lx : {3.0, 56.0}) {
        // Two legs, 5 px wide, at x 3 and 56 of the 64 px pad, reaching from under the deck (y 9)
        // to the base.
        cairo_rectangle(cr, lx, 9, 5, 20);
        setColor(cr, pal::metalDark);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, 28, 64, 4);
    setColor(cr, rgb8(52, 60, 76));
    cairo_fill(cr);
    // Fuel tank with its sign.
    roundedRect(cr, 10.5, 13.5, 43, 13, 4);
    setColor(cr, outline);
    cairo_set_line_width(cr, 1);
    // The outline is stroked first and the gradient fill then covers its inner half, which leaves
    // a thin dark edge.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* tg = cairo_pattern_create_linear(0, 13, 0, 27);
    cairo_pattern_add_color_stop_rgb(tg, 0, 0.30, 0.36, 0.44);
    cairo_pattern_add_color_stop_rgb(tg, 1, 0.14, 0.17, 0.24);
    cairo_set_source(cr, tg);
    cairo_fill(cr);
    cairo_pattern_destroy(tg);
    // Text drawn under the flip would come out mirrored. For the ceiling pad the sign is drawn
    // after the restore instead.
    if (!ceiling) drawText(cr, "FUEL", 32, 24, 9.5, Weight::Bold, pal::green, 0.5);
    // Deck.
    roundedRect(cr, 0.5, 0.5, 63, 7.5, 2);
    cairo_pattern_t* dg = cairo_pattern_create_linear(0, 0, 0, 8);
    cairo_pattern_add_color_stop_rgb(dg, 0, 0.90, 0.93, 0.97);
    cairo_pattern_add_color_stop_rgb(dg, 0.3, 0.66, 0.71, 0.78);
    cairo_pattern_add_color_stop_rgb(dg, 1, 0.38, 0.43, 0.50);
    cairo_set_source(cr, dg);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(dg);
    setColor(cr, outline);
    cairo_stroke(cr);
    // Hazard stripes under the deck.
    cairo_save(cr);
    // The stripes are clipped to a 60×4 band. The loop starts at −4 so the slanted first stripe
    // reaches the band's left edge; anything past the band is cut by the clip.
    cairo_rectangle(cr, 2, 8, 60, 4);
    cairo_clip(cr);
    setColor(cr, rgb8(24, 24, 28));
    cairo_paint(cr);
    for (double sx = -4; sx < 64; sx += 6) {
        cairo_move_to(cr, sx, 12);
        cairo_line_to(cr, sx + 3, 12);
        cairo_line_to(cr, sx + 7, 8);
        cairo_line_to(cr, sx + 4, 8);
        cairo_close_path(cr);
    }
    setColor(cr, pal::yellow);
    cairo_fill(cr);
    cairo_restore(cr);
    // Landing lights at both ends.
    for (double lx : {4.5, 59.5}) {
        cairo_arc(cr, lx, 3.8, 1.7, 0, 2 * M_PI);
        setColor(cr, pal::green);
        cairo_fill(cr);
    }
    // Restored before the ceiling sign, so that text is laid out in unflipped strip coordinates.
    cairo_restore(cr);
    if (ceiling) {
        // The tank's middle moves from y 20 to 12; the baseline follows it.
        drawText(cr, "FUEL", ox + 32, 16, 9.5, Weight::Bold, pal::green, 0.5);
    }
}

void drawExit(cairo_t* cr, double ox, bool open) {
    cairo_save(cr);
    cairo_translate(cr, ox, 0);
    const Rgb outline = rgb8(10, 14, 26);
    // Builds an arch path from a flat bottom at y 30. With inset 0 it has sides at x 4 and 28 and
    // a semicircle of radius 12 topping out at y 3. With inset 3 it has sides at 7 and 25, radius
    // 9, and a top at y 6.
    auto arch = [&](double inset) {
        const double x0 = 4 + inset, x1 = 28 - inset, top = 3 + inset, bottom = 30;
        const double r = (x1 - x0) / 2;
        cairo_move_to(cr, x0, bottom);
        cairo_line_to(cr, x0, top + r);
        cairo_arc(cr, x0 + r, top + r, r, M_PI, 2 * M_PI);
        cairo_line_to(cr, x1, bottom);
        cairo_close_path(cr);
    };
    // The outer arch is stroked and then filled with the horizontal metal gradient. The inner arch
    // path built next is left current for whichever branch fills the doorway.
    arch(0);
    setColor(cr, outline);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* fg = cairo_pattern_create_linear(4, 0, 28, 0);
    cairo_pattern_add_color_stop_rgb(fg, 0, 0.40, 0.45, 0.54);
    cairo_pattern_add_color_stop_rgb(fg, 0.35, 0.84, 0.88, 0.94);
    cairo_pattern_add_color_stop_rgb(fg, 1, 0.30, 0.34, 0.42);
    cairo_set_source(cr, fg);
    cairo_fill(cr);
    cairo_pattern_destroy(fg);
    arch(3);
    if (open) {
        cairo_pattern_t* g = cairo_pattern_create_radial(16, 18, 1, 16, 18, 13);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.96, 1.0, 0.92);
        cairo_pattern_add_color_stop_rgb(g, 0.35, 0.48, 0.94, 0.58);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.08, 0.46, 0.40);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // Swirl rings.
        cairo_set_line_width(cr, 1.0);
        for (int i = 0; i < 3; ++i) {
            // Three ring arcs with radii 4, 7 and 10. Each spans 3.6 rad, and each ring's start is
            // turned a further 1.3 rad, so the gaps do not line up.
            cairo_arc(cr, 16, 18, 4 + i * 3, i * 1.3, i * 1.3 + 3.6);
            setColor(cr, pal::ice, 0.7);
            cairo_stroke(cr);
        }
    } else {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, 30);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.34, 0.08, 0.10);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.16, 0.03, 0.06);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // Bars and a lit lock.
        for (int i = 0; i < 3; ++i) {
            // Three bars at y 12.5, 18 and 23.5 across the locked doorway.
            cairo_rectangle(cr, 7, 12.5 + i * 5.5, 18, 2);
            setColor(cr, pal::metal);
            cairo_fill(cr);
        }
        cairo_arc(cr, 16, 8.5, 2.2, 0, 2 * M_PI);
        setColor(cr, pal::red);
        cairo_fill(cr);
        roundedRect(cr, 12.5, 18.5, 7, 6, 1);
        setColor(cr, pal::yellow);
        cairo_fill(cr);
        // The shackle is the upper half-circle standing on the lock body's top edge.
        cairo_arc(cr, 16, 18.5, 2.2, M_PI, 2 * M_PI);
        setColor(cr, pal::yellow);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // The sill is drawn last over both variants, so the arch bottoms at y 30 rest on it.
    cairo_rectangle(cr, 1, 29, 30, 3);
    setColor(cr, pal::metalDark);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawExtraLife(cairo_t* cr, double ox) {
    cairo_save(cr);
    cairo_translate(cr, ox, 0);
    cairo_arc(cr, 16, 16, 12.5, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(16, 16, 4, 16, 16, 13);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.10, 0.26, 0.24);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.04, 0.12, 0.16);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, pal::green);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A small lander scaled to fit inside the 12.5-radius disc.
    drawLanderShape(cr, 16, 16.5, 0.68, 0);
    // "+1" badge.
    cairo_arc(cr, 25.5, 6.5, 5, 0, 2 * M_PI);
    setColor(cr, pal::yellow);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.6);
    setColor(cr, rgb8(90, 40, 0));
    cairo_move_to(cr, 22.8, 6.5);
    cairo_line_to(cr, 28.2, 6.5);
    cairo_move_to(cr, 25.5, 3.8);
    cairo_line_to(cr, 25.5, 9.2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawKey(cairo_t* cr, double ox) {
    cairo_save(cr);
    // The key is drawn about the frame centre and turned 45°, so it lies diagonally.
    cairo_translate(cr, ox + 16, 16);
    cairo_rotate(cr, M_PI / 4);
    const Rgb outline = rgb8(40, 22, 0);
    // Shaft and teeth, then the bow.
    cairo_rectangle(cr, -1.8, -3, 3.6, 17);
    cairo_rectangle(cr, 1.8, 8.5, 4.5, 2.6);
    cairo_rectangle(cr, 1.8, 12.2, 3.2, 2.4);
    // New sub-paths keep the bow circles separate from the shaft rectangles. The inner circle runs
    // the opposite way, so under the default winding fill it stays a hole.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -7.5, 6.2, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, -7.5, 2.6, 2 * M_PI, 0);
    setColor(cr, outline);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(-6, -12, 6, 14);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.95, 0.62);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 1.0, 0.76, 0.20);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.70, 0.44, 0.06);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Restored before the sparkle, so the sparkle is not rotated with the key.
    cairo_restore(cr);
    // Sparkle.
    cairo_save(cr);
    // A four-pointed sparkle in the frame's top right, at (25, 7) within the cell.
    cairo_translate(cr, ox + 25, 7);
    setColor(cr, rgb8(255, 255, 236));
    cairo_move_to(cr, 0, -4);
    cairo_line_to(cr, 0.9, -0.9);
    cairo_line_to(cr, 4, 0);
    cairo_line_to(cr, 0.9, 0.9);
    cairo_line_to(cr, 0, 4);
    cairo_line_to(cr, -0.9, 0.9);
    cairo_line_to(cr, -4, 0);
    cairo_line_to(cr, -0.9, -0.9);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void writeTileStrip(Output& out, const char* rel, const std::function<void(Canvas&, int)>& wall,
                    bool ceiling) {
    // Eight 32 px frames in a row: wall at 32, platform halves at 64 and 96 (one 64 px drawing),
    // exits locked at 128 and open at 160, extra life at 192, key at 224. Frame 0 is never drawn
    // on.
    Canvas c(256, 32);
    // Frame 0 stays empty: it becomes all key colour so the backdrop shows.
    wall(c, 32);
    drawPlatform(c.cr(), 64, ceiling);
    drawExit(c.cr(), 128, false);
    drawExit(c.cr(), 160, true);
    drawExtraLife(c.cr(), 192);
    drawKey(c.cr(), 224);
    KeyedOptions o;
    o.matteColor = kTileMatte;
    o.alphaThreshold = 110;
    // The result of writeKeyedPng is passed to out.note together with the file path and
    // KeyKind::Cyan.
    out.note(rel, KeyKind::Cyan, writeKeyedPng(out.full(rel), c, o));
}

}  // namespace

// Has external linkage, outside the anonymous namespace. Each call writes two strips with the same
// wall: name.png with a floor pad and name_ceiling.png with a ceiling pad.
void writeTileStrips(Output& out, const std::string& name,
                     const std::function<void(Canvas&, int)>& wall) {
    // The paths live in locals because only their c_str() pointers are passed down.
    const std::string floor = "data/tiles/" + name + ".png";
    const std::string ceiling = "data/tiles/" + name + "_ceiling.png";
    writeTileStrip(out, floor.c_str(), wall, false);
    writeTileStrip(out, ceiling.c_str(), wall, true);
}

namespace {

void writeTiles(Output& out, const std::string& name, const RockStyle& rock) {
    // The lambda captures `rock` by reference. That holds because writeTileStrips calls it before
    // writeTiles returns.
    writeTileStrips(out, name, [&](Canvas& c, int ox) { drawWall(c, ox, rock); });
}

// Draws one jagged rock band along y = base. With dir 1 the teeth hang down from above; with dir
// −1 they rise from below. The path starts 40 px behind the base on the rock side and runs from x
// −10 to 490, so the band covers the whole 480 px width.
void drawStalactites(cairo_t* cr, double base, double dir, double minLen, double maxLen, Rgb color,
                     uint32_t seed) {
    Rng rng(seed);
    cairo_move_to(cr, -10, base - dir * 40);
    double x = -10;
    while (x < 490) {
        // Each tooth is 18–46 px wide and minLen..maxLen long, with its tip jittered ±5 px around
        // its middle. The fixed seed gives the same outline on every run.
        const double w = rng.range(18, 46);
        const double len = rng.range(minLen, maxLen);
        cairo_line_to(cr, x, base);
        // Example: base 22 with dir 1 and len 50 puts a tip at y 72, while the band's back edge is
        // at y −18.
        cairo_line_to(cr, x + w * 0.5 + rng.range(-5, 5), base + dir * len);
        x += w;
        cairo_line_to(cr, x, base);
    }
    cairo_line_to(cr, 490, base - dir * 40);
    cairo_close_path(cr);
    setColor(cr, color);
    cairo_fill(cr);
}

void writeCaveBackdrop(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 272);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.03, 0.05, 0.10);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.06, 0.12, 0.19);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.03, 0.05, 0.09);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Soft glow in the middle distance.
    cairo_pattern_t* glow = cairo_pattern_create_radial(300, 150, 10, 300, 150, 220);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.16, 0.40, 0.46, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.16, 0.40, 0.46, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // Two layers of rock formations: far (lighter, hazy) and near (darker).
    drawStalactites(cr, 22, 1, 20, 70, rgb8(22, 44, 60), 5);
    drawStalactites(cr, 250, -1, 20, 80, rgb8(22, 44, 60), 6);
    drawStalactites(cr, 4, 1, 14, 46, rgb8(10, 20, 32), 8);
    drawStalactites(cr, 268, -1, 14, 50, rgb8(10, 20, 32), 9);
    // Glowing crystals among the near rocks.
    Rng rng(11);
    for (int i = 0; i < 9; ++i) {
        // Crystals sit in y 236–262, inside the near floor band whose base is y 268.
        const double x = rng.range(20, 460), y = rng.range(236, 262);
        cairo_pattern_t* cg = cairo_pattern_create_radial(x, y, 0, x, y, 14);
        cairo_pattern_add_color_stop_rgba(cg, 0, 0.30, 0.80, 0.80, 0.45);
        cairo_pattern_add_color_stop_rgba(cg, 1, 0.30, 0.80, 0.80, 0);
        cairo_set_source(cr, cg);
        cairo_arc(cr, x, y, 14, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(cg);
        cairo_move_to(cr, x - 2, y + 4);
        cairo_line_to(cr, x, y - 5);
        cairo_line_to(cr, x + 2, y + 4);
        cairo_close_path(cr);
        setColor(cr, rgb8(140, 230, 226));
        cairo_fill(cr);
    }
    // Dust motes.
    for (int i = 0; i < 60; ++i) {
        const double x = rng.range(0, 480), y = rng.range(40, 230);
        cairo_arc(cr, x, y, rng.range(0.4, 1.1), 0, 2 * M_PI);
        setColor(cr, pal::tealLight, rng.range(0.15, 0.45));
        cairo_fill(cr);
    }
    const char* rel = "data/backgrounds/b_cave.png";
    // Saved through writeOpaquePng at Depth::Bits16 with kCyan, and noted as KeyKind::Cyan.
    out.note(rel, KeyKind::Cyan, writeOpaquePng(out.full(rel), c, Depth::Bits16, true, kCyan));
}

void writeStarsBackdrop(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 272);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.01, 0.02, 0.05);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.04, 0.05, 0.12);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Nebula.
    Rng rng(21);
    // Ten nebula blobs: even indices are violet and odd ones teal. Centres fall in x 40–380 and y
    // 70–190, with radii 50–110.
    for (int i = 0; i < 10; ++i) {
        const double x = 120 + rng.range(-80, 260), y = 130 + rng.range(-60, 60);
        const double r = rng.range(50, 110);
        const bool violet = i % 2 == 0;
        cairo_pattern_t* ng = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(ng, 0, violet ? 0.36 : 0.10, violet ? 0.16 : 0.34,
                                          violet ? 0.46 : 0.42, 0.20);
        cairo_pattern_add_color_stop_rgba(ng, 1, 0.1, 0.1, 0.3, 0);
        cairo_set_source(cr, ng);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(ng);
    }
    // 260 stars drawn from the same generator after the nebula. About 9 in 10 get radius 0.6, the
    // rest 1.2, each with opacity 0.25–1.
    for (int i = 0; i < 260; ++i) {
        const double x = rng.range(0, 480), y = rng.range(0, 272);
        const double b = rng.range(0.25, 1.0);
        const double r = rng.uniform() < 0.9 ? 0.6 : 1.2;
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.9, 0.92, 1.0, b);
        cairo_fill(cr);
    }
    // A ringed planet far away. The ring: back half first, then the planet
    // hides its middle, then the front half.
    const double px = 392, py = 70, pr = 30;
    // One half of a ring ellipse, tilted by −0.35 rad and squashed to 0.28 height. The CTM is
    // restored before the 3 px stroke, so the line width stays even around the ellipse.
    auto ring = [&](double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, px, py);
        cairo_rotate(cr, -0.35);
        cairo_scale(cr, 1.0, 0.28);
        cairo_arc(cr, 0, 0, pr * 1.7, from, to);
        cairo_restore(cr);
        cairo_set_line_width(cr, 3);
        cairo_set_source_rgba(cr, 0.84, 0.74, 0.62, 0.7);
        cairo_stroke(cr);
    };
    ring(M_PI, 2 * M_PI);
    // The focal circle sits 12 px up and left of the centre, which lights the planet from the top
    // left.
    cairo_pattern_t* pg = cairo_pattern_create_radial(px - 12, py - 12, 2, px, py, pr);
    cairo_pattern_add_color_stop_rgb(pg, 0, 0.86, 0.70, 0.56);
    cairo_pattern_add_color_stop_rgb(pg, 0.7, 0.50, 0.32, 0.30);
    cairo_pattern_add_color_stop_rgb(pg, 1, 0.16, 0.10, 0.14);
    cairo_set_source(cr, pg);
    cairo_arc(cr, px, py, pr, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(pg);
    ring(0, M_PI);
    const char* rel = "data/backgrounds/b_stars.png";
    out.note(rel, KeyKind::Cyan, writeOpaquePng(out.full(rel), c, Depth::Bits16, true, kCyan));
}

}  // namespace

// Writes both rock tile sets (floor and ceiling strips each), then the two backdrops.
void writeLevelArt(Output& out) {
    writeTiles(out, "t_cave", RockStyle{rgb8(26, 46, 62), rgb8(84, 126, 144), 17, false});
    writeTiles(out, "t_moon", RockStyle{rgb8(62, 58, 80), rgb8(158, 152, 172), 29, true});
    writeCaveBackdrop(out);
    writeStarsBackdrop(out);
}

}  // namespace assetgen
