// Pictures of the menus: main menu background and items, star band, the
// menu ship, options screen, name entry screens and the pause panel.
#include <algorithm>
#include <cmath>
#include <string>

#include "assets.h"

namespace assetgen {

namespace {

// The key colour passed to writeOpaquePng for the full-screen options and name entry pictures.
const uint8_t kCyan[3] = {0, 255, 255};

// The main menu's window onto space, where the star band and the menu ship
// show through the background.
constexpr double kWinX = 214, kWinY = 10, kWinW = 256, kWinH = 194, kWinR = 12;

// Paints a vertical space-to-navy gradient and then a rivet every 32 pixels, starting 16 in. On
// the 480x272 screen that is 15 columns by 8 rows, 120 dots in all. The half-pixel offset centres
// each dot on a pixel.
void paintBackdrop(cairo_t* cr, int w, int h) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, pal::space.r, pal::space.g, pal::space.b);
    cairo_pattern_add_color_stop_rgb(g, 1, pal::navy.r, pal::navy.g, pal::navy.b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A faint grid of rivets gives the panel some texture without noise.
    for (int y = 16; y < h; y += 32)
        for (int x = 16; x < w; x += 32) {
            cairo_arc(cr, x + 0.5, y + 0.5, 0.9, 0, 2 * M_PI);
            setColor(cr, pal::navyLight, 0.55);
            cairo_fill(cr);
        }
}

// Stars painted as opaque dots: brightness in the colour, not in alpha, so
// the 1-bit cut keeps even the faint ones.
void drawStars(cairo_t* cr, double x0, double y0, double w, double h, int count, uint32_t seed) {
    // Seeded from the caller's constant, so each call site gets its own fixed field.
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Flooring snaps every star to a whole pixel so the 1x1 rectangles stay crisp. The 2-pixel
        // margin keeps the widest star, a cross from x-2 to x+2, inside the area.
        const double x = std::floor(x0 + rng.range(2, w - 2)),
                     y = std::floor(y0 + rng.range(2, h - 2));
        const double b = rng.range(0.35, 1.0);
        const double tint = rng.uniform();
        // About 60% of stars are white, 20% warm and 20% blue.
        Rgb c = tint < 0.6   ? rgb8(235, 240, 255)
                : tint < 0.8 ? rgb8(255, 236, 200)
                             : rgb8(190, 215, 255);
        // Dimming scales the colour itself by b (0.35 to 1.0), never the alpha.
        c = Rgb{c.r * b, c.g * b, c.b * b};
        const double kind = rng.uniform();
        setColor(cr, c);
        // Shapes: 72% single pixels, 22% 2x2 squares, and the remaining 6% 5-pixel crosses with a
        // 3x3 core drawn 1.2 times brighter. The core is clamped at 1.0.
        if (kind < 0.72) {
            cairo_rectangle(cr, x, y, 1, 1);
            cairo_fill(cr);
        } else if (kind < 0.94) {
            cairo_rectangle(cr, x, y, 2, 2);
            cairo_fill(cr);
        } else {
            cairo_rectangle(cr, x - 2, y, 5, 1);
            cairo_rectangle(cr, x, y - 2, 1, 5);
            cairo_fill(cr);
            cairo_rectangle(cr, x - 1, y - 1, 3, 3);
            setColor(cr, Rgb{std::min(1.0, c.r * 1.2), std::min(1.0, c.g * 1.2),
                             std::min(1.0, c.b * 1.2)});
            cairo_fill(cr);
        }
    }
}

