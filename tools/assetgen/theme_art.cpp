// The campaign's four further cave themes, each a tile strip (its own wall
// frame; platforms, exits, lives and keys shared), a backdrop and an enemy:
//   ice      t_ice, b_ice, e_shard        glacier walls, frozen cavern
//   lava     t_lava, b_lava, e_ember      basalt with glowing seams, magma
//   crystal  t_crystal, b_crystal, e_prism faceted amethyst, geode hall
//   base     t_base, b_base, e_drone      riveted hull plates, derelict hangar
// Each tile strip also comes as NAME_ceiling, with the fuel platform hung from
// the rock, for levels whose gravity pulls up.
#include <algorithm>
#include <cmath>
#include <vector>

#include "assets.h"

namespace assetgen {

namespace {

// Paints the art for four cave themes and writes it through Output: 32x32 wall tiles set pixel by
// pixel from tiledNoise, 480x272 backdrops and 28x28 enemy sprites drawn with cairo. writeThemeArt
// at the end is the entry point. It hands each wall painter to writeTileStrips, which calls it
// with a Canvas and a column offset ox, and the painter fills the 32x32 square starting at that
// column. Every noise call and Rng takes a fixed seed, so reruns give the same images. Every file
// is recorded with out.note under KeyKind::Cyan, and the backdrops pass kCyan to writeOpaquePng.
const uint8_t kCyan[3] = {0, 255, 255};
// Dark outline colour shared by the shard and drone sprites.
const Rgb kOutline = rgb8(10, 14, 26);

// Shared by all four enemies: only the matte colour differs per sprite, while the alpha threshold
// stays fixed at 110.
KeyedOptions enemyOptions(Rgb matte) {
    KeyedOptions o;
    o.matteColor = matte;
    o.alphaThreshold = 110;
    return o;
}

// Light from the top left: the height difference along the diagonal.
double relief(double x, double y, int period, int octaves, uint32_t seed) {
    const double n = tiledNoise(x, y, period, octaves, seed);
    const double nd = tiledNoise(x + 1.5, y + 1.5, period, octaves, seed);
    // Positive where the point sits higher than its neighbour 1.5 pixels down and to the right,
    // that is on slopes facing the top-left light. The wall painters scale this by 2.4 to 2.6 and
    // add it to their brightness value.
    return n - nd;
}

// --- walls -------------------------------------------------------------------

// Glacier ice: pale relief, bluer in the depths, a few dark cracks and
// bright rims where the relief faces the light.
void iceWall(Canvas& c, int ox) {
    // Each wall painter flushes the canvas before it starts writing pixels directly.
    c.flush();
    const Rgb deep = rgb8(40, 86, 130), mid = rgb8(118, 176, 212), pale = rgb8(220, 242, 252);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double n = tiledNoise(x, y, 32, 4, 301);
            // Worked example: n = 0.5 and relief 0.05 give v = 0.2 + 0.4 + 0.13 = 0.73, which
            // takes the upper branch below as mix(mid, pale, 0.26).
            double v = 0.2 + 0.8 * n + relief(x, y, 32, 4, 301) * 2.6;
            // Distance of a second noise field from its midpoint; values near zero trace thin
            // lines where that field crosses 0.5.
            const double crack = std::fabs(tiledNoise(x * 1.0, y * 1.0, 32, 3, 305) - 0.5);
            // The upper bound is 1.2 rather than 1 because the pale branch only reaches full pale
            // at v = 1.1, and the min() below holds it there up to 1.2.
            v = std::clamp(v, 0.0, 1.2);
            Rgb col =
                v < 0.6 ? mix(deep, mid, v / 0.6) : mix(mid, pale, std::min(1.0, (v - 0.6) / 0.5));
            // Only pixels within 0.025 of the crossing line are darkened, which keeps the cracks
            // about a pixel wide.
            if (crack < 0.025) col = mix(col, rgb8(20, 50, 90), 0.75);
            // Frost streaks along the grain.
            const double streak = 0.5 + 0.5 * std::sin((x * 0.35 + y * 0.9) + n * 6);
            // The sine runs along a diagonal and is phased by n, so the streaks wobble with the
            // ice. It lifts the colour toward pale by at most 12%.
            col = mix(col, pale, 0.12 * streak);
            c.putPixel(ox + x, y, col);
        }
}

// Basalt with molten seams: the seams follow the zero line of a noise field,
// glowing yellow at the centre and red at their edges.
void lavaWall(Canvas& c, int ox) {
    c.flush();
    const Rgb dark = rgb8(26, 18, 20), light = rgb8(104, 82, 76);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double n = tiledNoise(x, y, 32, 4, 411);
            double v = 0.25 + 0.6 * n + relief(x, y, 32, 4, 411) * 2.4;
            // A finer five-octave field adds up to ±0.15 of grain on top of the base rock shading.
            v += (tiledNoise(x, y, 32, 5, 417) - 0.5) * 0.3;
            Rgb col = mix(dark, light, std::clamp(v, 0.0, 1.0));
            // Seams are the band where this field lies within 0.06 of 0.5.
            const double seam = std::fabs(tiledNoise(x, y, 32, 2, 419) - 0.5);
            if (seam < 0.06) {
                const double t = 1.0 - seam / 0.06;  // 1 on the seam's centre line
                // Example: seam 0.012 gives t = 0.8, which is above 0.6, so glow = mix(orange,
                // yellow, 0.5). Near the edge (t below 0.6) the glow runs from dark red to orange.
                const Rgb glow = t > 0.6
                                     ? mix(rgb8(255, 120, 20), rgb8(255, 226, 110), (t - 0.6) / 0.4)
                                     : mix(rgb8(150, 30, 14), rgb8(255, 120, 20), t / 0.6);
                // The weight t * 1.4 saturates from t ≈ 0.71 on, so the seam core is pure glow
                // while rock shows through at its fringes.
                col = mix(col, glow, std::min(1.0, t * 1.4));
            }
            c.putPixel(ox + x, y, col);
        }
}

