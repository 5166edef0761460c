// The software renderer: alpha modes on images, rectangles and text; image
// placement, rotation about the pivot, scaling, bilinear sampling and frames;
// clipping; the frame buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "frame_pixels.h"
#include "images.h"
#include "platform/kit.h"

namespace {

using support::countNot;
using support::makeImage;
using support::pixelAt;

constexpr uint32_t kBackground = 0xFF102030u;

// Every pixel distinct and opaque.
Image numberedImage(int w, int h) {
    std::vector<uint32_t> px;
    for (int i = 0; i < w * h; ++i) px.push_back(RGBA(10 + i, 100 + i, 200 - i));
    return makeImage(w, h, px);
}

class Renderer : public ::testing::Test {
protected:
    void SetUp() override {
        gfxInit();
        textInit();
        gfxClearScreen(kBackground);
    }
    void TearDown() override { gfxResetState(); }
};

// Reference blend, computed independently in floating point.
uint32_t expectedBlend(int mode, int coef, uint32_t src, uint32_t dst) {
    if (mode == GFX_ALPHA_NONE) return src;
    double a = src >> 24;
    if (mode == GFX_ALPHA_CONST) a = std::lround(a * coef / 255.0);
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const double s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= uint32_t(std::lround((s * a + d * (255 - a)) / 255.0)) << shift;
    }
    return a == 0 ? dst : out;
}

TEST_F(Renderer, AlphaModesApplyToImagesRectanglesAndText) {
    const struct {
        int mode, coef;
        uint32_t src;
    } cases[] = {
        {GFX_ALPHA_DEFAULT, 255, 0xFF3366CCu}, {GFX_ALPHA_DEFAULT, 255, 0x80FF8040u},
        {GFX_ALPHA_DEFAULT, 255, 0x00FFFFFFu}, {GFX_ALPHA_DEFAULT, 255, 0x01FFFFFFu},
        {GFX_ALPHA_CONST, 128, 0xFF3366CCu},   {GFX_ALPHA_CONST, 100, 0x80FF8040u},
        {GFX_ALPHA_CONST, 0, 0xFFFFFFFFu},     {GFX_ALPHA_CONST, 255, 0xC0000000u},
        {GFX_ALPHA_NONE, 255, 0x40ABCDEFu},    {GFX_ALPHA_NONE, 0, 0x00123456u},
    };
    const uint32_t dst = 0xFF808080u;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " coef " << c.coef << " src " << std::hex << c.src);
        const uint32_t want = expectedBlend(c.mode, c.coef, c.src, dst);

        gfxClearScreen(dst);
        gfxSetAlpha(c.mode, c.coef);
        Image img = makeImage(1, 1, {c.src});
        img.posX = 5;
        img.posY = 6;
        gfxDrawImage(&img);
        EXPECT_EQ(pixelAt(5, 6), want) << "image";

        gfxFillRect(20, 21, 21, 22, c.src);
        EXPECT_EQ(pixelAt(20, 21), want) << "rectangle";

        // The top row of the Square symbol is set in columns 0..6.
        textSetColor(c.src);
        textSetBackground(0);
        textPrintAt(40, 30, std::string(1, GLYPH_SQUARE));
        EXPECT_EQ(pixelAt(43, 30), want) << "text";

        gfxGradientRect(60, 0, 61, 1, c.src, c.src, c.src, c.src);
        EXPECT_EQ(pixelAt(60, 0), want) << "gradient";
    }
}

TEST_F(Renderer, StartDrawingRestoresPerPixelAlpha) {
    gfxSetAlpha(GFX_ALPHA_CONST, 0);
    gfxStartDrawing();
    gfxFillRect(0, 0, 1, 1, 0xFF0000FFu);
    EXPECT_EQ(pixelAt(0, 0), 0xFF0000FFu);
}

TEST_F(Renderer, FillRectCoversHalfOpenRectangleInsideInclusiveClip) {
    gfxFillRect(3, 4, 4, 5, 0xFFFFFFFFu);  // exactly one pixel
    EXPECT_EQ(pixelAt(3, 4), 0xFFFFFFFFu);
    EXPECT_EQ(countNot(kBackground), 1);

    gfxClearScreen(kBackground);
    gfxSetClipping(10, 20, 12, 21);  // 3 x 2 pixels, inclusive
    gfxFillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0xFF0000FFu);
    EXPECT_EQ(countNot(kBackground), 6);
    EXPECT_EQ(pixelAt(10, 20), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(12, 21), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(13, 21), kBackground);
    EXPECT_EQ(pixelAt(12, 22), kBackground);

    // Images and text are clipped the same way.
    gfxClearScreen(kBackground);
    Image img = numberedImage(8, 8);
    img.posX = 6;
    img.posY = 16;
    gfxDrawImage(&img);
    EXPECT_EQ(countNot(kBackground), 6);
    EXPECT_EQ(pixelAt(10, 20), img.pixels[4 * 8 + 4]);

    gfxClearScreen(kBackground);
    textSetBackground(0xFF000000u);
    textPrintAt(8, 16, "MM");
    EXPECT_EQ(countNot(kBackground), 6);

    // Clearing ignores the clip and the alpha mode.
    gfxSetAlpha(GFX_ALPHA_CONST, 0);
    gfxClearScreen(0x12345678u);
    EXPECT_EQ(countNot(0x12345678u), 0);
}