void drawPlanet(cairo_t* cr, double cx, double cy, double r) {
    // A halo ring from radius r to r+10, fading from 0.45 alpha to nothing.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r, cx, cy, r + 10);
    cairo_pattern_add_color_stop_rgba(glow, 0, pal::tealLight.r, pal::tealLight.g, pal::tealLight.b,
                                      0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1, pal::tealLight.r, pal::tealLight.g, pal::tealLight.b,
                                      0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, cx, cy, r + 10, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // The body's gradient starts from a small highlight up and to the left of centre, so the
    // planet looks lit from that side.
    cairo_pattern_t* g =
        cairo_pattern_create_radial(cx - r * 0.5, cy - r * 0.7, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.78, 0.82);
    cairo_pattern_add_color_stop_rgb(g, 0.6, 0.12, 0.38, 0.50);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.04, 0.12, 0.22);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Cloud bands.
    cairo_save(cr);
    // Clipping to the disc keeps the cloud bands from spilling past the planet's edge.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_clip(cr);
    for (int i = 0; i < 5; ++i) {
        // Band centres run from cy-0.9r in steps of 0.16r, so the fifth sits at cy-0.26r and all
        // five lie in the upper half. Band half-heights grow from 3 to 7.
        const double y = cy - r * 0.9 + i * r * 0.16;
        cairo_save(cr);
        cairo_translate(cr, cx - r * 0.2, y);
        cairo_scale(cr, r * 0.9, 3 + i);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path is built under the scale and the fill happens after the restore, so the path
        // keeps its ellipse shape.
        cairo_restore(cr);
        setColor(cr, pal::ice, 0.10);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A random walk every 12 pixels, kept between top and top+14, is closed down to the bottom
// corners. It is filled with a gradient, and fill_preserve keeps the path so the ridge line can
// then be stroked.
void drawGround(cairo_t* cr, int w, int h, double top, uint32_t seed) {
    Rng rng(seed);
    cairo_move_to(cr, 0, h);
    double y = top + 6;
    // The walk includes x = w: for 480 wide that is 41 points, the last at x 480.
    for (int x = 0; x <= w; x += 12) {
        y = std::clamp(y + rng.range(-4, 4), top, top + 14);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.10, 0.24, 0.30);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.03, 0.07, 0.12);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, pal::teal, 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// A 5-pixel plate with slanted yellow stripes every 8 pixels and an orange light just above each
// end.
void drawPad(cairo_t* cr, double x, double y, double w) {
    roundedRect(cr, x, y, w, 5, 1.5);
    setColor(cr, pal::metalDark);
    cairo_fill(cr);
    for (double sx = x + 2; sx < x + w - 2; sx += 8) {
        cairo_move_to(cr, sx, y + 5);
        cairo_line_to(cr, sx + 4, y + 5);
        cairo_line_to(cr, sx + 6, y + 1);
        cairo_line_to(cr, sx + 2, y + 1);
        cairo_close_path(cr);
    }
    setColor(cr, pal::yellow, 0.85);
    cairo_fill(cr);
    cairo_arc(cr, x + 2, y - 1, 1.4, 0, 2 * M_PI);
    cairo_arc(cr, x + w - 2, y - 1, 1.4, 0, 2 * M_PI);
    setColor(cr, pal::orange);
    cairo_fill(cr);
}

// Stroked on a rectangle 2 pixels outside the given one, with the radius also grown by 2 so the
// corners stay concentric.
void drawBezel(cairo_t* cr, double x, double y, double w, double h, double r) {
    roundedRect(cr, x - 2, y - 2, w + 4, h + 4, r + 2);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + w, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, pal::tealLight.r, pal::tealLight.g, pal::tealLight.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, pal::teal.r, pal::teal.g, pal::teal.b);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.08, 0.22, 0.28);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
}