// Amethyst: flat-shaded facets (the nearest of a few seed points, repeated
// so the tile has no seam), each lit by its own tilt, with bright edges.
void crystalWall(Canvas& c, int ox) {
    c.flush();
    // Fixed seed, so the facet layout is the same in every tile and on every run.
    Rng rng(521);
    struct Seed {
        double x, y, shade;
    };
    std::vector<Seed> seeds;
    for (int i = 0; i < 9; ++i)
        seeds.push_back({rng.range(0, 32), rng.range(0, 32), rng.range(0, 1)});
    const Rgb dark = rgb8(46, 20, 74), light = rgb8(184, 122, 232), glint = rgb8(246, 220, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double best = 1e9, second = 1e9;
            double shade = 0;
            for (const Seed& s : seeds)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Each seed is also tested shifted by ±32 in x and y, so distances wrap
                        // across the tile border and facets continue into the neighbouring tile
                        // without a seam.
                        const double ddx = x + 0.5 - (s.x + dx * 32),
                                     ddy = y + 0.5 - (s.y + dy * 32);
                        const double d = std::sqrt(ddx * ddx + ddy * ddy);
                        // Keeps both the nearest and the second-nearest distance. The facet's
                        // shade comes from the nearest seed.
                        if (d < best) {
                            second = best;
                            best = d;
                            shade = s.shade;
                        } else if (d < second) {
                            second = d;
                        }
                    }
            // The facet's own shade sets most of the brightness, and noise adds only ±0.1, so each
            // facet stays nearly flat.
            double v = 0.15 + 0.75 * shade + (tiledNoise(x, y, 32, 3, 527) - 0.5) * 0.2;
            Rgb col = mix(dark, light, std::clamp(v, 0.0, 1.0));
            // Where the nearest two seeds are within 1.1 pixels of being equally close, the pixel
            // lies on the border between facets and is brightened.
            if (second - best < 1.1) col = mix(col, glint, 0.55);  // facet edge
            c.putPixel(ox + x, y, col);
        }
}

