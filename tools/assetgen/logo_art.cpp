// The five full-screen pictures shown by the logo screens: sponsor logo,
// the two bonus pictures (each introducing the campaign level shown after
// it), the end picture and the credits.
#include <cmath>
#include <string>
#include <vector>

#include "assets.h"

namespace assetgen {

namespace {

// Night-sky base for every picture: a vertical gradient from pal::space to pal::navy, then 140
// stars. Each picture passes its own seed, so its starfield is fixed but differs from the others.
void paintSpace(cairo_t* cr, uint32_t seed) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 272);
    cairo_pattern_add_color_stop_rgb(g, 0, pal::space.r, pal::space.g, pal::space.b);
    cairo_pattern_add_color_stop_rgb(g, 1, pal::navy.r, pal::navy.g, pal::navy.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    Rng rng(seed);
    for (int i = 0; i < 140; ++i) {
        const double x = rng.range(0, 480), y = rng.range(0, 272);
        cairo_arc(cr, x, y, rng.uniform() < 0.9 ? 0.6 : 1.1, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.9, 0.93, 1.0, rng.range(0.2, 0.9));
        cairo_fill(cr);
    }
}

void title(cairo_t* cr, const std::string& text, double x, double y, double size) {
    // textPath leaves the title as a path. It is stroked size/7 wide with round joins, and the
    // fill then covers the inner half of that outline. At size 30 the outline is about 4.3 px.
    textPath(cr, text, x, y, size, Weight::Bold, 0.5);
    setColor(cr, rgb8(8, 10, 20));
    cairo_set_line_width(cr, size / 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    // The gradient runs from 0.8·size above the baseline down to it. At y 52 and size 30 that is y
    // 28 to 52, yellow at the top shading to orange at the baseline.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - size * 0.8, 0, y);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.92, 0.56);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.52, 0.12);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void pressX(cairo_t* cr) {
    // The box spans x 372.5–468.5, so its centre is 420.5, where the label is centred. The
    // half-pixel positions keep the 1 px border on whole pixels.
    roundedRect(cr, 372.5, 242.5, 96, 20, 6);
    setColor(cr, pal::navyLight, 0.9);
    cairo_fill_preserve(cr);
    setColor(cr, pal::tealLight);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    drawText(cr, "Press X", 420.5, 257, 12, Weight::Bold, pal::textWarm, 0.5);
}

void ground(cairo_t* cr, double top) {
    // Closed ground shape: the left edge starts at top+10 and the curve ends at exactly `top` on
    // the right. Callers place pads from those heights.
    cairo_move_to(cr, 0, 272);
    cairo_line_to(cr, 0, top + 10);
    cairo_curve_to(cr, 120, top - 6, 300, top + 16, 480, top);
    cairo_line_to(cr, 480, 272);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, 272);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.14, 0.30, 0.36);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.03, 0.07, 0.12);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, pal::teal);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void pad(cairo_t* cr, double cx, double y, double w) {
    // A 7 px metal deck with a yellow band under it, inset 2 px at each side.
    roundedRect(cr, cx - w / 2, y, w, 7, 2);
    setColor(cr, pal::metal);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - w / 2 + 2, y + 7, w - 4, 4);
    setColor(cr, pal::yellow);
    cairo_fill(cr);
}

// `title` goes into the file as its Title text: for a bonus picture, the
// level it introduces, which the tests hold against the campaign's maps.
bool save(Output& out, const char* rel, const Canvas& c, const std::string& title = "") {
    // Loaded as 32-bit with no key: kept exactly as drawn.
    const bool ok = writeOpaquePng(out.full(rel), c, Depth::Full, false, nullptr, title);
    out.note(rel, KeyKind::None, ok);
    return ok;
}

