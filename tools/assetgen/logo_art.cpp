// The five full-screen pictures shown by the logo screens: sponsor logo,
// the two bonus pictures, the end picture and the credits.
#include <cmath>
#include <string>
#include <vector>

#include "assets.h"

namespace assetgen {

namespace {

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
    textPath(cr, text, x, y, size, Weight::Bold, 0.5);
    setColor(cr, rgb8(8, 10, 20));
    cairo_set_line_width(cr, size / 7);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - size * 0.8, 0, y);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.92, 0.56);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.52, 0.12);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void pressX(cairo_t* cr) {
    roundedRect(cr, 372.5, 242.5, 96, 20, 6);
    setColor(cr, pal::navyLight, 0.9);
    cairo_fill_preserve(cr);
    setColor(cr, pal::tealLight);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    drawText(cr, "Press X", 420.5, 257, 12, Weight::Bold, pal::textWarm, 0.5);
}

void ground(cairo_t* cr, double top) {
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
    roundedRect(cr, cx - w / 2, y, w, 7, 2);
    setColor(cr, pal::metal);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - w / 2 + 2, y + 7, w - 4, 4);
    setColor(cr, pal::yellow);
    cairo_fill(cr);
}

bool save(Output& out, const char* rel, const Canvas& c) {
    // Loaded as 32-bit with no key: kept exactly as drawn.
    const bool ok = writeOpaquePng(out.full(rel), c, Depth::Full, false, nullptr);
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

void writePacBonus(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    paintSpace(cr, 5);
    title(cr, "Bonus Stage", 240, 52, 34);
    drawText(cr, "The maze caves", 240, 80, 16, Weight::Bold, pal::tealLight, 0.5);
    // A little maze with a trail of keys.
    const double mx = 140, my = 98, cell = 20;
    const char* maze[6] = {"##########", "#k..#...k#", "#.#.#.##.#", "#.#...#..#",
                           "#k..#.L.k#", "##########"};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            const char ch = maze[y][x];
            const double px = mx + x * cell, py = my + y * cell;
            if (ch == '#') {
                roundedRect(cr, px + 1, py + 1, cell - 2, cell - 2, 4);
                setColor(cr, pal::teal);
                cairo_fill(cr);
            } else if (ch == 'k') {
                cairo_arc(cr, px + 10, py + 10, 4, 0, 2 * M_PI);
                setColor(cr, pal::yellow);
                cairo_fill(cr);
            } else if (ch == 'L') {
                drawLanderShape(cr, px + 10, py + 10, 0.7, 0);
            } else {
                cairo_arc(cr, px + 10, py + 10, 1.5, 0, 2 * M_PI);
                setColor(cr, pal::ice, 0.7);
                cairo_fill(cr);
            }
        }
    drawText(cr, "Find every key before the exit will open.", 240, 236, 12, Weight::Normal,
             pal::ice, 0.5);
    pressX(cr);
    save(out, "logo/pacBonus.png", c);
}

void writeGravBonus(Output& out) {
    Canvas c(480, 272);
    cairo_t* cr = c.cr();
    paintSpace(cr, 6);
    title(cr, "Bonus Stage", 240, 52, 34);
    drawText(cr, "Gravity flip", 240, 80, 16, Weight::Bold, pal::tealLight, 0.5);
    // Ceiling with a pad, and a lander hanging upside down under it.
    cairo_rectangle(cr, 120, 96, 240, 14);
    setColor(cr, pal::teal);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 240, 110);
    cairo_scale(cr, 1, -1);
    pad(cr, 0, -7, 70);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 240, 150);
    cairo_rotate(cr, M_PI);
    drawLanderShape(cr, 0, 0, 2.0, 2);
    cairo_restore(cr);
    // Arrows pointing up.
    for (double ax : {160.0, 320.0}) {
        cairo_move_to(cr, ax, 140);
        cairo_line_to(cr, ax + 12, 160);
        cairo_line_to(cr, ax + 5, 160);
        cairo_line_to(cr, ax + 5, 190);
        cairo_line_to(cr, ax - 5, 190);
        cairo_line_to(cr, ax - 5, 160);
        cairo_line_to(cr, ax - 12, 160);
        cairo_close_path(cr);
        setColor(cr, pal::orange);
        cairo_fill(cr);
    }
    drawText(cr, "Up is down now: land on the ceiling pads.", 240, 226, 12, Weight::Normal,
             pal::ice, 0.5);
    pressX(cr);
    save(out, "logo/gravBonus.png", c);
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
    title(cr, "Mission Complete", 200, 60, 30);
    drawText(cr, "Every cave flown, every key found.", 200, 88, 13, Weight::Normal, pal::ice, 0.5);
    ground(cr, 200);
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
    struct Line {
        const char* text;
        double size;
        bool head;
    };
    const std::vector<Line> lines = {
        {"Design and programming", 11, true}, {"the Tuk Lander team", 14, false},
        {"Pictures, sounds and music", 11, true}, {"made by the asset generator", 14, false},
        {"Lettering", 11, true}, {"DejaVu Sans", 14, false},
    };
    double y = 84;
    for (const Line& l : lines) {
        drawText(cr, l.text, 240, y, l.size, l.head ? Weight::Normal : Weight::Bold,
                 l.head ? pal::tealLight : pal::textWarm, 0.5);
        y += l.head ? 18 : 24;
    }
    drawText(cr, "Thank you for playing!", 240, 232, 15, Weight::Bold, pal::yellow, 0.5);
    drawLanderShape(cr, 70, 200, 1.4, 3);
    pressX(cr);
    save(out, "logo/credits.png", c);
}

}  // namespace

void writeLogoArt(Output& out) {
    writeSponsor(out);
    writePacBonus(out);
    writeGravBonus(out);
    writeEnd(out);
    writeCredits(out);
}

}  // namespace assetgen