TEST_F(Renderer, ReversedCornersAndOffScreenRectangles) {
    gfxFillRect(5, 5, 2, 3, 0xFFFFFFFFu);  // same as (2, 3) to (5, 5)
    EXPECT_EQ(countNot(kBackground), 3 * 2);
    EXPECT_EQ(pixelAt(2, 3), 0xFFFFFFFFu);
    gfxClearScreen(kBackground);
    gfxFillRect(-100, -100, 1000, 1000, 0xFFFFFFFFu);
    EXPECT_EQ(countNot(0xFFFFFFFFu), 0);
    gfxClearScreen(kBackground);
    gfxFillRect(500, 0, 600, 10, 0xFFFFFFFFu);
    gfxFillRect(7, 7, 7, 9, 0xFFFFFFFFu);  // zero width
    EXPECT_EQ(countNot(kBackground), 0);
}

TEST_F(Renderer, GradientCornersCarryTheirColours) {
    const uint32_t tl = 0xFF0000FFu, tr = 0xFF00FF00u, bl = 0xFFFF0000u, br = 0xFFFFFFFFu;
    gfxGradientRect(10, 10, 21, 31, tl, tr, bl, br);
    EXPECT_EQ(pixelAt(10, 10), tl);
    EXPECT_EQ(pixelAt(20, 10), tr);
    EXPECT_EQ(pixelAt(10, 30), bl);
    EXPECT_EQ(pixelAt(20, 30), br);
    EXPECT_EQ(pixelAt(15, 10), RGBA(128, 128, 0));  // halfway along the top edge
    EXPECT_EQ(pixelAt(21, 10), kBackground);
}

TEST_F(Renderer, UnrotatedDrawCopiesPixelsExactly) {
    Image img = numberedImage(5, 3);
    img.posX = 100;
    img.posY = 50;
    for (bool filter : {false, true}) {
        gfxClearScreen(kBackground);
        gfxSetBilinear(filter);
        gfxDrawImage(&img);
        EXPECT_EQ(countNot(kBackground), 15);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(pixelAt(100 + x, 50 + y), img.pixels[y * 5 + x]);
    }
    // Off the screen's edges the rest still lands in place.
    gfxClearScreen(kBackground);
    img.posX = -2;
    img.posY = SCREEN_HEIGHT - 1;
    gfxDrawImage(&img);
    EXPECT_EQ(countNot(kBackground), 3);
    EXPECT_EQ(pixelAt(0, SCREEN_HEIGHT - 1), img.pixels[2]);
}

TEST_F(Renderer, TransparentPixelsLeaveTheBackground) {
    Image img = makeImage(2, 1, {0x00FFFF00u, 0xFF0000FFu});
    gfxDrawImage(&img);
    EXPECT_EQ(pixelAt(0, 0), kBackground);
    EXPECT_EQ(pixelAt(1, 0), 0xFF0000FFu);
    // Without blending the stored colour is written as it is.
    gfxSetAlpha(GFX_ALPHA_NONE);
    gfxDrawImage(&img);
    EXPECT_EQ(pixelAt(0, 0), 0x00FFFF00u);
}

// Where the centre of source pixel (i, j) lands after turning `angle`
// clockwise about the pivot placed on the position.
void expectRotated(const Image& img, int i, int j) {
    const double a = img.angle * std::acos(-1.0) / 180.0;
    const double lx = i + 0.5 - img.pivotX, ly = j + 0.5 - img.pivotY;
    const double x = img.posX + lx * std::cos(a) - ly * std::sin(a);
    const double y = img.posY + lx * std::sin(a) + ly * std::cos(a);
    EXPECT_EQ(pixelAt(int(std::floor(x)), int(std::floor(y))), img.pixels[j * img.width + i])
        << "pixel " << i << "," << j << " angle " << img.angle;
}