// Hull plating: a bevelled plate per tile, a seam across it, four rivets,
// grime from noise and a strip of hazard paint at the bottom edge.
void baseWall(Canvas& c, int ox) {
    c.flush();
    const Rgb plate = rgb8(92, 104, 118), dark = rgb8(40, 46, 56), light = rgb8(170, 182, 196);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double grime = tiledNoise(x, y, 32, 4, 631);
            // Grime keeps the colour between 55% and 100% of the plate tone.
            Rgb col = mix(dark, plate, 0.55 + 0.45 * grime);
            // Rust only appears where the second field exceeds 0.62. For example, 0.8 gives a
            // weight of 0.18 * 1.6 = 0.288.
            col = mix(col, rgb8(110, 84, 60),
                      std::max(0.0, tiledNoise(x, y, 32, 3, 637) - 0.62) * 1.6);
            if (x == 0 || y == 0) col = mix(col, light, 0.7);               // lit bevel
            // Tested after the lit bevel, so the corners at (0,31) and (31,0) end up in shadow.
            if (x == 31 || y == 31) col = mix(col, rgb8(16, 18, 24), 0.8);  // shadow bevel
            if (y == 15) col = mix(col, rgb8(22, 26, 32), 0.7);             // seam
            // A light row just under the dark seam row makes the seam read as a groove.
            if (y == 16) col = mix(col, light, 0.35);
            // Diagonal hazard stripes 3 pixels wide, assigned rather than mixed, so they replace
            // grime and bevel inside rows 26 to 29. For example, x=5,y=26 gives 31/3 = 10, which
            // is even, so yellow; x=7,y=26 gives 11, which is odd, so dark.
            if (y >= 26 && y <= 29 && x > 0 && x < 31)
                col = ((x + y) / 3) % 2 ? rgb8(40, 36, 30) : rgb8(214, 170, 40);
            c.putPixel(ox + x, y, col);
        }
    // Rivets are drawn with cairo after the pixel pass so they sit on top of it: a dark disc, then
    // a smaller highlight offset up and to the left.
    cairo_t* cr = c.cr();
    for (double rx : {4.5, 27.5})
        for (double ry : {4.5, 20.5}) {
            cairo_arc(cr, ox + rx, ry, 1.6, 0, 2 * M_PI);
            setColor(cr, rgb8(24, 28, 34));
            cairo_fill(cr);
            cairo_arc(cr, ox + rx - 0.4, ry - 0.4, 0.8, 0, 2 * M_PI);
            setColor(cr, light);
            cairo_fill(cr);
        }
}

// --- backdrops -----------------------------------------------------------------