void writeSponsor(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    setColor(cr, rgb8(0, 0, 0));
    cairo_paint(cr);
    cairo_pattern_t* glow = cairo_pattern_create_radial(240, 110, 4, 240, 110, 170);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.14, 0.38, 0.46, 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.14, 0.38, 0.46, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // Emblem: a hexagon holding a stylised Z.
    const double cx = 240, cy = 102, r = 46;
    for (int i = 0; i < 6; ++i) {
        // Vertices at 30° + 60°·i. Angle 90° points down with y pointing down, so the hexagon has
        // a point at top and bottom.
        const double a = M_PI / 6 + i * M_PI / 3;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_pattern_t* hg = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(hg, 0, 0.16, 0.30, 0.46);
    cairo_pattern_add_color_stop_rgb(hg, 1, 0.04, 0.08, 0.16);
    cairo_set_source(cr, hg);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(hg);
    cairo_set_line_width(cr, 4);
    setColor(cr, pal::tealLight);
    cairo_stroke(cr);
    // The Z is an open three-segment polyline stroked 8 px wide. Miter joins keep its corners
    // sharp and square caps extend the free ends.
    cairo_move_to(cr, cx - 20, cy - 20);
    cairo_line_to(cr, cx + 20, cy - 20);
    cairo_line_to(cr, cx - 20, cy + 20);
    cairo_line_to(cr, cx + 20, cy + 20);
    cairo_set_line_width(cr, 8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_pattern_t* zg = cairo_pattern_create_linear(0, cy - 22, 0, cy + 22);
    cairo_pattern_add_color_stop_rgb(zg, 0, 1.0, 0.90, 0.50);
    cairo_pattern_add_color_stop_rgb(zg, 1, 1.0, 0.50, 0.12);
    cairo_set_source(cr, zg);
    cairo_stroke(cr);
    cairo_pattern_destroy(zg);
    drawText(cr, "Z E N T H R A", 240, 196, 30, Weight::Bold, pal::ice, 0.5);
    drawText(cr, "i n t e r a c t i v e", 240, 218, 12, Weight::Normal, pal::tealLight, 0.5);
    drawText(cr, "presents", 240, 252, 11, Weight::Normal, pal::metal, 0.5, 0.8);
    save(out, "logo/zenthra.png", c);
}

// A key as the pictures draw it: ring and bit, gold.
void keyShape(cairo_t* cr, double x, double y) {
    // The ring is centred 5 px left of (x, y). The bit runs from x − 1 to x + 9, with teeth
    // hanging at x + 5 and x + 8. The fill reuses the yellow set for the ring.
    cairo_arc(cr, x - 5, y, 4, 0, 2 * M_PI);
    cairo_set_line_width(cr, 2.2);
    setColor(cr, pal::yellow);
    cairo_stroke(cr);
    cairo_rectangle(cr, x - 1, y - 1.2, 10, 2.4);
    cairo_rectangle(cr, x + 5, y, 2, 4);
    cairo_rectangle(cr, x + 8, y, 1.6, 3);
    cairo_fill(cr);
}

// Shown before level 11 (the pictures are tied to the level numbers that
// follow them): a short moon landing with one key and nobody in the way.
constexpr const char* kPacBonusTitle = "Level 11: Calm";
void writePacBonus(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    paintSpace(cr, 5);
    // The same constant is drawn here and passed to save as the Title text, so the picture and its
    // metadata always name the same level.
    title(cr, kPacBonusTitle, 240, 52, 30);
    drawText(cr, "A breather", 240, 80, 16, Weight::Bold, pal::tealLight, 0.5);
    // Earth low in the sky over the moon.
    cairo_pattern_t* eg = cairo_pattern_create_radial(392, 116, 3, 396, 120, 24);
    cairo_pattern_add_color_stop_rgb(eg, 0, 0.55, 0.80, 1.0);
    cairo_pattern_add_color_stop_rgb(eg, 1, 0.10, 0.30, 0.62);
    cairo_arc(cr, 396, 120, 22, 0, 2 * M_PI);
    cairo_set_source(cr, eg);
    cairo_fill(cr);
    cairo_pattern_destroy(eg);
    ground(cr, 176);
    pad(cr, 110, 178, 60);
    pad(cr, 356, 176, 60);
    // The lander drifting across, the one key on the way.
    drawLanderShape(cr, 200, 130, 1.6, 1, 0.6);
    keyShape(cr, 290, 150);
    cairo_set_line_width(cr, 1.2);
    setColor(cr, pal::ice, 0.5);
    // The dashed route runs from the left pad, over the key, to the right pad.
    const double dashes[] = {3, 4};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_move_to(cr, 116, 168);
    cairo_curve_to(cr, 150, 120, 260, 124, 290, 140);
    cairo_curve_to(cr, 320, 152, 350, 150, 356, 168);
    cairo_stroke(cr);
    // Dashing is switched off again. Otherwise the Press X border and any later stroke on this
    // context would come out dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
    drawText(cr, "One key, gentle gravity, no enemies.", 240, 218, 12, Weight::Normal, pal::ice,
             0.5);
    drawText(cr, "Catch your breath before the hard caves.", 240, 234, 12, Weight::Normal, pal::ice,
             0.5);
    pressX(cr);
    save(out, "logo/pacBonus.png", c, kPacBonusTitle);
}

// Shown before level 16: a long, heavy cave crossed from one end to the
// other, three keys and five guards along the way, fuel halfway.
constexpr const char* kGravBonusTitle = "Level 16: Trek";
void writeGravBonus(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    paintSpace(cr, 6);
    title(cr, kGravBonusTitle, 240, 52, 30);
    drawText(cr, "The long cave", 240, 80, 16, Weight::Bold, pal::tealLight, 0.5);
    // The cave: a winding band of rock, wider than the screen.
    auto rock = [&](bool top) {
        // Five points, 110 px apart from x 20 to 460, give the cave's zigzag edge. The band closes
        // back at y 90 (top) or 206 (bottom).
        const double ys[] = {top ? 96.0 : 196.0, top ? 112.0 : 182.0, top ? 100.0 : 200.0,
                             top ? 118.0 : 188.0, top ? 98.0 : 194.0};
        cairo_move_to(cr, 20, top ? 90 : 206);
        for (int i = 0; i < 5; ++i) cairo_line_to(cr, 20 + i * 110, ys[i]);
        cairo_line_to(cr, 460, top ? 90 : 206);
        cairo_close_path(cr);
        setColor(cr, pal::teal);
        cairo_fill_preserve(cr);
        setColor(cr, pal::tealLight);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };
    rock(true);
    rock(false);
    pad(cr, 52, 182, 40);   // start
    pad(cr, 240, 176, 40);  // fuel halfway
    drawText(cr, "FUEL", 240, 172, 9, Weight::Bold, pal::green, 0.5);
    pad(cr, 428, 182, 40);  // exit
    for (double kx : {150.0, 300.0, 388.0}) keyShape(cr, kx, 148);
    // Five guards.
    for (double gx : {110.0, 196.0, 266.0, 340.0, 414.0}) {
        // The guards' heights are staggered by gx % 3: x 110, 196, 266, 340 and 414 give y 148,
        // 140, 148, 140 and 132.
        cairo_arc(cr, gx, 132 + (int(gx) % 3) * 8, 5, 0, 2 * M_PI);
        setColor(cr, pal::red);
        cairo_fill(cr);
    }
    drawLanderShape(cr, 52, 164, 1.0, 0);
    // Arrow: all the way to the far end.
    cairo_move_to(cr, 80, 210);
    cairo_line_to(cr, 392, 210);
    cairo_set_line_width(cr, 3);
    setColor(cr, pal::orange);
    cairo_stroke(cr);
    cairo_move_to(cr, 404, 210);
    cairo_line_to(cr, 390, 203);
    cairo_line_to(cr, 390, 217);
    cairo_close_path(cr);
    cairo_fill(cr);
    drawText(cr, "Heavy gravity, three keys, five guards.", 240, 232, 12, Weight::Normal, pal::ice,
             0.5);
    drawText(cr, "Refuel halfway.", 240, 248, 12, Weight::Normal, pal::ice, 0.5);
    pressX(cr);
    save(out, "logo/gravBonus.png", c, kGravBonusTitle);
}

void writeEnd(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    paintSpace(cr, 7);
    // Home planet rising.
    cairo_pattern_t* pg = cairo_pattern_create_radial(380, 90, 4, 380, 96, 44);
    cairo_pattern_add_color_stop_rgb(pg, 0, 0.50, 0.80, 0.96);
    cairo_pattern_add_color_stop_rgb(pg, 0.7, 0.14, 0.40, 0.62);
    cairo_pattern_add_color_stop_rgb(pg, 1, 0.04, 0.12, 0.24);
    cairo_set_source(cr, pg);
    cairo_arc(cr, 380, 96, 40, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(pg);
    // The title and subtitle are centred at x 200, left of the planet at x 380.
    title(cr, "Mission Complete", 200, 60, 30);
    drawText(cr, "Every cave flown, every key found.", 200, 88, 13, Weight::Normal, pal::ice, 0.5);
    ground(cr, 200);
    // The pad top at 196 sits just under the ground line at 200. The lander is drawn 20 px above
    // it at y 176.
    pad(cr, 160, 196, 80);
    drawLanderShape(cr, 160, 176, 1.6, 0);
    // A flag beside the pad.
    cairo_move_to(cr, 230, 200);
    cairo_line_to(cr, 230, 158);
    setColor(cr, pal::metal);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, 231, 158);
    cairo_line_to(cr, 258, 165);
    cairo_line_to(cr, 231, 172);
    cairo_close_path(cr);
    setColor(cr, pal::orange);
    cairo_fill(cr);
    pressX(cr);
    save(out, "logo/end.png", c);
}

void writeCredits(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    paintSpace(cr, 8);
    title(cr, "Tuk Lander", 240, 50, 32);
    // One credits line. `head` lines are small teal captions in normal weight; the others are
    // larger names in bold.
    struct Line {
        const char* text;
        double size;
        bool head;
    };
    const std::vector<Line> lines = {
        {"Design and programming", 11, true},
        {"the Tuk Lander team", 14, false},
        {"Pictures, sounds and music", 11, true},
        {"made by the asset generator", 14, false},
        {"Lettering", 11, true},
        {"DejaVu Sans", 14, false},
    };
    double y = 84;
    for (const Line& l : lines) {
        drawText(cr, l.text, 240, y, l.size, l.head ? Weight::Normal : Weight::Bold,
                 l.head ? pal::tealLight : pal::textWarm, 0.5);
        // Baselines step 18 after a caption and 24 after a name: 84, 102, 126, 144, 168, 186. The
        // last line stays well above the thank-you line at y 232.
        y += l.head ? 18 : 24;
    }
    drawText(cr, "Thank you for playing!", 240, 232, 15, Weight::Bold, pal::yellow, 0.5);
    drawLanderShape(cr, 70, 200, 1.4, 3);
    pressX(cr);
    save(out, "logo/credits.png", c);
}

}  // namespace

// Writes the five pictures: sponsor, both bonus pictures, end and credits. Each is saved through
// save() and noted on `out`.
void writeLogoArt(Output& out) {
    writeSponsor(out);
    writePacBonus(out);
    writeGravBonus(out);
    writeEnd(out);
    writeCredits(out);
}

}  // namespace assetgen