// Title text with an outline and a warm gradient.
void drawTitle(cairo_t* cr, const std::string& text, double x, double y, double size,
               double anchor) {
    // The dark outline is stroked first at size/7 and the path kept. The gradient fill then covers
    // the inner half of the stroke, so only the outer half shows as the border.
    textPath(cr, text, x, y, size, Weight::Bold, anchor);
    setColor(cr, rgb8(8, 10, 20));
    cairo_set_line_width(cr, size / 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    // The gradient runs from about 0.8 of the size above the baseline down to the baseline itself.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - size * 0.8, 0, y);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.92, 0.56);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.52, 0.12);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// --- main menu -------------------------------------------------------------

void paintMenuBackground(Canvas& c) {
    cairo_t* cr = c.cr();
    paintBackdrop(cr, 480, 272);

    // Cut the window (fully transparent) and put a planet in its corner.
    cairo_save(cr);
    roundedRect(cr, kWinX, kWinY, kWinW, kWinH, kWinR);
    // CLEAR makes the window fully transparent; the save and restore put back the normal operator
    // for what follows.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_save(cr);
    // The planet is clipped to the window. Its top reaches y 184, so only a 20-pixel cap shows
    // above the window's bottom edge at 204.
    roundedRect(cr, kWinX, kWinY, kWinW, kWinH, kWinR);
    cairo_clip(cr);
    drawPlanet(cr, 450, 310, 126);
    cairo_restore(cr);
    // The bezel is drawn after the clip is released so it can sit outside the window.
    drawBezel(cr, kWinX, kWinY, kWinW, kWinH, kWinR);

    drawTitle(cr, "Tuk Lander", 106, 48, 28, 0.5);
    drawText(cr, "C A V E   F L I G H T", 108, 66, 9, Weight::Bold, pal::tealLight, 0.5);

    // The 48-pixel pad spans x 392 to 440 near the ground's top at 240, and the lander is drawn at
    // its centre, x 416.
    drawGround(cr, 480, 272, 240, 42);
    drawPad(cr, 392, 236, 48);
    drawLanderShape(cr, 416, 224, 1.0, 0);
    drawText(cr, "X  select      O  back", 12, 262, 9, Weight::Normal, pal::ice, 0.0, 0.8);
}

// Each 150x24 item is keyed against the menu background. matteX and matteY give where the item
// sits on it: x 30 and the item's own y, 85 to 199.
void writeMenuItems(Output& out, const Canvas& background) {
    struct Item {
        const char* rel;
        const char* text;
        int y;
    };
    const Item items[5] = {{"data/menu/singlep.png", "New Game", 85},
                           {"data/menu/multip.png", "Load Game", 114},
                           {"data/menu/loadmap.png", "Play Map", 143},
                           {"data/menu/options.png", "Options", 171},
                           {"data/menu/exit.png", "Exit", 199}};
    for (const Item& it : items) {
        Canvas c(150, 24);
        cairo_t* cr = c.cr();
        // Half-pixel coordinates put the 1-pixel border exactly on the pixel grid.
        roundedRect(cr, 0.5, 0.5, 149, 23, 7);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 24);
        cairo_pattern_add_color_stop_rgb(g, 0, pal::navyLight.r, pal::navyLight.g,
                                         pal::navyLight.b);
        cairo_pattern_add_color_stop_rgb(g, 1, pal::navy.r, pal::navy.g, pal::navy.b);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColor(cr, pal::tealLight);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // A small flame-coloured marker on the left.
        cairo_move_to(cr, 11, 7);
        cairo_line_to(cr, 17, 12);
        cairo_line_to(cr, 11, 17);
        cairo_close_path(cr);
        setColor(cr, pal::orange);
        cairo_fill(cr);
        // With anchor 0.5 the label is centred on x 80 of the 150-pixel item.
        drawText(cr, it.text, 80, 17, 14, Weight::Bold, pal::textWarm, 0.5);
        KeyedOptions o;
        // The key is white here, and KeyKind::White is recorded with the note to match.
        o.key[0] = o.key[1] = o.key[2] = 255;  // menu items use white as the key
        o.matte = &background;
        o.matteX = 30;
        o.matteY = it.y;
        o.alphaThreshold = 24;
        out.note(it.rel, KeyKind::White, writeKeyedPng(out.full(it.rel), c, o));
    }
}

// Scrolls across the window at y 0; at least as wide as the window's reach
// (x 210..480) and as tall as the window.
void writeStarBand(Output& out) {
    // 272 pixels covers the 270-pixel reach from x 210 to 480. 208 rows covers the window, which
    // ends at y 204.
    Canvas c(272, 208);
    drawStars(c.cr(), 0, 0, 272, 208, 90, 31337);
    KeyedOptions o;
    // The stars are keyed against black rather than a matte picture.
    o.matteColor = rgb8(0, 0, 0);  // shown over the cleared black screen
    o.alphaThreshold = 40;
    const char* rel = "data/menu/star.png";
    out.note(rel, KeyKind::Cyan, writeKeyedPng(out.full(rel), c, o));
}

// The little ship that crosses the menu window now and then.
void writeVaziziv(Output& out) {
    // A 40x24 sprite keyed against black, with a higher alpha threshold of 60.
    Canvas c(40, 24);
    cairo_t* cr = c.cr();
    const Rgb outline = rgb8(10, 14, 26);
    // Dome with its pilot.
    cairo_save(cr);
    cairo_translate(cr, 20, 12);
    cairo_scale(cr, 8.5, 8);
    // The upper half of a unit circle scaled to 8.5 by 8 around (20, 12). Closing the path after
    // the restore keeps the later 1-pixel stroke unscaled.
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
    cairo_pattern_t* dg = cairo_pattern_create_radial(17, 7, 1, 20, 10, 9);
    cairo_pattern_add_color_stop_rgba(dg, 0, 0.80, 1.0, 0.86, 1);
    cairo_pattern_add_color_stop_rgba(dg, 1, 0.16, 0.52, 0.40, 1);
    cairo_set_source(cr, dg);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(dg);
    setColor(cr, outline);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, 20, 9.5, 2.6, 0, 2 * M_PI);
    setColor(cr, rgb8(60, 170, 70));
    cairo_fill(cr);
    cairo_arc(cr, 19, 9, 0.7, 0, 2 * M_PI);
    cairo_arc(cr, 21.2, 9, 0.7, 0, 2 * M_PI);
    setColor(cr, rgb8(10, 20, 10));
    cairo_fill(cr);
    // Hull.
    cairo_save(cr);
    cairo_translate(cr, 20, 14.5);
    // The hull ellipse spans y 9.5 to 19.5, the same range as its gradient, so the gradient stops
    // fall exactly on the hull.
    cairo_scale(cr, 18.5, 5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* hg = cairo_pattern_create_linear(0, 9.5, 0, 19.5);
    cairo_pattern_add_color_stop_rgb(hg, 0, 0.86, 0.84, 0.96);
    cairo_pattern_add_color_stop_rgb(hg, 0.5, 0.56, 0.50, 0.72);
    cairo_pattern_add_color_stop_rgb(hg, 1, 0.26, 0.22, 0.38);
    cairo_set_source(cr, hg);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(hg);
    setColor(cr, outline);
    cairo_stroke(cr);
    // Lights sit at x 8, 14, 20, 26 and 32; even indexes are orange and odd ones yellow.
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, 8 + i * 6, 15.2, 1.3, 0, 2 * M_PI);
        setColor(cr, i % 2 ? pal::yellow : pal::orange);
        cairo_fill(cr);
    }
    // Exhaust glow below.
    cairo_save(cr);
    // The glow reaches down to y 23, inside the 24-pixel height.
    cairo_translate(cr, 20, 21);
    cairo_scale(cr, 6, 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, pal::tealLight, 0.9);
    cairo_fill(cr);
    KeyedOptions o;
    o.matteColor = rgb8(0, 0, 0);
    o.alphaThreshold = 60;
    const char* rel = "data/sprites/vaziziv.png";
    out.note(rel, KeyKind::Cyan, writeKeyedPng(out.full(rel), c, o));
}