void fillGradient(cairo_t* cr, Rgb top, Rgb middle, Rgb bottom) {
    // The gradient spans y 0 to 272, the backdrop height, and cairo_paint covers the whole canvas.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 272);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, middle.r, middle.g, middle.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void glow(cairo_t* cr, double x, double y, double r, Rgb c, double alpha) {
    // The colour fades from the given alpha at the centre to fully transparent at radius r, and
    // only the disc of radius r is filled.
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A jagged band hanging from the top (dir 1) or rising from the bottom (-1).
void jaggedBand(cairo_t* cr, double base, double dir, double minLen, double maxLen, double minW,
                double maxW, Rgb color, double alpha, uint32_t seed) {
    Rng rng(seed);
    // The polygon starts 10 pixels left of the canvas and 60 pixels behind the base line toward
    // the screen edge, so the band's back and sides stay off-screen (dir 1, base 26 puts it at y =
    // -34).
    cairo_move_to(cr, -10, base - dir * 60);
    double x = -10;
    while (x < 490) {
        // Each tooth is a triangle of width w whose tip lies at len from the base and is nudged up
        // to 3 pixels sideways. The loop stops once x passes 490, so the last tooth may reach up
        // to maxW beyond that.
        const double w = rng.range(minW, maxW);
        cairo_line_to(cr, x, base);
        cairo_line_to(cr, x + w * 0.5 + rng.range(-3, 3), base + dir * rng.range(minLen, maxLen));
        x += w;
        cairo_line_to(cr, x, base);
    }
    // Closing at x 490 mirrors the start, so the right edge also lies outside the 480-wide canvas.
    cairo_line_to(cr, 490, base - dir * 60);
    cairo_close_path(cr);
    setColor(cr, color, alpha);
    cairo_fill(cr);
}

void writeBackdrop(Output& out, const char* rel, Canvas& c) {
    // Backdrops go through writeOpaquePng at 16 bits rather than through the keyed writer used for
    // sprites.
    out.note(rel, KeyKind::Cyan, writeOpaquePng(out.full(rel), c, Depth::Bits16, true, kCyan));
}

// A frozen cavern: cold blue haze, layers of icicles, a pale light shaft and
// drifting snow.
void iceBackdrop(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    fillGradient(cr, rgb8(10, 22, 40), rgb8(22, 52, 78), rgb8(10, 24, 42));
    glow(cr, 170, 120, 230, rgb8(120, 190, 230), 0.28);
    // A shaft of light from a crack in the ceiling.
    cairo_move_to(cr, 150, 0);
    // A trapezoid 40 pixels wide at the ceiling that widens to 100 pixels at the floor and leans
    // to the right.
    cairo_line_to(cr, 190, 0);
    cairo_line_to(cr, 300, 272);
    cairo_line_to(cr, 200, 272);
    cairo_close_path(cr);
    cairo_pattern_t* sg = cairo_pattern_create_linear(0, 0, 0, 272);
    // The shaft fades from 22% opacity at the top to nothing at the bottom.
    cairo_pattern_add_color_stop_rgba(sg, 0, 0.8, 0.93, 1.0, 0.22);
    cairo_pattern_add_color_stop_rgba(sg, 1, 0.8, 0.93, 1.0, 0);
    cairo_set_source(cr, sg);
    cairo_fill(cr);
    cairo_pattern_destroy(sg);
    // The two lighter, longer bands are drawn first as the far layer. The darker bands, which sit
    // nearer the screen edges, are painted over them.
    jaggedBand(cr, 26, 1, 20, 90, 10, 26, rgb8(54, 100, 136), 1.0, 31);
    jaggedBand(cr, 246, -1, 16, 60, 20, 44, rgb8(54, 100, 136), 1.0, 32);
    jaggedBand(cr, 6, 1, 14, 54, 8, 18, rgb8(28, 58, 88), 1.0, 33);
    jaggedBand(cr, 266, -1, 10, 40, 24, 50, rgb8(24, 50, 78), 1.0, 34);
    // Highlights on the near icicles.
    Rng rng(35);
    // The highlights and the snow draw from the same Rng(35) stream, so changing the highlight
    // count also moves every snowflake.
    for (int i = 0; i < 26; ++i) {
        const double x = rng.range(0, 480);
        cairo_move_to(cr, x, 4);
        cairo_line_to(cr, x + 1.2, 4 + rng.range(10, 40));
        setColor(cr, rgb8(190, 230, 250), 0.45);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 90; ++i) {
        const double x = rng.range(0, 480), y = rng.range(30, 240);
        cairo_arc(cr, x, y, rng.range(0.5, 1.4), 0, 2 * M_PI);
        setColor(cr, rgb8(236, 246, 255), rng.range(0.25, 0.7));
        cairo_fill(cr);
    }
    writeBackdrop(out, "data/backgrounds/b_ice.png", c);
}

// A magma chamber: red-black rock, a glowing lake below, rising heat haze
// and embers.
void lavaBackdrop(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    fillGradient(cr, rgb8(16, 6, 8), rgb8(44, 14, 12), rgb8(90, 26, 10));
    // Centred below the canvas at y 300, so only its upper part shows, as light rising from the
    // lake.
    glow(cr, 240, 300, 300, rgb8(255, 110, 30), 0.45);
    glow(cr, 90, 250, 120, rgb8(255, 160, 60), 0.25);
    jaggedBand(cr, 24, 1, 20, 80, 22, 50, rgb8(48, 20, 18), 1.0, 41);
    jaggedBand(cr, 4, 1, 12, 44, 16, 36, rgb8(22, 10, 10), 1.0, 42);
    // The lake: a bright band with dark crust plates floating on it.
    cairo_rectangle(cr, 0, 236, 480, 36);
    // The gradient is anchored to the lake rectangle, running from yellow at its surface to dark
    // red at the bottom edge.
    cairo_pattern_t* lg = cairo_pattern_create_linear(0, 236, 0, 272);
    cairo_pattern_add_color_stop_rgb(lg, 0, 1.0, 0.78, 0.30);
    cairo_pattern_add_color_stop_rgb(lg, 0.5, 1.0, 0.46, 0.10);
    cairo_pattern_add_color_stop_rgb(lg, 1, 0.66, 0.14, 0.04);
    cairo_set_source(cr, lg);
    cairo_fill(cr);
    cairo_pattern_destroy(lg);
    Rng rng(43);
    for (int i = 0; i < 16; ++i) {
        const double x = rng.range(0, 480), y = rng.range(242, 268), w = rng.range(14, 40);
        // Scaling a unit circle makes an ellipse w wide and 4 to 8 tall. The state is restored
        // before filling: the path keeps its shape, and the fill runs with the unscaled transform.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, w / 2, rng.range(2, 4));
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, rgb8(60, 20, 12), 0.85);
        cairo_fill(cr);
    }
    // Drawn after the crust so the foreground rock overlaps the lake's far edge.
    jaggedBand(cr, 244, -1, 10, 50, 30, 70, rgb8(30, 12, 12), 1.0, 44);
    // Each ember is a soft halo three times its radius around a bright core of 0.6 times that
    // radius.
    for (int i = 0; i < 70; ++i) {
        const double x = rng.range(0, 480), y = rng.range(40, 236);
        const double r = rng.range(0.6, 1.6);
        glow(cr, x, y, r * 3, rgb8(255, 140, 40), 0.3);
        cairo_arc(cr, x, y, r * 0.6, 0, 2 * M_PI);
        setColor(cr, rgb8(255, 214, 120), rng.range(0.5, 0.9));
        cairo_fill(cr);
    }
    writeBackdrop(out, "data/backgrounds/b_lava.png", c);
}