TEST_F(Renderer, QuarterTurnsAboutThePivotMovePixelsExactly) {
    const struct {
        int angle, pivotX, pivotY;
    } cases[] = {{0, 1, 2},   {90, 0, 0},  {90, 1, 1},  {180, 3, 1},
                 {270, 2, 0}, {-90, 1, 1}, {450, 1, 1}, {720, 0, 2}};
    for (const auto& c : cases) {
        for (bool filter : {false, true}) {
            SCOPED_TRACE(testing::Message() << "angle " << c.angle << " filter " << filter);
            gfxClearScreen(kBackground);
            gfxSetBilinear(filter);
            Image img = numberedImage(4, 3);
            img.posX = 200;
            img.posY = 100;
            img.angle = c.angle;
            img.pivotX = c.pivotX;
            img.pivotY = c.pivotY;
            gfxDrawImage(&img);
            EXPECT_EQ(countNot(kBackground), 12);
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 4; ++i) expectRotated(img, i, j);
        }
    }
    // 90 degrees about (1, 0): the picture turns so that it hangs down to the
    // left of the position.
    gfxClearScreen(kBackground);
    Image img = numberedImage(4, 3);
    img.posX = 50;
    img.posY = 60;
    img.angle = 90;
    img.pivotX = 1;
    gfxDrawImage(&img);
    EXPECT_EQ(pixelAt(49, 59), img.pixels[0]);
    EXPECT_EQ(pixelAt(47, 62), img.pixels[2 * 4 + 3]);
}

TEST_F(Renderer, ArbitraryAngleKeepsTheShapeAroundThePivot) {
    std::vector<uint32_t> px(28 * 28, 0xFF00FF00u);
    Image img = makeImage(28, 28, px);
    img.pivotX = 14;
    img.pivotY = 14;
    img.posX = 240;
    img.posY = 136;
    img.angle = 45;
    gfxDrawImage(&img);
    // A 28-pixel square turned 45 degrees: area kept within rounding, and the
    // diagonal reaches about 19.8 pixels from the centre.
    EXPECT_NEAR(countNot(kBackground), 28 * 28, 28);
    EXPECT_EQ(pixelAt(240, 136 - 19), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(240, 136 - 21), kBackground);
    EXPECT_EQ(pixelAt(240 + 18, 136), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(240 - 14, 136 - 14), kBackground);

    // Same draw twice gives the same pixels.
    const std::vector<uint32_t> first = support::frameCopy();
    gfxClearScreen(kBackground);
    gfxDrawImage(&img);
    EXPECT_EQ(support::frameCopy(), first);
}

TEST_F(Renderer, DrawnSizeScalesTheSourceRectangle) {
    Image img = makeImage(2, 2, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu});
    img.posX = 10;
    img.posY = 10;
    img.drawWidth = 4;
    img.drawHeight = 6;
    gfxDrawImage(&img);
    EXPECT_EQ(countNot(kBackground), 24);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(10 + x, 10 + y), img.pixels[(y / 3) * 2 + x / 2]) << x << "," << y;

    // A float source rectangle: the right half of the picture only.
    gfxClearScreen(kBackground);
    img.srcX0 = 1.0f;
    img.drawWidth = 3;
    img.drawHeight = 2;
    gfxDrawImage(&img);
    EXPECT_EQ(countNot(kBackground), 6);
    EXPECT_EQ(pixelAt(12, 10), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(12, 11), 0xFFFFFFFFu);
}

TEST_F(Renderer, BilinearBlendsNeighboursWithoutBleedingHiddenColours) {
    Image img = makeImage(2, 1, {0xFF000000u, 0xFFFFFFFFu});
    img.drawWidth = 8;
    gfxSetBilinear(true);
    gfxDrawImage(&img);
    // Rising from black to white across the middle, flat at the ends.
    EXPECT_EQ(pixelAt(0, 0), 0xFF000000u);
    EXPECT_EQ(pixelAt(7, 0), 0xFFFFFFFFu);
    unsigned last = 0;
    for (int x = 0; x < 8; ++x) {
        const unsigned v = pixelAt(x, 0) & 0xFF;
        EXPECT_GE(v, last);
        last = v;
    }
    EXPECT_GT(pixelAt(3, 0) & 0xFF, 0u);
    EXPECT_LT(pixelAt(4, 0) & 0xFF, 255u);

    // A keyed cyan pixel (alpha 0) next to opaque red: the edge fades in
    // alpha but never turns cyan.
    gfxClearScreen(0xFF000000u);
    Image keyed = makeImage(2, 1, {0xFF0000FFu, 0x00FFFF00u});
    keyed.drawWidth = 8;
    gfxDrawImage(&keyed);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixelAt(x, 0) & 0x00FFFF00u, 0u) << x;
    EXPECT_EQ(pixelAt(0, 0), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(7, 0), 0xFF000000u);

    gfxSetBilinear(false);
    gfxClearScreen(kBackground);
    gfxDrawImage(&img);
    EXPECT_EQ(pixelAt(3, 0), 0xFF000000u);
    EXPECT_EQ(pixelAt(4, 0), 0xFFFFFFFFu);
}

