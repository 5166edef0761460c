// The contact sheet: every picture read back from the written files with the
// game's key colours applied, small sprites enlarged, plus mock-ups of the
// screens (menu, play, dark play, pause, name entry, options) assembled the
// way the game draws them, to judge sizes, positions and contrast.
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assets.h"

namespace assetgen {

namespace {

// Loads a written PNG and applies the key as the game does.
cairo_surface_t* loadAsGame(const std::string& path, KeyKind key) {
    // On failure the error surface is returned unchanged; callers detect it through
    // cairo_surface_status.
    cairo_surface_t* src = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) return src;
    const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    // Repainting into a fresh ARGB32 surface gives every picture the same layout whatever the
    // PNG's colour type was. Opaque pixels get alpha 0xFF, which the key comparison below depends
    // on.
    cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(dst);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(src);
    if (key == KeyKind::Alpha || key == KeyKind::None) return dst;
    // The key includes full alpha, so only opaque pixels that exactly match the key colour are
    // cleared. Any other key kind falls through to black.
    const uint32_t k = key == KeyKind::White  ? 0xFFFFFFFFu
                       : key == KeyKind::Cyan ? 0xFF00FFFFu
                                              : 0xFF000000u;
    cairo_surface_flush(dst);
    unsigned char* data = cairo_image_surface_get_data(dst);
    const int stride = cairo_image_surface_get_stride(dst);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t* p = reinterpret_cast<uint32_t*>(data + y * stride + x * 4);
            if (*p == k) *p = 0;
        }
    // The loop wrote raw memory, so cairo is told the whole surface changed.
    cairo_surface_mark_dirty(dst);
    return dst;
}

// 8-pixel checks behind each picture make transparent areas visible. The clip trims the last
// partial squares, and save/restore drops the clip afterwards.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int yy = 0; yy < h; yy += 8)
        for (int xx = 0; xx < w; xx += 8) {
            const bool dark = ((xx / 8) + (yy / 8)) % 2;
            cairo_set_source_rgb(cr, dark ? 0.55 : 0.75, dark ? 0.25 : 0.35, dark ? 0.55 : 0.75);
            cairo_rectangle(cr, x + xx, y + yy, 8, 8);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

void drawImage(cairo_t* cr, cairo_surface_t* s, double x, double y, double scale = 1.0,
               double alpha = 1.0) {
    cairo_save(cr);
    // Translates before scaling, so enlargement grows out from (x, y).
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, 0, 0);
    // Nearest-neighbour filtering keeps enlarged pixels sharp instead of blurring them.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void drawFrame(cairo_t* cr, cairo_surface_t* s, int frame, int fw, int fh, double x, double y,
               double alpha = 1.0) {
    // Frames are read row by row across the sheet. With a 256-wide sheet and fw = 32 there are 8
    // columns, so frame 9 is column 1, row 1. The source is then shifted by (-32, -32) so that
    // frame lands in the clipped cell.
    const int cols = cairo_image_surface_get_width(s) / fw;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, fw, fh);
    cairo_clip(cr);
    cairo_set_source_surface(cr, s, x - (frame % cols) * fw, y - (frame / cols) * fh);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void rect(cairo_t* cr, double x0, double y0, double x1, double y1, double r, double g, double b,
          double a) {
    // Takes two corners, not a position and size.
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);
}

// Stand-in for the game's 8x8 text: a monospace face about 8 pixels wide.
void text8(cairo_t* cr, const std::string& s, double x, double y, double r, double g, double b) {
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 13.3, 10.0);  // advance of 8 pixels, glyphs about 8 high
    cairo_set_font_matrix(cr, &m);
    cairo_set_source_rgb(cr, r, g, b);
    // y is treated as the top of the text, and cairo places text on its baseline, hence the +8.
    cairo_move_to(cr, x, y + 8);
    cairo_show_text(cr, s.c_str());
}

struct MapGrid {
    int w = 0, h = 0;
    std::vector<int> cells;
    std::string title, tiles, backdrop, enemy;
    int darkness = 0;
    // Cells are stored row-major, and x, y must lie inside w by h.
    int at(int x, int y) const { return cells[size_t(y) * w + x]; }
};

// The header gives width, height, gravity, four names, three integers that are read but unused,
// and darkness. Then come w*h cell codes, row-major. A missing file leaves w and h at 0, so the
// grid is empty.
MapGrid readMap(const std::string& path) {
    MapGrid m;
    std::ifstream f(path);
    double gravity;
    int move, spin, time;
    f >> m.w >> m.h >> gravity >> m.title >> m.tiles >> m.backdrop >> m.enemy >> move >> spin >>
        time >> m.darkness;
    m.cells.assign(size_t(m.w) * m.h, 0);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) f >> m.cells[size_t(y) * m.w + x];
    return m;
}