void crystalCluster(cairo_t* cr, double x, double y, double size, double dir, Rng& rng, Rgb tint) {
    // Three crystals plus the whole part of a draw between 0 and 3.
    const int n = 3 + int(rng.range(0, 3));
    for (int i = 0; i < n; ++i) {
        const double a = rng.range(-0.6, 0.6), len = size * rng.range(0.6, 1.2), w = size * 0.16;
        cairo_save(cr);
        // Each crystal is shifted up to 0.3 * size sideways from the cluster point and tilted up
        // to ±0.6 radians about its own base.
        cairo_translate(cr, x + rng.range(-size * 0.3, size * 0.3), y);
        cairo_rotate(cr, a);
        cairo_move_to(cr, -w, 0);
        // A pointed pentagon 0.32 * size wide, with shoulders at 80% of its length. Because y
        // points down, dir 1 grows it upward from the floor and dir -1 hangs it from the ceiling.
        cairo_line_to(cr, -w, -dir * len * 0.8);
        cairo_line_to(cr, 0, -dir * len);
        cairo_line_to(cr, w, -dir * len * 0.8);
        cairo_line_to(cr, w, 0);
        cairo_close_path(cr);
        setColor(cr, tint, 0.9);
        // fill_preserve keeps the outline path for the stroke that follows. After that stroke the
        // path is empty, so the ridge line starts a fresh path.
        cairo_fill_preserve(cr);
        setColor(cr, rgb8(240, 210, 255), 0.5);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // A faint centre ridge from base to tip.
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -dir * len);
        setColor(cr, rgb8(250, 230, 255), 0.35);
        cairo_stroke(cr);
        // The restore undoes this crystal's translate and rotate, so the next crystal starts from
        // the cluster's own coordinates.
        cairo_restore(cr);
    }
}

// A geode hall: violet depths with glowing crystal clusters on floor and
// ceiling and a scatter of sparkles.
void crystalBackdrop(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    fillGradient(cr, rgb8(18, 8, 32), rgb8(40, 18, 64), rgb8(16, 8, 30));
    glow(cr, 320, 140, 240, rgb8(170, 80, 220), 0.3);
    glow(cr, 80, 60, 120, rgb8(80, 160, 230), 0.2);
    jaggedBand(cr, 20, 1, 10, 50, 30, 60, rgb8(52, 26, 78), 1.0, 51);
    jaggedBand(cr, 252, -1, 10, 44, 30, 60, rgb8(52, 26, 78), 1.0, 52);
    Rng rng(53);
    // The floor clusters, the ceiling clusters and the sparkles all consume the one Rng(53) stream
    // in that order, and so do the crystalCluster calls, which draw from the same stream.
    for (int i = 0; i < 10; ++i) {
        const double x = rng.range(10, 470);
        glow(cr, x, 250, 40, rgb8(200, 120, 255), 0.25);
        // Every third floor cluster (i = 0, 3, 6, 9) gets a blue tint instead of violet, and each
        // sits on a soft glow centred 12 pixels above its base.
        crystalCluster(cr, x, 262, rng.range(24, 46), 1, rng,
                       i % 3 == 0 ? rgb8(110, 170, 230) : rgb8(150, 80, 200));
    }
    for (int i = 0; i < 8; ++i) {
        const double x = rng.range(10, 470);
        crystalCluster(cr, x, 8, rng.range(18, 34), -1, rng, rgb8(120, 60, 170));
    }
    for (int i = 0; i < 80; ++i) {
        const double x = rng.range(0, 480), y = rng.range(30, 240);
        cairo_arc(cr, x, y, rng.range(0.4, 1.0), 0, 2 * M_PI);
        setColor(cr, rgb8(240, 220, 255), rng.range(0.2, 0.7));
        cairo_fill(cr);
    }
    writeBackdrop(out, "data/backgrounds/b_crystal.png", c);
}

