// The application icons at the sizes desktops ask for, and as SVG: the
// lander with its flame lit over a night-blue rounded tile for the game; the
// same tile with the editor's grid, a pencil and a smaller lander for the
// map editor, so the two launchers tell apart at a glance. The game uses the
// 48-pixel one as its window icon; the install puts the rest in the hicolor
// theme.
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "assets.h"
#include "canvas.h"

namespace assetgen {

namespace {
void drawTile(cairo_t* cr, double s) {
    const double inset = s * 0.04;
    roundedRect(cr, inset, inset, s - 2 * inset, s - 2 * inset, s * 0.18);
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, s);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.13, 0.23, 0.36);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.02, 0.04, 0.09);
    cairo_set_source(cr, bg);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(bg);
    setColor(cr, pal::tealLight, 0.9);
    cairo_set_line_width(cr, std::max(1.0, s / 48.0));
    cairo_stroke(cr);
}

void drawGameIcon(cairo_t* cr, double s) {
    drawTile(cr, s);
    // A cave floor with a landing pad.
    setColor(cr, pal::navyLight);
    cairo_rectangle(cr, s * 0.12, s * 0.80, s * 0.76, s * 0.06);
    cairo_fill(cr);
    setColor(cr, pal::green);
    cairo_rectangle(cr, s * 0.34, s * 0.78, s * 0.32, s * 0.03);
    cairo_fill(cr);
    // The lander (28 units tall) fills most of the tile.
    drawLanderShape(cr, s * 0.5, s * 0.44, s * 0.62 / 28.0, 1);
}

void drawEditorIcon(cairo_t* cr, double s) {
    drawTile(cr, s);
    // The editor's grid of cells, a few of them painted as cave wall.
    const double x0 = s * 0.14, cell = s * 0.18;
    setColor(cr, rgb8(128, 104, 82));
    for (auto [cx, cy] : {std::pair{0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 2}, {3, 0}})
        cairo_rectangle(cr, x0 + cx * cell, x0 + cy * cell, cell, cell);
    cairo_fill(cr);
    setColor(cr, pal::tealLight, 0.55);
    cairo_set_line_width(cr, std::max(1.0, s / 64.0));
    for (int i = 0; i <= 4; ++i) {
        cairo_move_to(cr, x0 + i * cell, x0);
        cairo_line_to(cr, x0 + i * cell, x0 + 4 * cell);
        cairo_move_to(cr, x0, x0 + i * cell);
        cairo_line_to(cr, x0 + 4 * cell, x0 + i * cell);
    }
    cairo_stroke(cr);
    drawLanderShape(cr, x0 + 1.5 * cell, x0 + 1.4 * cell, s * 0.30 / 28.0, 0);
    // A pencil across the lower right corner.
    cairo_save(cr);
    cairo_translate(cr, s * 0.70, s * 0.66);
    cairo_rotate(cr, -M_PI / 4);
    const double len = s * 0.46, w = s * 0.11;
    setColor(cr, pal::green);
    cairo_rectangle(cr, -len * 0.5, -w / 2, len * 0.75, w);
    cairo_fill(cr);
    setColor(cr, rgb8(240, 214, 170));
    cairo_move_to(cr, len * 0.25, -w / 2);
    cairo_line_to(cr, len * 0.5, 0);
    cairo_line_to(cr, len * 0.25, w / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    setColor(cr, rgb8(30, 30, 30));
    cairo_move_to(cr, len * 0.43, -w * 0.14);
    cairo_line_to(cr, len * 0.5, 0);
    cairo_line_to(cr, len * 0.43, w * 0.14);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void writeIcon(Output& out, const std::string& name, void (*draw)(cairo_t*, double)) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        Canvas c(size, size);
        draw(c.cr(), size);
        const std::string rel = "icons/" + name + "-" + std::to_string(size) + ".png";
        makeParentDirs(out.full(rel));
        if (!writeRgbaPng(out.full(rel), c)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", out.full(rel).c_str());
            out.ok = false;
        }
    }
    // The scalable one, drawn by the same code on a 256-unit page.
    const std::string svg = out.full("icons/" + name + ".svg");
    cairo_surface_t* surface = cairo_svg_surface_create(svg.c_str(), 256, 256);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    draw(cr, 256);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", svg.c_str());
        out.ok = false;
    }
    cairo_surface_destroy(surface);
}
}  // namespace

void writeIconArt(Output& out) {
    writeIcon(out, "tuklander", drawGameIcon);
    writeIcon(out, "tuklander-editor", drawEditorIcon);
}

}  // namespace assetgen