TEST_F(Renderer, FramesSelectOneCellOfTheGrid) {
    // 3 columns by 2 rows of 2x2 frames; every pixel distinct.
    Image img = numberedImage(7, 4);  // 7 wide: the odd column is not a frame
    img.frameWidth = 2;
    img.frameHeight = 2;
    gfxSetImageFrame(&img, 4);  // second row, middle column
    EXPECT_EQ(img.srcX0, 2.0f);
    EXPECT_EQ(img.srcY0, 2.0f);
    EXPECT_EQ(img.srcX1, 4.0f);
    EXPECT_EQ(img.srcY1, 4.0f);
    EXPECT_EQ(img.drawWidth, 2);
    EXPECT_EQ(img.drawHeight, 2);
    img.posX = 30;
    img.posY = 40;
    gfxDrawImage(&img);
    EXPECT_EQ(countNot(kBackground), 4);
    EXPECT_EQ(pixelAt(30, 40), img.pixels[2 * 7 + 2]);
    EXPECT_EQ(pixelAt(31, 41), img.pixels[3 * 7 + 3]);

    gfxSetImageFrame(&img, 2);
    EXPECT_EQ(img.srcX0, 4.0f);
    EXPECT_EQ(img.srcY0, 0.0f);

    // Without frames the call changes nothing.
    Image plain = numberedImage(4, 4);
    gfxSetImageFrame(&plain, 3);
    EXPECT_EQ(plain.srcX1, 4.0f);
    EXPECT_EQ(plain.drawWidth, 4);
}

TEST_F(Renderer, DegenerateImagesDrawNothing) {
    Image img = numberedImage(3, 3);
    img.drawWidth = 0;
    gfxDrawImage(&img);
    img = numberedImage(3, 3);
    img.srcX1 = img.srcX0;
    gfxDrawImage(&img);
    img = numberedImage(3, 3);
    img.srcX0 = 50;  // entirely outside the picture
    img.srcX1 = 60;
    gfxDrawImage(&img);
    img = numberedImage(3, 3);
    img.srcX0 = 1e30f;
    img.srcX1 = 2e30f;
    gfxDrawImage(&img);
    // A vanishing source height blows the scaled pivot up to ~1e33 pixels:
    // the picture lies far off the screen and must be skipped, not walked.
    img = numberedImage(3, 3);
    img.srcY1 = 2e-30f;
    img.drawHeight = 1000;
    img.pivotY = -5;
    img.angle = -30;
    gfxDrawImage(&img);
    gfxDrawImage(nullptr);
    EXPECT_EQ(countNot(kBackground), 0);
}

TEST_F(Renderer, EndDrawingPublishesTheFrame) {
    gfxFillRect(0, 0, 1, 1, 0xFFFFFFFFu);
    EXPECT_NE(gfxShownFrame()[0], 0xFFFFFFFFu);
    gfxEndDrawing();
    EXPECT_EQ(gfxShownFrame()[0], 0xFFFFFFFFu);
    EXPECT_EQ(gfxShownFrame()[1], kBackground);
    gfxClearScreen(0xFF000000u);
    EXPECT_EQ(gfxShownFrame()[0], 0xFFFFFFFFu);
}

}  // namespace

// Rectangles whose corners lie anywhere in the int range fill exactly their
// part of the clipping rectangle and never write outside the buffer.
TEST(RendererExtremes, RectanglesWithAnyCornersStayInsideTheBuffer) {
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    const int values[] = {lo, lo + 1, -1, 0, 1, 100, SCREEN_WIDTH, hi - 1, hi};
    gfxInit();
    gfxSetClipping(10, 20, 300, 200);
    // The expected pixel count from the clipped half-open rectangle, in 64-bit.
    auto expected = [](int64_t a, int64_t b, int64_t clipLo, int64_t clipHi) {
        if (b < a) std::swap(a, b);
        return std::max<int64_t>(0, std::min(b - 1, clipHi) - std::max(a, clipLo) + 1);
    };
    for (int x0 : values)
        for (int x1 : values)
            for (int y : {lo, 15, 50, hi}) {
                gfxClearScreen(kBackground);
                gfxFillRect(x0, y, x1, y == hi ? lo : y + 3, 0xFFFFFFFFu);
                gfxGradientRect(x1, y, x0, y == hi ? lo : y + 3, 0xFF0000FFu, 0xFF0000FFu,
                                0xFF0000FFu, 0xFF0000FFu);
                const int64_t want = expected(x0, x1, 10, 300) *
                                     expected(y, y == hi ? int64_t(lo) : int64_t(y) + 3, 20, 200);
                EXPECT_EQ(countNot(kBackground), want) << x0 << " " << x1 << " " << y;
            }
    gfxResetState();
}