// A derelict hangar: girders in perspective, pipes, dead and flickering
// lamps, warning stripes; dim and desaturated so the level reads on top.
void baseBackdrop(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    fillGradient(cr, rgb8(12, 14, 18), rgb8(26, 30, 36), rgb8(12, 13, 16));
    // Back wall panels.
    for (int x = 0; x < 480; x += 60)
        for (int y = 20; y < 260; y += 48) {
            // The 3.5 offsets put the 1-pixel stroke on pixel centres. The panels form 8 columns
            // by 5 rows, with y from 20 to 212.
            cairo_rectangle(cr, x + 3.5, y + 3.5, 53, 41);
            setColor(cr, rgb8(36, 40, 48));
            cairo_fill_preserve(cr);
            setColor(cr, rgb8(20, 22, 28));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    // Girders: vertical columns with cross bracing.
    for (double gx : {40.0, 200.0, 360.0}) {
        cairo_rectangle(cr, gx, 0, 18, 272);
        setColor(cr, rgb8(50, 54, 62));
        cairo_fill(cr);
        cairo_set_line_width(cr, 2);
        setColor(cr, rgb8(30, 32, 38));
        // Each 24-pixel segment gets an X of braces, and all of them are stroked in a single call
        // after the loop.
        for (double y = 0; y < 272; y += 24) {
            cairo_move_to(cr, gx, y);
            cairo_line_to(cr, gx + 18, y + 24);
            cairo_move_to(cr, gx + 18, y);
            cairo_line_to(cr, gx, y + 24);
        }
        cairo_stroke(cr);
    }
    // Pipes along the ceiling.
    for (int i = 0; i < 3; ++i) {
        // Three pipes 6 pixels tall at y 14, 23 and 32, each shaded light on top and dark below.
        const double y = 14 + i * 9;
        cairo_rectangle(cr, 0, y, 480, 6);
        cairo_pattern_t* pg = cairo_pattern_create_linear(0, y, 0, y + 6);
        cairo_pattern_add_color_stop_rgb(pg, 0, 0.42, 0.40, 0.36);
        cairo_pattern_add_color_stop_rgb(pg, 1, 0.14, 0.13, 0.12);
        cairo_set_source(cr, pg);
        cairo_fill(cr);
        cairo_pattern_destroy(pg);
    }
    // Warning stripes on the floor.
    cairo_save(cr);
    // The clip limits the dark paint and the stripes to the bottom 16 rows. The stripes run from x
    // -20 to 500 so the slanted ends are cut off by the clip.
    cairo_rectangle(cr, 0, 256, 480, 16);
    cairo_clip(cr);
    setColor(cr, rgb8(30, 28, 24));
    cairo_paint(cr);
    for (double sx = -20; sx < 500; sx += 24) {
        cairo_move_to(cr, sx, 272);
        cairo_line_to(cr, sx + 12, 272);
        cairo_line_to(cr, sx + 28, 256);
        cairo_line_to(cr, sx + 16, 256);
        cairo_close_path(cr);
    }
    setColor(cr, rgb8(150, 120, 30));
    cairo_fill(cr);
    // The restore removes the clip before the lamps are drawn.
    cairo_restore(cr);
    // Lamps: most dead, two still lit.
    Rng rng(61);
    for (int i = 0; i < 7; ++i) {
        // Seven lamps at x 30 to 450, 70 apart. Only i 2 and 5 (x 170 and 380) are lit.
        const double x = 30 + i * 70, y = 46;
        const bool lit = i == 2 || i == 5;
        // The glow is centred 30 pixels below the lamp, so the light falls downward.
        if (lit) glow(cr, x, y + 30, 70, rgb8(255, 200, 120), 0.25);
        roundedRect(cr, x - 8, y, 16, 5, 2);
        setColor(cr, lit ? rgb8(255, 226, 160) : rgb8(60, 60, 58));
        cairo_fill(cr);
    }
    // Only the dust uses Rng(61); the lamps take nothing from it.
    for (int i = 0; i < 40; ++i) {
        const double x = rng.range(0, 480), y = rng.range(40, 250);
        cairo_arc(cr, x, y, rng.range(0.4, 1.0), 0, 2 * M_PI);
        setColor(cr, rgb8(180, 190, 200), rng.range(0.1, 0.3));
        cairo_fill(cr);
    }
    writeBackdrop(out, "data/backgrounds/b_base.png", c);
}

// --- enemies ---------------------------------------------------------------------

// An ice shard: a six-pointed crystal of pale blue with a dark core.
void shardEnemy(Output& out) {
    Canvas c(28, 28);
    cairo_t* cr = c.cr();
    cairo_translate(cr, 14, 14);
    // A star of twelve vertices alternating between radius 13.4 and 4.6, starting at the top and
    // stepping 30 degrees, which gives six points.
    for (int i = 0; i < 12; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 6;
        const double r = i % 2 == 0 ? 13.4 : 4.6;
        if (i == 0)
            cairo_move_to(cr, std::cos(a) * r, std::sin(a) * r);
        else
            cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
    }
    cairo_close_path(cr);
    setColor(cr, kOutline);
    cairo_set_line_width(cr, 1.3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    // The outline is stroked before the fill, so the fill covers the inner half of the stroke and
    // only its outer half shows.
    cairo_stroke_preserve(cr);
    // The inner circle sits up and to the left of the centre, which places the highlight on that
    // side.
    cairo_pattern_t* g = cairo_pattern_create_radial(-3, -3, 1, 0, 0, 14);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.96, 0.99, 1.0);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.56, 0.80, 0.96);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.18, 0.42, 0.72);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // One spoke darker so the spin shows.
    cairo_move_to(cr, 0, 0);
    // A dark kite from the centre to the top point at (0,-13).
    cairo_line_to(cr, -2, -5);
    cairo_line_to(cr, 0, -13);
    cairo_line_to(cr, 2, -5);
    cairo_close_path(cr);
    setColor(cr, rgb8(30, 80, 150));
    cairo_fill(cr);
    cairo_arc(cr, 0, 0, 2.4, 0, 2 * M_PI);
    setColor(cr, rgb8(20, 40, 90));
    cairo_fill(cr);
    out.note("data/sprites/enemies/e_shard.png", KeyKind::Cyan,
             writeKeyedPng(out.full("data/sprites/enemies/e_shard.png"), c,
                           enemyOptions(rgb8(30, 60, 90))));
}