class Sheet {
public:
    Sheet(const Output& out) : out_(out) {}
    ~Sheet() {
        for (auto& [k, s] : cache_) cairo_surface_destroy(s);
    }
    // Every loaded surface is cached by relative path, failed ones included, and all are destroyed
    // with the Sheet. The key comes from the last image entry with this path; a path not in the
    // list defaults to cyan.
    cairo_surface_t* get(const std::string& rel) {
        auto it = cache_.find(rel);
        if (it != cache_.end()) return it->second;
        KeyKind key = KeyKind::Cyan;
        for (const ImageEntry& e : out_.images)
            if (e.path == rel) key = e.key;
        cairo_surface_t* s = loadAsGame(out_.full(rel), key);
        cache_[rel] = s;
        return s;
    }

    // Background, tiles, enemies and lander of a level at its entry.
    void playScene(cairo_t* cr, const std::string& mapRel, bool withHud, int lives, int level = 1) {
        const MapGrid m = readMap(out_.full(mapRel));
        drawImage(cr, get("data/backgrounds/" + m.backdrop + ".png"), 0, 0);
        cairo_surface_t* tiles = get("data/tiles/" + m.tiles + ".png");
        int ex = 0, ey = 0;
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                const int c = m.at(x, y);
                // Cell codes map to tile frames: 1 to 1, 2 to 2, 3 to 3, 5 to 4, 8 to 6 and 9 to
                // 7. Every other code, including 4, 6 and 7, draws frame 0.
                const int frame = c == 1   ? 1
                                  : c == 2 ? 2
                                  : c == 3 ? 3
                                  : c == 5 ? 4
                                  : c == 8 ? 6
                                  : c == 9 ? 7
                                           : 0;
                if (x * 32 < 512 && y * 32 < 304)
                    drawFrame(cr, tiles, frame, 32, 32, x * 32, y * 32);
                // Code 4 marks where the lander is drawn. The last one found wins, and with none
                // it stays at cell (0, 0).
                if (c == 4) {
                    ex = x;
                    ey = y;
                }
                // Codes 6 and 7 also get the level's enemy sprite, inset 2 pixels into the cell.
                if ((c == 6 || c == 7) && x * 32 < 480 && y * 32 < 272)
                    drawImage(cr, get("data/sprites/enemies/" + m.enemy + ".png"), x * 32 + 2,
                              y * 32 + 2);
            }
        drawImage(cr, get("data/sprites/lander.png"), ex * 32 + 2, ey * 32 + 2);
        drawImage(cr, get("data/sprites/lander3.png"), ex * 32 + 80, ey * 32 + 40);
        // Darkness is the alpha, on a 0..255 scale, of a black band from x 80 to 430. The cave
        // overlay is then drawn over the whole screen.
        if (m.darkness > 0) {
            rect(cr, 80, 0, 430, 272, 0, 0, 0, m.darkness / 255.0);
            drawImage(cr, get("data/sprites/cave_img.png"), 0, 0);
        }
        if (!withHud) return;
        rect(cr, 0, 0, 480, 40, 0, 0, 0, 0.5);
        rect(cr, 230, 16, 290, 27, 50 / 255.0, 50 / 255.0, 1.0, 160 / 255.0);
        rect(cr, 1, 1, 100, 12, 20 / 255.0, 1.0, 20 / 255.0, 160 / 255.0);
        text8(cr, "Velocity", 230, 17, 0.78, 0.78, 0.78);
        text8(cr, "Fuel", 2, 2, 0.78, 0.78, 0.78);
        text8(cr, "Keys: 2", 2, 15, 0.78, 0.78, 0.78);
        text8(cr, "Pilot: TUK", 2, 25, 0.78, 0.78, 0.78);
        text8(cr, "Map #:" + std::to_string(level) + " | " + m.title, 330, 1, 0.78, 0.78, 0.78);
        drawImage(cr, get("data/sprites/healthBar.png"), 350, 15);
        // The life boxes sit at x offsets relative to the health bar at 350, and at most five are
        // drawn. For example, lives = 3 fills 359-371, 378-390 and 398-410.
        const int boxes[5][2] = {{9, 21}, {28, 40}, {48, 60}, {67, 79}, {87, 100}};
        for (int i = 0; i < lives && i < 5; ++i)
            rect(cr, 350 + boxes[i][0], 20, 350 + boxes[i][1], 30, 20 / 255.0, 200 / 255.0,
                 50 / 255.0, 200 / 255.0);
    }

    void menuScene(cairo_t* cr) {
        rect(cr, 0, 0, 480, 272, 0, 0, 0, 1);
        drawImage(cr, get("data/menu/star.png"), 210, 0);
        drawImage(cr, get("data/menu/star.png"), 460, 0);
        drawImage(cr, get("data/sprites/vaziziv.png"), 300, 150);
        drawImage(cr, get("data/menu/menu_background.png"), 0, 0);
        const char* items[5] = {"singlep", "multip", "loadmap", "options", "exit"};
        const int ys[5] = {85, 114, 143, 171, 199};
        // Only the first item is fully opaque; the rest are drawn at 100/255, as unselected.
        for (int i = 0; i < 5; ++i)
            drawImage(cr, get(std::string("data/menu/") + items[i] + ".png"), 30, ys[i], 1.0,
                      i == 0 ? 1.0 : 100 / 255.0);
    }

    void pauseScene(cairo_t* cr) {
        // The pause screen is drawn over level 3 with 3 lives, dimmed by black at 120/255.
        playScene(cr, "data/maps/tuk_story/level_3.map", true, 3);
        rect(cr, 0, 0, 480, 272, 0, 0, 0, 120 / 255.0);
        drawImage(cr, get("data/menu/pause_back.png"), 120, 50);
        drawImage(cr, get("data/menu/pause_sg.png"), 180, 90, 1.0, 1.0);
        drawImage(cr, get("data/menu/pause_lg.png"), 178, 110, 1.0, 100 / 255.0);
        drawImage(cr, get("data/menu/pause_mp.png"), 178, 130, 1.0, 100 / 255.0);
        drawImage(cr, get("data/menu/pause_lm.png"), 165, 170, 1.0, 100 / 255.0);
    }

    void namerScene(cairo_t* cr, bool second, bool confirm) {
        drawImage(cr, get(second ? "data/menu/namer2.png" : "data/menu/namer1.png"), 0, 0);
        if (confirm) {
            text8(cr, "Are you sure", 180, 130, 1, 1, 1);
            text8(cr, "This name is OK?", 175, 140, 1, 1, 1);
            text8(cr, "Press X", 10, 260, 1, 1, 1);
            text8(cr, "TUK", 187, 150, 1, 0, 0);
            text8(cr, "No", 170, 200, 1, 0, 0);
            text8(cr, "Yes", 230, 200, 1, 1, 1);
            text8(cr, "Saving...", 350, 250, 1, 0, 0);
            return;
        }
        // The name is drawn in blue, then its first letter is redrawn in red on top to show the
        // cursor.
        text8(cr, "TUK       ", 190, 120, 0, 0, 1);
        text8(cr, "T", 190, 120, 1, 0, 0);
        text8(cr, "Name Entry", 200, 10, 0, 0, 1);
        text8(cr, "__________", 190, 123, 1, 1, 1);
        text8(cr, "CONTROLS", 10, 220, 1, 1, 1);
        text8(cr, "Up and Down to change letter/number", 10, 230, 0, 0, 1);
        text8(cr, "Left and Right to change letter placement", 10, 240, 0, 0, 1);
        text8(cr, "L to use Last name entered", 10, 250, 0, 0, 1);
        text8(cr, "X to Confirm name", 10, 260, 0, 0, 1);
        text8(cr, "Last Name Used, ", 10, 190, 1, 1, 1);
        text8(cr, "PILOT", 10, 200, 1, 0, 0);
    }

    void optionsScene(cairo_t* cr) {
        drawImage(cr, get("data/menu/menu_options.png"), 0, 0);
        text8(cr, "Player name: TUK", 25, 60, 1, 1, 1);
        text8(cr, "Sound FX: < On >", 25, 80, 1, 1, 1);
        text8(cr, "BackGround Music: < On >", 25, 100, 1, 1, 1);
        text8(cr, "Particle System: < On >", 25, 120, 1, 1, 1);
    }