// --- options ---------------------------------------------------------------

void writeMenuOptions(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    paintBackdrop(cr, 480, 272);
    drawTitle(cr, "Options", 24, 42, 26, 0.0);

    // Panel behind the four option lines the game prints at x 25,
    // y 60 / 80 / 100 / 120.
    roundedRect(cr, 14.5, 51.5, 290, 86, 8);
    setColor(cr, pal::navyLight, 0.55);
    cairo_fill_preserve(cr);
    setColor(cr, pal::teal);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int y : {74, 94, 114}) {
        cairo_move_to(cr, 22, y + 0.5);
        cairo_line_to(cr, 296, y + 0.5);
    }
    setColor(cr, pal::teal, 0.45);
    cairo_stroke(cr);
    drawText(cr, "X  change      O  back", 24, 160, 10, Weight::Normal, pal::ice, 0.0, 0.85);

    // A window onto space, painted in.
    const double wx = 324, wy = 22, ww = 142, wh = 168;
    cairo_save(cr);
    roundedRect(cr, wx, wy, ww, wh, 10);
    cairo_clip(cr);
    setColor(cr, rgb8(0, 0, 0));
    cairo_paint(cr);
    drawStars(cr, wx, wy, ww, wh, 55, 999);
    // The planet's centre lies outside the window, so the clip leaves only its upper-left part
    // inside.
    drawPlanet(cr, 300, 250, 100);
    cairo_restore(cr);
    drawBezel(cr, wx, wy, ww, wh, 10);

    drawGround(cr, 480, 272, 240, 7);
    drawPad(cr, 380, 236, 48);
    drawLanderShape(cr, 404, 224, 1.0, 0);
    const char* rel = "data/menu/menu_options.png";
    out.note(rel, KeyKind::Cyan, writeOpaquePng(out.full(rel), c, Depth::Bits16, true, kCyan));
}