// An ember: a burning ball with flame tongues around a white-hot core.
void emberEnemy(Output& out) {
    Canvas c(28, 28);
    cairo_t* cr = c.cr();
    cairo_translate(cr, 14, 14);
    for (int i = 0; i < 7; ++i) {
        // Seven tongues evenly spaced around the circle.
        const double a = i * 2 * M_PI / 7;
        const double ca = std::cos(a), sa = std::sin(a);
        // A curved tongue: base on the ball, tip swept sideways so it turns.
        cairo_move_to(cr, ca * 6 - sa * 3.5, sa * 6 + ca * 3.5);
        // Each tongue starts on radius 6, 3.5 units to one side of its axis. It curves out to a
        // tip at radius 13.2 offset to the other side, then returns to the base 3.5 units on that
        // side, so all the tips sweep the same way.
        cairo_curve_to(cr, ca * 10, sa * 10, ca * 12 + sa * 3, sa * 12 - ca * 3,
                       ca * 13.2 + sa * 3.4, sa * 13.2 - ca * 3.4);
        cairo_curve_to(cr, ca * 10, sa * 10 - 0, ca * 8 + sa * 1, sa * 8 - ca * 1,
                       ca * 6 + sa * 3.5, sa * 6 - ca * 3.5);
        cairo_close_path(cr);
    }
    setColor(cr, rgb8(60, 10, 6));
    cairo_set_line_width(cr, 1.1);
    // All seven tongue subpaths are stroked and then filled together.
    cairo_stroke_preserve(cr);
    setColor(cr, rgb8(255, 110, 30));
    cairo_fill(cr);
    // The ball of radius 8 is drawn after the tongues and covers their bases.
    cairo_arc(cr, 0, 0, 8, 0, 2 * M_PI);
    setColor(cr, rgb8(60, 10, 6));
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(-1.5, -1.5, 0.5, 0, 0, 8);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 1.0, 0.86);
    cairo_pattern_add_color_stop_rgb(g, 0.4, 1.0, 0.84, 0.30);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.86, 0.26, 0.06);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A dark spot below and to the right of the centre, opposite the gradient's highlight.
    cairo_arc(cr, 3, 2, 1.6, 0, 2 * M_PI);
    setColor(cr, rgb8(140, 30, 10));
    cairo_fill(cr);
    out.note("data/sprites/enemies/e_ember.png", KeyKind::Cyan,
             writeKeyedPng(out.full("data/sprites/enemies/e_ember.png"), c,
                           enemyOptions(rgb8(40, 14, 12))));
}

