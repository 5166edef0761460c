// The renderer's fast paths against their references: the SSE2 span blends
// against the pixel-by-pixel blend, and pictures drawn with their opacity
// classification (rows skipped or copied whole, frames skipped, the clear
// left out under an opaque full-screen picture) against the same pictures
// drawn with every pixel blended.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gfx_blend.h"
#include "image_fixture.h"
#include "platform/kit.h"

namespace {

// Deterministic pseudo-random words.
struct Lcg {
    uint32_t s;
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s;
    }
};

std::vector<uint32_t> randomRow(int n, uint32_t seed) {
    Lcg r{seed};
    std::vector<uint32_t> v(n);
    for (auto& p : v) p = r.next();
    return v;
}

TEST(BlendSpans, ColourSpanMatchesScalarForEveryAlphaLengthAndOffset) {
    const uint32_t colours[] = {0x00000000u, 0xFFFFFFFFu, 0x80FF0000u, 0xC8000000u,
                                0x7F123456u, 0x01ABCDEFu, 0xFE00FF00u};
    for (uint32_t colour : colours)
        for (uint32_t a = 0; a <= 255; ++a)
            for (int offset = 0; offset < 4; ++offset)
                for (int n : {0, 1, 3, 4, 5, 8, 13, 31}) {
                    const std::vector<uint32_t> start = randomRow(40, a * 7919u + colour + n);
                    std::vector<uint32_t> fast = start, slow = start;
                    gfx::blendColourSpan(fast.data() + offset, n, colour, a);
                    gfx::blendColourSpanScalar(slow.data() + offset, n, colour, a);
                    ASSERT_EQ(fast, slow) << "colour " << colour << " alpha " << a << " n " << n
                                          << " offset " << offset;
                }
}

// Every source channel value against a spread of destination values, for
// every alpha: the rounding of the 16-bit lanes must agree everywhere.
TEST(BlendSpans, ImageSpanMatchesScalarOverEveryChannelAndAlpha) {
    for (uint32_t a = 0; a <= 255; ++a) {
        std::vector<uint32_t> src(256), dst(256);
        for (uint32_t s = 0; s < 256; ++s) {
            src[s] = (a << 24) | (s << 16) | ((255 - s) << 8) | ((s * 37) & 0xFF);
            dst[s] = 0xFF000000u | ((s * 11) & 0xFF) << 16 | ((s * 101) & 0xFF) << 8 | (255 - s);
        }
        for (uint32_t coef : {255u, 200u, 1u}) {
            std::vector<uint32_t> fast = dst, slow = dst;
            gfx::blendImageSpan<GFX_ALPHA_DEFAULT>(fast.data(), src.data(), 256, coef);
            gfx::blendImageSpanScalar<GFX_ALPHA_DEFAULT>(slow.data(), src.data(), 256, coef);
            ASSERT_EQ(fast, slow) << "default, alpha " << a;
            fast = slow = dst;
            gfx::blendImageSpan<GFX_ALPHA_CONST>(fast.data(), src.data(), 256, coef);
            gfx::blendImageSpanScalar<GFX_ALPHA_CONST>(slow.data(), src.data(), 256, coef);
            ASSERT_EQ(fast, slow) << "const " << coef << ", alpha " << a;
        }
    }
}

// Rows mixing runs of opaque and transparent pixels with partial alpha, over
// destinations whose own alpha is not 255 (a pixel that shows nothing must
// leave it alone), at every start offset and a range of lengths.
TEST(BlendSpans, ImageSpanMatchesScalarOnRunsAndTails) {
    std::vector<uint32_t> src = randomRow(64, 99);
    for (int i = 0; i < 64; ++i) {
        if (i % 16 < 4) src[i] |= 0xFF000000u;   // opaque run
        else if (i % 16 < 8) src[i] &= 0x00FFFFFFu;  // transparent run
        else if (i % 16 == 8) src[i] = (src[i] & 0x00FFFFFFu) | 0x01000000u;
        else if (i % 16 == 9) src[i] = (src[i] & 0x00FFFFFFu) | 0xFE000000u;
    }
    const std::vector<uint32_t> dst = randomRow(64, 7);  // any alpha
    for (uint32_t coef : {0u, 1u, 100u, 128u, 254u, 255u})
        for (int offset = 0; offset < 4; ++offset)
            for (int n = 0; n <= 60; n += 3) {
                std::vector<uint32_t> fast = dst, slow = dst;
                gfx::blendImageSpan<GFX_ALPHA_DEFAULT>(fast.data() + offset, src.data() + offset, n, coef);
                gfx::blendImageSpanScalar<GFX_ALPHA_DEFAULT>(slow.data() + offset, src.data() + offset, n, coef);
                ASSERT_EQ(fast, slow) << "default n " << n << " offset " << offset;
                fast = slow = dst;
                gfx::blendImageSpan<GFX_ALPHA_CONST>(fast.data() + offset, src.data() + offset, n, coef);
                gfx::blendImageSpanScalar<GFX_ALPHA_CONST>(slow.data() + offset, src.data() + offset, n, coef);
                ASSERT_EQ(fast, slow) << "const " << coef << " n " << n << " offset " << offset;
            }
}

// A strip of four 16 x 12 frames: fully transparent, fully opaque, opaque
// rows above transparent ones, and partial alpha everywhere.
Image strip() {
    constexpr int fw = 16, fh = 12, w = 4 * fw;
    std::vector<uint32_t> px(size_t(w) * fh);
    Lcg r{5};
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t rgb = r.next() & 0x00FFFFFFu;
            uint32_t a = 0;
            switch (x / fw) {
            case 0: a = 0; break;
            case 1: a = 255; break;
            case 2: a = y < fh / 2 ? 255 : 0; break;
            default: a = r.next() >> 24; break;
            }
            px[size_t(y) * w + x] = rgb | (a << 24);
        }
    Image img = makeImage(w, fh, px);
    img.frameWidth = fw;
    img.frameHeight = fh;
    return img;
}