// --- name entry ------------------------------------------------------------

// The two name entry backgrounds alternate (9 and 10 frames); the second
// lights the name field so it blinks. Panels sit under the game's 8x8 texts:
// light ones under the blue texts, dark ones under the white and red ones.
void writeNamer(Output& out, const char* rel, bool lit) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    paintBackdrop(cr, 480, 272);
    const Rgb paper = rgb8(214, 226, 240);

    // Watermark and illustration in the free areas.
    drawText(cr, "PILOT", 240, 96, 58, Weight::Bold, pal::navyLight, 0.5, 0.8);
    drawLanderShape(cr, 418, 168, 2.4, lit ? 3 : 2);

    // "Name Entry" (blue) at (200, 10).
    roundedRect(cr, 191.5, 5.5, 98, 17, 4);
    setColor(cr, paper);
    cairo_fill_preserve(cr);
    setColor(cr, pal::teal);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // Name field: blue name and red cursor letter at y 120, white underline
    // row right under the plate.
    if (lit) {
        // Four rounded rectangles, each 1 pixel larger, are stacked at 0.10 alpha. Near the field
        // four layers add up, so the halo fades outward.
        for (int i = 4; i >= 1; --i) {
            roundedRect(cr, 180 - i, 112 - i, 100 + 2 * i, 17 + 2 * i, 3 + i);
            setColor(cr, pal::orange, 0.10);
            cairo_fill(cr);
        }
    }
    roundedRect(cr, 180.5, 112.5, 99, 16, 3);
    setColor(cr, paper);
    cairo_fill_preserve(cr);
    setColor(cr, lit ? pal::orange : pal::teal);
    cairo_set_line_width(cr, lit ? 2 : 1);
    cairo_stroke(cr);
    // Arrows either side of the field.
    for (int side = 0; side < 2; ++side) {
        // The field spans x 180 to 280. The left arrow's tip points out to 164 and the right one's
        // to 296.
        const double x = side == 0 ? 170 : 290;
        const double d = side == 0 ? -1 : 1;
        cairo_move_to(cr, x, 114);
        cairo_line_to(cr, x + 6 * d, 120.5);
        cairo_line_to(cr, x, 127);
        cairo_close_path(cr);
        setColor(cr, lit ? pal::orange : pal::teal);
        cairo_fill(cr);
    }

    // "Last Name Used, " (white) at (10, 190) and the last name (red) at (10, 200).
    roundedRect(cr, 4.5, 184.5, 150, 27, 5);
    setColor(cr, pal::navyLight, 0.6);
    cairo_fill_preserve(cr);
    setColor(cr, pal::teal);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // Controls: "CONTROLS" (white) at y 220 stays on the dark backdrop; the
    // blue lines at y 230, 240, 250 get a light panel; y 260 carries the blue
    // "X to Confirm name" or the white "Press X", so it gets a middle tone.
    roundedRect(cr, 4.5, 227.5, 340, 31, 4);
    setColor(cr, paper);
    cairo_fill(cr);
    roundedRect(cr, 4.5, 258.5, 146, 12, 3);
    setColor(cr, rgb8(112, 134, 186));
    cairo_fill(cr);
    out.note(rel, KeyKind::Cyan, writeOpaquePng(out.full(rel), c, Depth::Bits16, true, kCyan));
}