// A prism: a hexagonal amethyst with lit and shaded facets.
void prismEnemy(Output& out) {
    Canvas c(28, 28);
    cairo_t* cr = c.cr();
    cairo_translate(cr, 14, 14);
    const double r = 13.2;
    const Rgb faces[6] = {rgb8(236, 196, 255), rgb8(200, 140, 246), rgb8(150, 80, 210),
                          rgb8(96, 40, 150),   rgb8(130, 66, 190),  rgb8(186, 120, 236)};
    // Six triangles from the centre to consecutive hexagon corners. Starting at the top and moving
    // clockwise on screen, face i takes faces[i], so the upper faces are light and face 3 at the
    // lower left is darkest.
    for (int i = 0; i < 6; ++i) {
        const double a0 = -M_PI / 2 + i * M_PI / 3, a1 = a0 + M_PI / 3;
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, std::cos(a0) * r, std::sin(a0) * r);
        cairo_line_to(cr, std::cos(a1) * r, std::sin(a1) * r);
        cairo_close_path(cr);
        setColor(cr, faces[i]);
        cairo_fill(cr);
    }
    // The hexagon outline is stroked after all six fills, so the whole stroke width shows.
    for (int i = 0; i < 6; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 3;
        if (i == 0)
            cairo_move_to(cr, std::cos(a) * r, std::sin(a) * r);
        else
            cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
    }
    cairo_close_path(cr);
    setColor(cr, rgb8(30, 10, 50));
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    // Inner table facet.
    for (int i = 0; i < 6; ++i) {
        // A smaller hexagon of radius 5.5 at 80% opacity marks the flat top facet.
        const double a = -M_PI / 2 + i * M_PI / 3;
        if (i == 0)
            cairo_move_to(cr, std::cos(a) * 5.5, std::sin(a) * 5.5);
        else
            cairo_line_to(cr, std::cos(a) * 5.5, std::sin(a) * 5.5);
    }
    cairo_close_path(cr);
    setColor(cr, rgb8(250, 236, 255), 0.8);
    cairo_fill_preserve(cr);
    setColor(cr, rgb8(60, 20, 90));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    out.note("data/sprites/enemies/e_prism.png", KeyKind::Cyan,
             writeKeyedPng(out.full("data/sprites/enemies/e_prism.png"), c,
                           enemyOptions(rgb8(30, 14, 50))));
}

// A drone: a round hull with a red eye and four rotor arms.
void droneEnemy(Output& out) {
    Canvas c(28, 28);
    cairo_t* cr = c.cr();
    cairo_translate(cr, 14, 14);
    for (int i = 0; i < 4; ++i) {
        // The arms point along the four diagonals, 45 degrees from the axes.
        const double a = M_PI / 4 + i * M_PI / 2;
        const double ca = std::cos(a), sa = std::sin(a);
        // Each arm is stroked twice, first 3.2 wide in the outline colour and then 1.6 wide in
        // metal, which leaves 0.8 of outline on each side.
        cairo_set_line_width(cr, 3.2);
        setColor(cr, kOutline);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, ca * 9.5, sa * 9.5);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 1.6);
        setColor(cr, pal::metalDark);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, ca * 9.5, sa * 9.5);
        cairo_stroke(cr);
        // Rotor disc.
        cairo_arc(cr, ca * 9.8, sa * 9.8, 3.6, 0, 2 * M_PI);
        setColor(cr, kOutline);
        cairo_set_line_width(cr, 1);
        cairo_stroke_preserve(cr);
        // Only rotor 0, the lower right one since y points down, is painted yellow.
        setColor(cr, i == 0 ? rgb8(230, 190, 60) : rgb8(150, 160, 176));
        cairo_fill(cr);
    }
    // The hull is drawn after the arms and covers their inner ends.
    cairo_arc(cr, 0, 0, 7, 0, 2 * M_PI);
    setColor(cr, kOutline);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(-2, -2, 0.5, 0, 0, 7.5);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.86, 0.90, 0.95);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.50, 0.55, 0.62);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.24, 0.27, 0.32);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The eye is built from three nested discs: a dark ring of radius 3, a red iris of radius 2
    // and a highlight up and to the left.
    cairo_arc(cr, 0, 0, 3, 0, 2 * M_PI);
    setColor(cr, rgb8(40, 6, 6));
    cairo_fill(cr);
    cairo_arc(cr, 0, 0, 2, 0, 2 * M_PI);
    setColor(cr, pal::red);
    cairo_fill(cr);
    cairo_arc(cr, -0.7, -0.7, 0.7, 0, 2 * M_PI);
    setColor(cr, rgb8(255, 210, 200));
    cairo_fill(cr);
    out.note("data/sprites/enemies/e_drone.png", KeyKind::Cyan,
             writeKeyedPng(out.full("data/sprites/enemies/e_drone.png"), c,
                           enemyOptions(rgb8(26, 30, 36))));
}

}  // namespace

// Writes the four tile strips first, then the four backdrops, then the four enemies.
void writeThemeArt(Output& out) {
    writeTileStrips(out, "t_ice", iceWall);
    writeTileStrips(out, "t_lava", lavaWall);
    writeTileStrips(out, "t_crystal", crystalWall);
    writeTileStrips(out, "t_base", baseWall);
    iceBackdrop(out);
    lavaBackdrop(out);
    crystalBackdrop(out);
    baseBackdrop(out);
    shardEnemy(out);
    emberEnemy(out);
    prismEnemy(out);
    droneEnemy(out);
}

}  // namespace assetgen