private:
    const Output& out_;
    std::map<std::string, cairo_surface_t*> cache_;
};

}  // namespace

// Works in two passes. The first lays out every picture to find the sheet height, and the second
// draws the pictures, then twelve 480x272 screen mock-ups in two columns.
bool writeContactSheet(const Output& out, const std::string& file) {
    Sheet sheet(out);
    const int width = 1000;
    // Lay out the pictures first to know the height.
    struct Place {
        std::string rel;
        double x, y, scale;
        int w, h;
    };
    std::vector<Place> places;
    double x = 10, y = 10, rowH = 0;
    for (const ImageEntry& e : out.images) {
        cairo_surface_t* s = sheet.get(e.path);
        // The first picture that fails to load stops the whole sheet. The Sheet destructor still
        // frees whatever was loaded.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return false;
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        // Small pictures are enlarged. 32x32 gets 3x, and so does a 200x30 strip (h <= 40, w <=
        // 300). 128x96 gets 2x, and 480x272 stays at 1x.
        const double scale = std::max(w, h) <= 64 || (h <= 40 && w <= 300) ? 3.0
                             : std::max(w, h) <= 160                       ? 2.0
                                                                           : 1.0;
        // The extra 14 pixels leave room for the label under the picture.
        const double pw = w * scale, ph = h * scale + 14;
        // Wraps to a new row when the picture would pass the right margin. A picture wider than
        // the sheet is still placed at x = 10.
        if (x + pw > width - 10) {
            x = 10;
            y += rowH + 10;
            rowH = 0;
        }
        places.push_back({e.path, x, y, scale, w, h});
        // Each slot is at least 110 wide so that labels of tiny pictures do not overlap.
        x += std::max(pw, 110.0) + 10;
        rowH = std::max(rowH, ph);
    }
    const double mockTop = y + rowH + 20;
    const int mocks = 12;
    // Mock-ups take 290 pixels per row, two to a row: 12 mock-ups make 6 rows, or 1740 pixels,
    // below mockTop, plus a 10-pixel margin.
    const int height = int(mockTop + ((mocks + 1) / 2) * 290 + 10);

    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surf);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
    cairo_paint(cr);
    for (const Place& p : places) {
        checker(cr, p.x, p.y, p.w * p.scale, p.h * p.scale);
        drawImage(cr, sheet.get(p.rel), p.x, p.y, p.scale);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 9);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        // find_last_of returns npos when there is no slash, and npos + 1 wraps to 0, so the whole
        // path is used.
        std::string label = p.rel.substr(p.rel.find_last_of('/') + 1) + " " + std::to_string(p.w) +
                            "x" + std::to_string(p.h);
        cairo_move_to(cr, p.x, p.y + p.h * p.scale + 10);
        cairo_show_text(cr, label.c_str());
    }
    for (int i = 0; i < mocks; ++i) {
        // Even-numbered mock-ups go in the left column at x 10, odd ones at x 500. Each pair takes
        // one row.
        const double mx = 10 + (i % 2) * 490, my = mockTop + (i / 2) * 290;
        cairo_save(cr);
        cairo_translate(cr, mx, my);
        cairo_rectangle(cr, 0, 0, 480, 272);
        // The clip keeps each scene inside its 480x272 frame even where a scene draws past it.
        cairo_clip(cr);
        switch (i) {
        case 0: sheet.menuScene(cr); break;
        case 1: sheet.optionsScene(cr); break;
        case 2: sheet.playScene(cr, "data/maps/tuk_story/level_1.map", true, 4); break;
        case 3: sheet.playScene(cr, "data/maps/tuk_story/level_8.map", true, 5, 8); break;
        case 4: sheet.pauseScene(cr); break;
        case 5: sheet.playScene(cr, "data/maps/level_1.map", false, 0); break;
        case 6: sheet.namerScene(cr, false, false); break;
        case 7: sheet.namerScene(cr, true, true); break;
        // The four further themes, each in a level that uses it.
        case 8: sheet.playScene(cr, "data/maps/tuk_story/level_2.map", true, 3, 2); break;
        case 9: sheet.playScene(cr, "data/maps/tuk_story/level_5.map", true, 3, 5); break;
        case 10: sheet.playScene(cr, "data/maps/tuk_story/level_4.map", true, 3, 4); break;
        case 11: sheet.playScene(cr, "data/maps/tuk_story/level_6.map", true, 3, 6); break;
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surf, file.c_str()) == CAIRO_STATUS_SUCCESS;
    // The sheet is tall; also write it in screen-sized pages (FILE-1.png, ...)
    // that an image viewer shows at full size.
    const std::string stem = file.size() > 4 && file.substr(file.size() - 4) == ".png"
                                 ? file.substr(0, file.size() - 4)
                                 : file;
    const int pageH = 700;
    // Pages are 700 high, and the last one takes the remainder. For example, height 2400 gives
    // pages of 700, 700, 700 and 300, named stem-1 to stem-4.
    for (int page = 0; page * pageH < height; ++page) {
        const int h = std::min(pageH, height - page * pageH);
        cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, h);
        cairo_t* pc = cairo_create(part);
        cairo_set_source_surface(pc, surf, 0, -page * pageH);
        cairo_paint(pc);
        cairo_destroy(pc);
        const std::string name = stem + "-" + std::to_string(page + 1) + ".png";
        // The write comes before `&& ok`, so every page is written even after an earlier failure,
        // while ok still records that failure.
        ok = cairo_surface_write_to_png(part, name.c_str()) == CAIRO_STATUS_SUCCESS && ok;
        cairo_surface_destroy(part);
    }
    cairo_surface_destroy(surf);
    return ok;
}

}  // namespace assetgen