// --- pause menu --------------------------------------------------------------

// Panel at (120, 50); items at (180, 90), (178, 110), (178, 130), (165, 170),
// that is (60, 40), (58, 60), (58, 80) and (45, 120) inside it.
void paintPauseBack(Canvas& c) {
    cairo_t* cr = c.cr();
    // A soft shadow made of six stacked 0.10-alpha rectangles shifted down and right. The largest
    // (i = 6) spans x 4 to 238 and y 3 to 159, still inside the 240x160 canvas.
    for (int i = 6; i >= 1; --i) {
        roundedRect(cr, 4 + 3 - i * 0.5, 2 + 4 - i * 0.5, 228 + i, 150 + i, 10 + i);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.10);
        cairo_fill(cr);
    }
    // The panel spans x 4 to 232, so its centre is x 118, the anchor used by the title and by
    // every item label.
    roundedRect(cr, 4, 2, 228, 150, 10);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 2, 0, 152);
    cairo_pattern_add_color_stop_rgb(g, 0, pal::navyLight.r, pal::navyLight.g, pal::navyLight.b);
    cairo_pattern_add_color_stop_rgb(g, 1, pal::space.r, pal::space.g, pal::space.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, pal::tealLight);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    drawTitle(cr, "Paused", 118, 29, 18, 0.5);
    cairo_set_line_width(cr, 1);
    setColor(cr, pal::teal);
    // One rule under the title and one above "Leave Game" at y 120.
    cairo_move_to(cr, 40, 34.5);
    cairo_line_to(cr, 196, 34.5);
    cairo_move_to(cr, 40, 109.5);
    cairo_line_to(cr, 196, 109.5);
    cairo_stroke(cr);
}

void writePauseItems(Output& out, const Canvas& back) {
    struct Item {
        const char* rel;
        const char* text;
        int x, y, w, h;
        Rgb color;
    };
    const Item items[4] = {
        {"data/menu/pause_sg.png", "Save Game", 60, 40, 120, 18, pal::textWarm},
        {"data/menu/pause_lg.png", "Load Game", 58, 60, 124, 18, pal::textWarm},
        {"data/menu/pause_mp.png", "Music", 58, 80, 124, 18, pal::textWarm},
        {"data/menu/pause_lm.png", "Leave Game", 45, 120, 150, 20, rgb8(255, 150, 120)},
    };
    for (const Item& it : items) {
        Canvas c(it.w, it.h);
        // The panel's centre line is x 118 inside it.
        drawText(c.cr(), it.text, 118 - it.x, it.h - 4.5, 14, Weight::Bold, it.color, 0.5);
        KeyedOptions o;
        o.matte = &back;
        o.matteX = it.x;
        o.matteY = it.y;
        o.alphaThreshold = 24;
        out.note(it.rel, KeyKind::Cyan, writeKeyedPng(out.full(it.rel), c, o));
    }
}

}  // namespace

void writeMenuArt(Output& out) {
    // Both backgrounds are painted before their items because the item writers key against them as
    // mattes. The backgrounds themselves are written with alpha so the cleared window and shadow
    // stay transparent.
    Canvas background(480, 272);
    paintMenuBackground(background);
    out.note("data/menu/menu_background.png", KeyKind::Alpha,
             writeRgbaPng(out.full("data/menu/menu_background.png"), background));
    writeMenuItems(out, background);
    writeStarBand(out);
    writeVaziziv(out);
    writeMenuOptions(out);
    writeNamer(out, "data/menu/namer1.png", false);
    writeNamer(out, "data/menu/namer2.png", true);
    Canvas pause(240, 160);
    paintPauseBack(pause);
    out.note("data/menu/pause_back.png", KeyKind::Alpha,
             writeRgbaPng(out.full("data/menu/pause_back.png"), pause));
    writePauseItems(out, pause);
}

}  // namespace assetgen
