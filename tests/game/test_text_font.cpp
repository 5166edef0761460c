// Text output: glyph pixels, cursor movement, "\n", background and alpha.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame_pixels.h"
#include "platform/kit.h"
#include "platform/render/font_glyphs.h"
#include "platform/render/gfx_blend.h"

namespace {

using support::countNot;
using support::pixelAt;

constexpr uint32_t kBackground = 0xFF203040u;
constexpr uint32_t kInk = 0xFFFFFFFFu;

// The cell at (x, y) as eight rows of bits, a bit set where the pixel is `ink`.
std::vector<uint8_t> readCell(int x, int y, uint32_t ink) {
    std::vector<uint8_t> rows(8, 0);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (pixelAt(x + c, y + r) == ink) rows[r] |= uint8_t(0x80 >> c);
    return rows;
}

class TextFont : public ::testing::Test {
protected:
    void SetUp() override {
        gfxInit();
        textInit();
        textSetBackground(0);
        textSetColor(kInk);
        gfxClearScreen(kBackground);
    }
    void TearDown() override { gfxResetState(); }
};

TEST_F(TextFont, GlyphsLandOnTheirPixels) {
    // '-' is one bar in row 3, columns 1..5; '|' one column in rows 0..6.
    textPrintAt(100, 50, "-|");
    EXPECT_EQ(readCell(100, 50, kInk), (std::vector<uint8_t>{0, 0, 0, 0x7C, 0, 0, 0, 0}));
    EXPECT_EQ(readCell(108, 50, kInk),
              (std::vector<uint8_t>{0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0}));
    EXPECT_EQ(countNot(kBackground), 5 + 7);
    EXPECT_EQ(textCursorX, 116);
    EXPECT_EQ(textCursorY, 50);
}

TEST_F(TextFont, EveryCharacterHasItsOwnGlyph) {
    std::set<std::vector<uint8_t>> seen;
    std::string all = {GLYPH_CROSS, GLYPH_CIRCLE, GLYPH_SQUARE, GLYPH_TRIANGLE};
    for (int c = 33; c <= 126; ++c) all += char(c);
    for (size_t i = 0; i < all.size(); ++i) {
        gfxClearScreen(kBackground);
        textPrintAt(0, 0, std::string(1, all[i]));
        const std::vector<uint8_t> cell = readCell(0, 0, kInk);
        EXPECT_NE(cell, std::vector<uint8_t>(8, 0)) << int(all[i]) << " is blank";
        EXPECT_TRUE(seen.insert(cell).second) << int(all[i]) << " repeats another glyph";
        // The cell's right column stays clear so characters never touch.
        for (uint8_t row : cell) EXPECT_EQ(row & 1, 0) << int(all[i]);
    }
    gfxClearScreen(kBackground);
    textPrintAt(0, 0, " ");
    EXPECT_EQ(countNot(kBackground), 0);
    EXPECT_EQ(textCursorX, 8);
}

// Whole cells and cells cut by the clip, with ink that is only stored (opaque,
// or no blending) and ink that blends: each glyph's set pixels get the ink,
// every other pixel keeps the background, whatever the alpha mode.
TEST_F(TextFont, EveryGlyphInksExactlyItsBitsUnderEveryMode) {
    struct Case {
        int mode, coef;
        uint32_t ink, want;  // the colour an ink pixel becomes over kBackground
        int clipX0;          // the cell is at x 100: 100 draws it whole
    };
    const Case cases[] = {
        {GFX_ALPHA_DEFAULT, 255, 0xFFFFFFFFu, 0xFFFFFFFFu, 100},
        {GFX_ALPHA_DEFAULT, 255, 0xFF102030u, 0xFF102030u, 103},
        {GFX_ALPHA_NONE, 255, 0x00C0FFEEu, 0x00C0FFEEu, 100},
        {GFX_ALPHA_CONST, 255, 0xFFFFFFFFu, 0xFFFFFFFFu, 100},
        {GFX_ALPHA_CONST, 100, 0xFF000000u, gfx::blend(kBackground, 0xFF000000u, 100), 100},
        {GFX_ALPHA_DEFAULT, 255, 0x80000000u, gfx::blend(kBackground, 0x80000000u, 128), 102},
    };
    std::string all = {GLYPH_CROSS, GLYPH_CIRCLE, GLYPH_SQUARE, GLYPH_TRIANGLE};
    for (int c = 33; c <= 126; ++c) all += char(c);
    for (const Case& k : cases)
        for (const char ch : all) {
            gfxResetState();
            gfxClearScreen(kBackground);
            gfxSetClipping(k.clipX0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
            gfxSetAlpha(k.mode, k.coef);
            textSetColor(k.ink);
            textPrintAt(100, 60, std::string(1, ch));
            const uint8_t* glyph = fontGlyph(static_cast<unsigned char>(ch));
            ASSERT_NE(glyph, nullptr);
            int inked = 0;
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c) {
                    const bool on = (glyph[r] & (0x80 >> c)) && 100 + c >= k.clipX0;
                    inked += on;
                    ASSERT_EQ(pixelAt(100 + c, 60 + r), on ? k.want : kBackground)
                        << "char " << int(ch) << " row " << r << " column " << c << " mode "
                        << k.mode << " ink " << std::hex << k.ink;
                }
            ASSERT_EQ(countNot(kBackground), k.want == kBackground ? 0 : inked)
                << "char " << int(ch);
        }
}

TEST_F(TextFont, NewlineReturnsToTheLeftEdgeOfTheNextLine) {
    textPrintAt(40, 16, "ab\n-");
    EXPECT_EQ(textCursorX, 8);
    EXPECT_EQ(textCursorY, 24);
    EXPECT_EQ(readCell(0, 24, kInk)[3], 0x7C);  // '-' at x 0, not x 40
    textPrint("\n\n");
    EXPECT_EQ(textCursorX, 0);
    EXPECT_EQ(textCursorY, 40);
    EXPECT_EQ(textWidth("ab\nlonger\nc"), 48);
    EXPECT_EQ(textWidth(""), 0);
}

TEST_F(TextFont, BackgroundAlphaZeroDrawsNone) {
    textPrintAt(0, 0, "-");
    EXPECT_EQ(countNot(kBackground), 5);
    gfxClearScreen(kBackground);
    textSetBackground(0xFF0000FFu);
    textPrintAt(0, 0, "-");
    EXPECT_EQ(countNot(kBackground), 64);
    EXPECT_EQ(pixelAt(0, 0), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(1, 3), kInk);
}

TEST_F(TextFont, ClippingCutsCellsOnEitherSide) {
    // '-' covers columns 1..5 of row 3.
    const struct {
        int clipX0, clipX1, textX, pixels;
    } cases[] = {{0, 3, 0, 3}, {3, 479, 0, 3}, {0, 479, -3, 3}, {0, 479, 476, 3}, {9, 479, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipX0 << ".." << c.clipX1 << " at " << c.textX);
        gfxClearScreen(kBackground);
        gfxSetClipping(c.clipX0, 0, c.clipX1, SCREEN_HEIGHT - 1);
        textPrintAt(c.textX, 0, "-");
        EXPECT_EQ(countNot(kBackground), c.pixels);
    }
}

TEST_F(TextFont, ConstantAlphaFadesText) {
    gfxClearScreen(0xFF000000u);
    gfxSetAlpha(GFX_ALPHA_CONST, 100);
    textPrintAt(0, 0, "-");
    EXPECT_EQ(pixelAt(1, 3), RGBA(100, 100, 100));
    gfxSetAlpha(GFX_ALPHA_CONST, 0);
    textPrintAt(0, 8, "-");
    EXPECT_EQ(pixelAt(1, 11), 0xFF000000u);
}

TEST_F(TextFont, InitResetsCursorAndColours) {
    textPrintAt(30, 40, "x");
    textSetColor(0xFF00FF00u);
    textInit();
    EXPECT_EQ(textCursorX, 0);
    EXPECT_EQ(textCursorY, 0);
    textPrint("-");
    EXPECT_EQ(pixelAt(1, 3), 0xFFFFFFFFu);  // white ink
    EXPECT_EQ(pixelAt(0, 0), 0xFF000000u);  // opaque black background
}

}  // namespace
