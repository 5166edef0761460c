// Text output with the 8x8 font: a cursor, a text colour and a background
// colour, drawn through the same alpha modes and clipping as everything else.
#include <algorithm>
#include <bit>

#include "platform/render/font_glyphs.h"
#include "platform/render/gfx_blend.h"
#include "platform/render/render.h"
#include "platform/system/system.h"

int textCursorX = 0, textCursorY = 0;

namespace {

struct TextColours {
    uint32_t color = 0xFFFFFFFFu;       // opaque white
    uint32_t background = 0xFF000000u;  // opaque black until the game sets its own
};
TextColours colours;

const uint8_t kBlank[FONT_CELL] = {};

// Draws one cell with its top-left corner at (x, y), clipped.
template <int Mode>
void drawCell(uint32_t* fb, const uint8_t* glyph, int x, int y) {
    using gfx::state;
    if (x > state.clipX1 || y > state.clipY1 || x < state.clipX0 - (FONT_CELL - 1) ||
        y < state.clipY0 - (FONT_CELL - 1))
        return;
    const int x0 = std::max(x, state.clipX0), x1 = std::min(x + FONT_CELL - 1, state.clipX1);
    const int y0 = std::max(y, state.clipY0), y1 = std::min(y + FONT_CELL - 1, state.clipY1);
    if (x0 > x1 || y0 > y1) return;
    const bool background = (colours.background >> 24) != 0;
    const uint32_t coef = state.alphaCoef;
    // Columns of the cell left after clipping, as a mask over the glyph row.
    const unsigned visible = (0xFFu >> (x0 - x)) & (0xFFu << (x + FONT_CELL - 1 - x1));
    for (int py = y0; py <= y1; ++py) {
        uint32_t* row = fb + py * SCREEN_WIDTH;
        unsigned bits = glyph[py - y] & visible;
        if (background) {
            for (int px = x0; px <= x1; ++px)
                gfx::put<Mode>(
                    row[px], bits & (0x80u >> (px - x)) ? colours.color : colours.background, coef);
            continue;
        }
        while (bits) {  // only the set pixels
            const int column = std::countl_zero(uint8_t(bits));
            gfx::put<Mode>(row[x + column], colours.color, coef);
            bits &= ~(0x80u >> column);
        }
    }
}

}  // namespace

void textInit() {
    textCursorX = 0;
    textCursorY = 0;
    colours = TextColours{};
}

void textSetColor(uint32_t color) { colours.color = color; }
void textSetBackground(uint32_t color) { colours.background = color; }
uint32_t textColor() { return colours.color; }
uint32_t textBackground() { return colours.background; }

// Characters without a glyph take a blank cell, so every byte advances the
// cursor by one cell and a line's width is always 8 pixels a character.
namespace {
// The pad glyphs printed into the frame being drawn, and into the frame on
// show: bit n - 1 for glyph n. The window's button legend reads them.
uint32_t gGlyphsDrawing = 0, gGlyphsShown = 0;
}  // namespace

void textFrameShown() {
    gGlyphsShown = gGlyphsDrawing;
    gGlyphsDrawing = 0;
}

uint32_t textGlyphsShown() { return gGlyphsShown; }

void textPrint(const std::string& s) {
    // The cells the string covers, clipped, are named to the buffer once
    // rather than cell by cell. A new line starts at the left edge.
    using gfx::state;
    int64_t left = textCursorX, right = int64_t(textCursorX) - 1, x = textCursorX;
    int64_t bottom = int64_t(textCursorY) + FONT_CELL - 1;
    for (const char ch : s) {
        if (ch == '\n') {
            x = 0;
            left = std::min<int64_t>(left, 0);
            bottom += FONT_CELL;
        } else {
            if (ch >= GLYPH_CROSS && ch <= GLYPH_TRIANGLE) gGlyphsDrawing |= 1u << (ch - 1);
            x += FONT_CELL;
            right = std::max(right, x - 1);
        }
    }
    left = std::max<int64_t>(left, state.clipX0);
    right = std::min<int64_t>(right, state.clipX1);
    const int64_t top = std::max<int64_t>(textCursorY, state.clipY0);
    bottom = std::min<int64_t>(bottom, state.clipY1);
    uint32_t* fb = left <= right && top <= bottom
                       ? gfx::target(int(left), int(top), int(right), int(bottom))
                       : nullptr;
    gfx::withMode([&]<int Mode>() {
        for (const char ch : s) {
            if (ch == '\n') {
                textCursorX = 0;
                textCursorY += FONT_CELL;
                continue;
            }
            const uint8_t* glyph = fontGlyph(static_cast<unsigned char>(ch));
            if (fb) drawCell<Mode>(fb, glyph ? glyph : kBlank, textCursorX, textCursorY);
            textCursorX += FONT_CELL;
        }
    });
}

void textPrintAt(int x, int y, const std::string& s) {
    textCursorX = x;
    textCursorY = y;
    textPrint(s);
}

int textWidth(const std::string& s) {
    int widest = 0, current = 0;
    for (const char ch : s) {
        if (ch == '\n') {
            current = 0;
            continue;
        }
        current += FONT_CELL;
        widest = std::max(widest, current);
    }
    return widest;
}
