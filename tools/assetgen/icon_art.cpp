// The application icon at the sizes desktops ask for: the lander with its
// flame lit over a night-blue rounded tile. The game uses the 48-pixel one
// as its window icon, and the install puts all three in the hicolor theme.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "assets.h"
#include "canvas.h"

namespace assetgen {

namespace {
void drawIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width();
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
}  // namespace

void writeIconArt(Output& out) {
    for (int size : {48, 128, 256}) {
        Canvas c(size, size);
        drawIcon(c);
        const std::string rel = "icons/tuklander-" + std::to_string(size) + ".png";
        makeParentDirs(out.full(rel));
        if (!writeRgbaPng(out.full(rel), c)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", out.full(rel).c_str());
            out.ok = false;
        }
    }
}

}  // namespace assetgen