std::vector<uint32_t> screen() {
    return std::vector<uint32_t>(gfxFramebuffer(), gfxFramebuffer() + SCREEN_WIDTH * SCREEN_HEIGHT);
}

// Draws `img` over a busy background under a mode and returns the screen.
std::vector<uint32_t> drawOver(Image img, int mode, int coef, bool bilinear) {
    gfxResetState();
    gfxSetBilinear(bilinear);
    gfxSetAlpha(GFX_ALPHA_NONE);
    gfxGradientRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0x40FF0000u, 0xFF00FF00u, 0x800000FFu,
                    0xFFFFFFFFu);
    gfxSetAlpha(mode, coef);
    gfxDrawImage(&img);
    return screen();
}

TEST(ClassifiedImages, DrawExactlyAsUnclassifiedOnes) {
    struct Placement {
        int frame, x, y, angle, pivot;
    };
    const Placement placements[] = {
        {0, 10, 10, 0, 0},   {1, 10, 10, 0, 0},  {2, -5, 100, 0, 0},  {3, 470, 265, 0, 0},
        {1, 200, 100, 30, 8}, {2, 200, 100, 90, 6}, {3, 50, 50, 217, 8}, {0, 50, 50, 45, 8},
    };
    for (const Placement& p : placements)
        for (int mode : {GFX_ALPHA_DEFAULT, GFX_ALPHA_CONST, GFX_ALPHA_NONE})
            for (int coef : {255, 128, 0})
                for (bool bilinear : {false, true}) {
                    Image plain = strip();
                    gfxSetImageFrame(&plain, p.frame);
                    plain.posX = p.x;
                    plain.posY = p.y;
                    plain.angle = p.angle;
                    plain.pivotX = plain.pivotY = p.pivot;
                    Image classified = plain;
                    gfxClassifyImage(&classified);
                    ASSERT_FALSE(classified.opacity.rows.empty());
                    ASSERT_TRUE(plain.opacity.rows.empty());
                    EXPECT_EQ(drawOver(classified, mode, coef, bilinear),
                              drawOver(plain, mode, coef, bilinear))
                        << "frame " << p.frame << " angle " << p.angle << " mode " << mode
                        << " coef " << coef << " bilinear " << bilinear;
                }
}

TEST(ClassifiedImages, RowsAndFramesAreClassifiedPerFrameColumn) {
    Image img = strip();
    img.frameWidth = 0;
    gfxClassifyImage(&img);  // as loaded: one column, the whole width
    EXPECT_EQ(img.opacity.columnWidth, 64);
    EXPECT_EQ(img.opacity.rows[0], Image::Opacity::ROW_MIXED);
    img.frameWidth = 16;
    gfxSetImageFrame(&img, 2);  // frames set after loading: by frame column
    ASSERT_EQ(img.opacity.columnWidth, 16);
    ASSERT_EQ(img.opacity.rows.size(), size_t(4 * 12));
    EXPECT_EQ(img.opacity.rows[0 * 4 + 0], Image::Opacity::ROW_TRANSPARENT);
    EXPECT_EQ(img.opacity.rows[0 * 4 + 1], Image::Opacity::ROW_OPAQUE);
    EXPECT_EQ(img.opacity.rows[0 * 4 + 2], Image::Opacity::ROW_OPAQUE);
    EXPECT_EQ(img.opacity.rows[11 * 4 + 2], Image::Opacity::ROW_TRANSPARENT);
    EXPECT_EQ(img.opacity.rows[11 * 4 + 1], Image::Opacity::ROW_OPAQUE);
}

// A full-screen picture after a clear: an opaque one leaves no trace of the
// clear colour, one with a see-through hole shows it there, and a constant
// alpha below 255 blends with it.
TEST(ClassifiedImages, ClearUnderFullScreenPictureStillShowsWhereItShould) {
    constexpr uint32_t kClear = 0xFF3366CCu;
    std::vector<uint32_t> px = randomRow(SCREEN_WIDTH * SCREEN_HEIGHT, 3);
    for (auto& p : px) p |= 0xFF000000u;
    Image opaque = makeImage(SCREEN_WIDTH, SCREEN_HEIGHT, px);
    gfxClassifyImage(&opaque);
    Image holed = opaque;
    holed.pixels[100 * SCREEN_WIDTH + 100] &= 0x00FFFFFFu;
    gfxClassifyImage(&holed);

    gfxInit();
    gfxStartDrawing();
    gfxClearScreen(kClear);
    gfxDrawImage(&opaque);
    EXPECT_EQ(screen(), px);

    gfxClearScreen(kClear);
    gfxDrawImage(&holed);
    EXPECT_EQ(gfxFramebuffer()[100 * SCREEN_WIDTH + 100], kClear);
    EXPECT_EQ(gfxFramebuffer()[100 * SCREEN_WIDTH + 101], px[100 * SCREEN_WIDTH + 101]);

    gfxClearScreen(kClear);
    gfxSetAlpha(GFX_ALPHA_CONST, 128);
    gfxDrawImage(&opaque);
    EXPECT_EQ(gfxFramebuffer()[5], gfx::blend(kClear, px[5], gfx::div255(255 * 128)));

    // A clear nothing is drawn over is what the finished frame shows.
    gfxClearScreen(kClear);
    gfxEndDrawing();
    EXPECT_EQ(gfxShownFrame()[SCREEN_WIDTH * SCREEN_HEIGHT - 1], kClear);
    gfxResetState();
}

}  // namespace
