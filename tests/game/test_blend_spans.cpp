// The renderer's fast paths against their references: the SSE2 span blends
// against the pixel-by-pixel blend, and pictures drawn with their opacity
// classification (rows skipped or copied whole, frames skipped, the clear
// left out under an opaque full-screen picture) against the same pictures
// drawn with every pixel blended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "frame_pixels.h"
#include "images.h"
#include "platform/kit.h"
#include "platform/render/gfx_blend.h"
#include "platform/render/image_opacity.h"

namespace {

using support::Lcg;
using support::makeImage;
using support::pixelAt;

std::vector<uint32_t> randomRow(int n, uint32_t seed) {
    Lcg r{seed};
    std::vector<uint32_t> v(n);
    for (auto& p : v) p = r.next();
    return v;
}

// Every vector version this processor runs, and the one the renderer uses.
std::vector<gfx::SpanBlends> variants() {
    std::vector<gfx::SpanBlends> v = gfx::spanBlendVariants();
    v.push_back({"chosen", gfx::blendColourSpan, gfx::blendImageSpan<GFX_ALPHA_DEFAULT>,
                 gfx::blendImageSpan<GFX_ALPHA_CONST>});
    return v;
}

TEST(BlendSpans, ColourSpanMatchesScalarForEveryAlphaLengthAndOffset) {
    const uint32_t colours[] = {0x00000000u, 0xFFFFFFFFu, 0x80FF0000u, 0xC8000000u,
                                0x7F123456u, 0x01ABCDEFu, 0xFE00FF00u};
    for (uint32_t colour : colours)
        for (uint32_t a = 0; a <= 255; ++a)
            for (int offset = 0; offset < 4; ++offset)
                for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 13, 15, 16, 17, 31}) {
                    const std::vector<uint32_t> start = randomRow(40, a * 7919u + colour + n);
                    std::vector<uint32_t> slow = start;
                    gfx::blendColourSpanScalar(slow.data() + offset, n, colour, a);
                    for (const gfx::SpanBlends& v : variants()) {
                        std::vector<uint32_t> fast = start;
                        v.colour(fast.data() + offset, n, colour, a);
                        ASSERT_EQ(fast, slow) << v.name << " colour " << colour << " alpha " << a
                                              << " n " << n << " offset " << offset;
                    }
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
        for (uint32_t coef : {255u, 200u, 1u})
            for (const gfx::SpanBlends& v : variants()) {
                std::vector<uint32_t> fast = dst, slow = dst;
                v.image(fast.data(), src.data(), 256, coef);
                gfx::blendImageSpanScalar<GFX_ALPHA_DEFAULT>(slow.data(), src.data(), 256, coef);
                ASSERT_EQ(fast, slow) << v.name << " default, alpha " << a;
                fast = slow = dst;
                v.imageConst(fast.data(), src.data(), 256, coef);
                gfx::blendImageSpanScalar<GFX_ALPHA_CONST>(slow.data(), src.data(), 256, coef);
                ASSERT_EQ(fast, slow) << v.name << " const " << coef << ", alpha " << a;
            }
    }
}

#if defined(__SSE2__)
// The bilinear mix of opaque texels in 16-bit lanes against the packed
// words, for every pair of weights and texels at the channel extremes.
TEST(BlendSpans, QuadLerpMatchesPackedLerpForEveryWeight) {
    std::vector<uint32_t> texels = randomRow(64, 5);
    for (uint32_t extreme : {0xFFFFFFFFu, 0xFF000000u, 0xFFFF00FFu, 0xFF00FF00u})
        texels.push_back(extreme);
    for (uint32_t fx = 0; fx < 256; ++fx)
        for (uint32_t fy = 0; fy < 256; fy += fx % 2 ? 1 : 17)
            for (size_t i = 0; i + 4 <= texels.size(); i += 2) {
                const uint32_t* a = texels.data() + i;
                const uint32_t* b = texels.data() + (texels.size() - 2 - i);
                const uint32_t want = gfx::lerpPixel(gfx::lerpPixel(a[0], a[1], fx),
                                                     gfx::lerpPixel(b[0], b[1], fx), fy);
                ASSERT_EQ(gfx::lerpQuad(a, b, fx, fy), want)
                    << "fx " << fx << " fy " << fy << " i " << i;
            }
}
#endif

// Rows mixing runs of opaque and transparent pixels with partial alpha, over
// destinations whose own alpha is not 255 (a pixel that shows nothing must
// leave it alone), at every start offset and every length up to 60, so that
// each way a span's last pixels are blended is met, and nothing past a
// span's end is written.
TEST(BlendSpans, ImageSpanMatchesScalarOnRunsAndTails) {
    std::vector<uint32_t> src = randomRow(64, 99);
    for (int i = 0; i < 64; ++i) {
        if (i % 16 < 4)
            src[i] |= 0xFF000000u;  // opaque run
        else if (i % 16 < 8)
            src[i] &= 0x00FFFFFFu;  // transparent run
        else if (i % 16 == 8)
            src[i] = (src[i] & 0x00FFFFFFu) | 0x01000000u;
        else if (i % 16 == 9)
            src[i] = (src[i] & 0x00FFFFFFu) | 0xFE000000u;
    }
    const std::vector<uint32_t> dst = randomRow(64, 7);  // any alpha
    for (uint32_t coef : {0u, 1u, 100u, 128u, 254u, 255u})
        for (int offset = 0; offset < 4; ++offset)
            for (int n = 0; n <= 60; ++n)
                for (const gfx::SpanBlends& v : variants()) {
                    std::vector<uint32_t> fast = dst, slow = dst;
                    v.image(fast.data() + offset, src.data() + offset, n, coef);
                    gfx::blendImageSpanScalar<GFX_ALPHA_DEFAULT>(slow.data() + offset,
                                                                 src.data() + offset, n, coef);
                    ASSERT_EQ(fast, slow) << v.name << " default n " << n << " offset " << offset;
                    fast = slow = dst;
                    v.imageConst(fast.data() + offset, src.data() + offset, n, coef);
                    gfx::blendImageSpanScalar<GFX_ALPHA_CONST>(slow.data() + offset,
                                                               src.data() + offset, n, coef);
                    ASSERT_EQ(fast, slow)
                        << v.name << " const " << coef << " n " << n << " offset " << offset;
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

std::vector<uint32_t> screen() { return support::frameCopy(); }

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
        {0, 10, 10, 0, 0},    {1, 10, 10, 0, 0},    {2, -5, 100, 0, 0},  {3, 470, 265, 0, 0},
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
                    ASSERT_FALSE(classified.opacity.get().rows.empty());
                    ASSERT_TRUE(plain.opacity.get().rows.empty());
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
    EXPECT_EQ(img.opacity.get().columnWidth, 64);
    EXPECT_EQ(img.opacity.get().rows[0], ImageOpacity::ROW_MIXED);
    img.frameWidth = 16;
    gfxSetImageFrame(&img, 2);  // frames set after loading: by frame column
    ASSERT_EQ(img.opacity.get().columnWidth, 16);
    ASSERT_EQ(img.opacity.get().rows.size(), size_t(4 * 12));
    EXPECT_EQ(img.opacity.get().rows[0 * 4 + 0], ImageOpacity::ROW_TRANSPARENT);
    EXPECT_EQ(img.opacity.get().rows[0 * 4 + 1], ImageOpacity::ROW_OPAQUE);
    EXPECT_EQ(img.opacity.get().rows[0 * 4 + 2], ImageOpacity::ROW_OPAQUE);
    EXPECT_EQ(img.opacity.get().rows[11 * 4 + 2], ImageOpacity::ROW_TRANSPARENT);
    EXPECT_EQ(img.opacity.get().rows[11 * 4 + 1], ImageOpacity::ROW_OPAQUE);
    // Rows counted from the top per column: frame 2's six opaque rows, then
    // its six transparent ones; frame 3 (partial alpha) has neither.
    ASSERT_EQ(img.opacity.get().columns, 4);
    ASSERT_EQ(img.opacity.get().opaqueAbove.size(), size_t(4 * 13));
    EXPECT_EQ(img.opacity.get().opaqueAbove[12 * 4 + 2], 6u);
    EXPECT_EQ(img.opacity.get().transparentAbove[12 * 4 + 2], 6u);
    EXPECT_EQ(img.opacity.get().transparentAbove[6 * 4 + 2], 0u);
    EXPECT_EQ(img.opacity.get().transparentAbove[12 * 4 + 0], 12u);
    EXPECT_EQ(img.opacity.get().opaqueAbove[12 * 4 + 1], 12u);
    EXPECT_EQ(
        img.opacity.get().opaqueAbove[12 * 4 + 3] + img.opacity.get().transparentAbove[12 * 4 + 3],
        0u);
}

// A veil-like picture: rows made of long even stretches (one repeated
// translucent word, transparent, opaque), short ones and a fade, plus a row
// of noise; 120 wide so stretches cross the places a clipped draw starts.
Image veil() {
    constexpr int w = 120, h = 6;
    std::vector<uint32_t> px(size_t(w) * h);
    Lcg r{11};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& p = px[size_t(y) * w + x];
            const uint32_t rgb = r.next() & 0x00FFFFFFu;
            if (y == h - 1)
                p = r.next();  // noise
            else if (x < 30)
                p = 0xB8000000u | uint32_t(y) * 0x10203u;  // even band
            else if (x < 40)
                p = uint32_t(255 - (x - 30) * 25) << 24;  // fade
            else if (x < 70)
                p = rgb;  // hole
            else if (x < 75)
                p = 0x40FFFFFFu;  // short even run
            else if (x < 95)
                p = rgb | 0xFF000000u;  // opaque
            else
                p = y == 2 ? 0x01000000u : 0xFE123456u;  // even to the end
        }
    return makeImage(w, h, px);
}

TEST(ClassifiedImages, RowsAreCutIntoRunsOfAtLeastSixteenPixels) {
    using Op = ImageOpacity;
    Image img = veil();
    gfxClassifyImage(&img);
    ASSERT_EQ(img.opacity.get().runRows.size(), size_t(img.height) + 1);
    const std::vector<std::pair<int, uint8_t>> row0 = {
        {0, Op::RUN_UNIFORM}, {30, Op::ROW_MIXED},  {40, Op::ROW_TRANSPARENT},
        {70, Op::ROW_MIXED},  {75, Op::ROW_OPAQUE}, {95, Op::RUN_UNIFORM}};
    std::vector<std::pair<int, uint8_t>> got;
    for (uint32_t i = img.opacity.get().runRows[0]; i < img.opacity.get().runRows[1]; ++i)
        got.emplace_back(img.opacity.get().runs[i].start, img.opacity.get().runs[i].kind);
    EXPECT_EQ(got, row0);
    // The noisy row is one mixed run.
    const uint32_t last = img.opacity.get().runRows[img.height - 1];
    EXPECT_EQ(img.opacity.get().runRows[img.height], last + 1);
    EXPECT_EQ(img.opacity.get().runs[last].kind, Op::ROW_MIXED);
}

// Drawn by its runs, clipped at either side or inside a run, under every
// mode: the same pixels as the picture drawn without a classification.
TEST(ClassifiedImages, RunsDrawExactlyAsEveryPixelBlended) {
    struct Placement {
        int x, clipX0, clipX1;
    };
    const Placement placements[] = {{0, 0, 479},   {-35, 0, 479}, {400, 0, 479},
                                    {10, 25, 100}, {10, 81, 83},  {0, 29, 30}};
    for (const Placement& p : placements)
        for (int mode : {GFX_ALPHA_DEFAULT, GFX_ALPHA_CONST, GFX_ALPHA_NONE})
            for (int coef : {255, 200, 128, 1, 0}) {
                Image plain = veil();
                plain.posX = p.x;
                plain.posY = 3;
                Image classified = plain;
                gfxClassifyImage(&classified);
                auto draw = [&](Image img) {
                    gfxResetState();
                    gfxSetAlpha(GFX_ALPHA_NONE);
                    gfxGradientRect(0, 0, SCREEN_WIDTH, 12, 0x40FF0000u, 0xFF00FF00u, 0x800000FFu,
                                    0xFFFFFFFFu);
                    gfxSetClipping(p.clipX0, 0, p.clipX1, SCREEN_HEIGHT - 1);
                    gfxSetAlpha(mode, coef);
                    gfxDrawImage(&img);
                    return screen();
                };
                EXPECT_EQ(draw(classified), draw(plain))
                    << "x " << p.x << " clip " << p.clipX0 << ".." << p.clipX1 << " mode " << mode
                    << " coef " << coef;
            }
    gfxResetState();
}

// The span edges of rotated and scaled draws against the same bounds worked
// out by dividing, over steps near zero, both signs, far-off starts, and
// reciprocals that are poor guesses or none at all.
TEST(RotatedSpans, EdgesMatchTheDividedBoundsWhateverTheGuess) {
    auto floorDiv = [](int64_t a, int64_t b) {
        int64_t q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
        return q;
    };
    auto divided = [&](int64_t a, int64_t b, int64_t lo, int64_t hi, int64_t& xlo, int64_t& xhi) {
        auto ceilDiv = [&](int64_t n, int64_t d) { return -floorDiv(-n, d); };
        if (b == 0) {
            if (a < lo || a > hi) xhi = xlo - 1;
        } else if (b > 0) {
            xlo = std::max(xlo, ceilDiv(lo - a, b));
            xhi = std::min(xhi, floorDiv(hi - a, b));
        } else {
            xlo = std::max(xlo, ceilDiv(hi - a, b));
            xhi = std::min(xhi, floorDiv(lo - a, b));
        }
    };
    const int64_t steps[] = {0, 1, -1, 3, -7, 1143, -1144, 46341, -46340, 65535, 65536, -65536};
    const int64_t ranges[][2] = {{0, 32 * 65536 - 1}, {0, 0}, {5, 70000}, {0, 2000 * 65536}};
    const int64_t columns[][2] = {{0, 479}, {-3, 12}, {200, 200}, {10, 9}};
    Lcg r{77};
    for (int64_t b : steps)
        for (const auto& range : ranges)
            for (const auto& cols : columns)
                for (int trial = 0; trial < 40; ++trial) {
                    // Starts spread around where the range meets the columns.
                    const int64_t a = int64_t(r.next() % 4000000) - 2000000 -
                                      b * int64_t(r.next() % 600) + range[0] +
                                      (trial % 4 == 0 ? int64_t(r.next()) << 8 : 0);
                    int64_t wantLo = cols[0], wantHi = cols[1];
                    divided(a, b, range[0], range[1], wantLo, wantHi);
                    const double goodInv = b ? 1.0 / double(b) : 0.0;
                    for (double inv : {goodInv, goodInv * 1.001, 0.0, -goodInv, 1e9,
                                       std::numeric_limits<double>::quiet_NaN()}) {
                        int64_t lo = cols[0], hi = cols[1];
                        gfx::constrain(a, b, inv, range[0], range[1], lo, hi);
                        if (wantLo > wantHi) {
                            EXPECT_GT(lo, hi) << "a " << a << " b " << b << " inv " << inv;
                        } else {
                            EXPECT_EQ(lo, wantLo) << "a " << a << " b " << b << " inv " << inv;
                            EXPECT_EQ(hi, wantHi) << "a " << a << " b " << b << " inv " << inv;
                        }
                    }
                }
}

// An opaque classified picture covering the screen, from a seed.
Image opaqueScreen(uint32_t seed, std::vector<uint32_t>* words = nullptr) {
    std::vector<uint32_t> px = randomRow(SCREEN_WIDTH * SCREEN_HEIGHT, seed);
    for (auto& p : px) p |= 0xFF000000u;
    if (words) *words = px;
    Image img = makeImage(SCREEN_WIDTH, SCREEN_HEIGHT, px);
    gfxClassifyImage(&img);
    return img;
}

// The frames `frame` draws for f = 0 .. count - 1, each as the finished
// frame shows it, with the backdrop and cover reuse on or off.
std::vector<std::vector<uint32_t>> framesDrawn(int count, bool reuse,
                                               const std::function<void(int)>& frame) {
    const bool was = gfx::setBackdropRestore(reuse);
    gfxInit();
    textInit();
    std::vector<std::vector<uint32_t>> shown;
    for (int f = 0; f < count; ++f) {
        gfxResetState();
        gfxStartDrawing();
        gfxClearScreen(0xFF000000u);
        frame(f);
        gfxEndDrawing();
        shown.emplace_back(gfxShownFrame(), gfxShownFrame() + SCREEN_WIDTH * SCREEN_HEIGHT);
    }
    gfx::setBackdropRestore(was);
    gfxResetState();
    return shown;
}

void expectSameFrames(int count, const std::function<void(int)>& frame) {
    const auto whole = framesDrawn(count, false, frame), reused = framesDrawn(count, true, frame);
    for (int f = 0; f < count; ++f) EXPECT_EQ(reused[f], whole[f]) << "frame " << f;
}

// A full-screen picture after a clear: an opaque one leaves no trace of the
// clear colour, one with a see-through hole shows it there, and a constant
// alpha below 255 blends with it.
TEST(ClassifiedImages, ClearUnderFullScreenPictureStillShowsWhereItShould) {
    constexpr uint32_t kClear = 0xFF3366CCu;
    std::vector<uint32_t> px;
    Image opaque = opaqueScreen(3, &px);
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
    EXPECT_EQ(pixelAt(100, 100), kClear);
    EXPECT_EQ(pixelAt(101, 100), px[100 * SCREEN_WIDTH + 101]);

    gfxClearScreen(kClear);
    gfxSetAlpha(GFX_ALPHA_CONST, 128);
    gfxDrawImage(&opaque);
    EXPECT_EQ(pixelAt(5, 0), gfx::blend(kClear, px[5], gfx::div255(255 * 128)));

    // A clear nothing is drawn over is what the finished frame shows.
    gfxClearScreen(kClear);
    gfxEndDrawing();
    EXPECT_EQ(gfxShownFrame()[SCREEN_WIDTH * SCREEN_HEIGHT - 1], kClear);
    gfxResetState();
}

// Frames drawn over a backdrop that only has what was drawn over put back
// must match frames that copy the whole backdrop, whatever drew over it:
// rectangles, gradients, text, pictures straight and rotated, a caller
// writing the buffer itself, a clear with no backdrop, a second backdrop,
// a clipped or translucent backdrop. Both buffers of the pair take turns.
TEST(ClassifiedImages, BackdropPutBackOnlyWhereDrawnOverMatchesAWholeCopy) {
    Image backdrop = opaqueScreen(11), other = opaqueScreen(12);
    Image sprite = strip();
    gfxClassifyImage(&sprite);

    expectSameFrames(14, [&](int f) {
        if (f == 9) gfxSetClipping(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 2);
        if (f == 10) gfxSetAlpha(GFX_ALPHA_CONST, 128);
        if (f != 6) gfxDrawImage(f == 7 || f == 11 ? &other : &backdrop);
        gfxResetState();
        gfxFillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0x00FFFFFFu);  // changes nothing
        gfxFillRect(f * 31 % 400, f * 17 % 200, f * 31 % 400 + 45, f * 17 % 200 + 9, 0x80FF8000u);
        if (f % 3 == 0)
            gfxGradientRect(300 - f * 9, 200, 340 - f * 9, 250, 0xFF0000FFu, 0x8000FF00u,
                            0x40FF0000u, 0xFFFFFFFFu);
        textSetColor(0xFFC8C8C8u);
        textPrintAt(f * 13 % 420, 240 - f * 11, "Fuel " + std::to_string(f));
        textPrintAt(300 - f, 150 + f, "ab\ncd");  // the second line starts at the left edge
        gfxSetImageFrame(&sprite, f % 4);
        sprite.posX = 20 + f * 29;
        sprite.posY = 60 + f * 7;
        sprite.angle = (f % 2) ? f * 37 : 0;
        sprite.pivotX = sprite.pivotY = (f % 2) ? 8 : 0;
        if (f % 2) sprite.drawWidth = sprite.drawHeight = 52;  // across column blocks
        gfxSetBilinear(f % 4 == 1);
        gfxDrawImage(&sprite);
        if (f == 2) gfxFramebuffer()[(100 + f) * SCREEN_WIDTH + 7 * f] = 0xFF00FFFFu;
    });
}

// A cover drawn the same way over the scene every frame (a translucent
// fill and a full-screen picture with translucent bands, see-through in the
// middle and partly opaque) is left alone where nothing under it changed;
// the frames must match frames drawing it whole. On the way: the cover's
// strength changes, a frame has none, text or a rotated draw or a clear
// comes inside it, a caller writes the buffer itself before it, a frame
// has no backdrop, and the display is drawn over it.
TEST(ClassifiedImages, CoverLeftAloneWhereNothingUnderItChangedMatchesAWholeCover) {
    Image backdrop = opaqueScreen(21);
    std::vector<uint32_t> vp(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
    Lcg r{22};
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const uint32_t rgb = r.next() & 0x00FFFFFFu;
            uint32_t& p = vp[size_t(y) * SCREEN_WIDTH + x];
            if (x < 100)
                p = uint32_t(184 - x) << 24;
            else if (x < 380)
                p = rgb;  // see-through
            else if (x < 400)
                p = rgb | 0xFF000000u;  // opaque
            else
                p = (uint32_t(x - 300) << 24) | (y & 0xFF);
        }
    Image veil = makeImage(SCREEN_WIDTH, SCREEN_HEIGHT, vp);
    gfxClassifyImage(&veil);
    Image sprite = strip();
    gfxClassifyImage(&sprite);

    expectSameFrames(22, [&](int f) {
        if (f != 13) gfxDrawImage(&backdrop);
        gfxSetImageFrame(&sprite, 1 + f % 3);
        sprite.posX = f < 16 ? 40 + f * 23 : 200;  // still from frame 16 on
        sprite.posY = 100 + (f % 5) * 9;
        gfxDrawImage(&sprite);
        gfxFillRect(300, 200 - f, 305, 205 - f, 0xFFFFFF00u);
        if (f == 11) gfxFramebuffer()[50 * SCREEN_WIDTH + 450] = 0xFF00FF00u;
        if (f != 8) {
            gfxBeginOverlay();
            gfxFillRect(80, 0, 430, SCREEN_HEIGHT, (f == 5 || f == 6 ? 90u : 210u) << 24);
            if (f == 9) textPrintAt(200, 60, "inside");
            if (f == 10) gfxClearScreen(0xFF0000FFu);
            if (f == 12) {
                sprite.angle = 30;
                gfxDrawImage(&sprite);
                sprite.angle = 0;
            }
            gfxDrawImage(&veil);
            gfxEndOverlay();
        }
        gfxFillRect(0, 0, SCREEN_WIDTH, 40, 0xA0102030u);
        textPrintAt(2, 2, "Fuel " + std::to_string(f));
    });
}

// A backdrop and a grid of tiles drawn as one layer, the view scrolling,
// then standing still, then moving again, with sprites moving over it and a
// cover kept over the still view: the frames must match frames drawing
// every layer as it comes. On the way: a tile is taken away, text or a
// rotated picture comes inside the layer, a layer without a backdrop, with
// another or a translucent one, a frame with no layer, the tiles clipped, a
// caller writing the buffer before the layer, and the frame read inside it.
TEST(ClassifiedImages, BackdropLayerKeptWhileTheViewStandsStillMatchesOneDrawnWhole) {
    Image backdrop = opaqueScreen(41), other = opaqueScreen(42);
    Image tiles = strip(), sprite = strip();
    gfxClassifyImage(&tiles);
    gfxClassifyImage(&sprite);
    std::vector<uint32_t> vp(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            vp[size_t(y) * SCREEN_WIDTH + x] = x < 60 || x >= 420 ? 0xFF000000u
                                               : x < 200          ? 0x00000000u
                                                                  : uint32_t(x - 160) << 24;
    Image veil = makeImage(SCREEN_WIDTH, SCREEN_HEIGHT, vp);
    gfxClassifyImage(&veil);

    constexpr int kFrames = 30;
    std::vector<uint32_t> readInside[2];
    auto frames = [&](bool reuse) {
        bool taken = false;
        return framesDrawn(kFrames, reuse, [&](int f) {
            // Scrolls for four frames, stands still, moves at 12 and 13.
            const int view = std::min(f, 4) * 3 + (f >= 12) * 5 + (f >= 13) * 2;
            if (f == 7) taken = true;
            if (f == 24) gfxFramebuffer()[30 * SCREEN_WIDTH + 30] = 0xFF00FF00u;
            if (f != 18) gfxBeginBackdropLayer();
            if (f == 17) gfxSetAlpha(GFX_ALPHA_CONST, 128);
            if (f != 15) gfxDrawImage(f == 16 ? &other : &backdrop);
            gfxResetState();
            if (f == 9) textPrintAt(100, 100, "inside");
            if (f == 19) gfxSetClipping(0, 0, 300, 200);
            for (int cy = 0; cy < 24; ++cy)
                for (int cx = 0; cx < 31; ++cx) {
                    const int code = taken && cx == 5 && cy == 6 ? 0 : (cx * 7 + cy * 3) % 4;
                    gfxSetImageFrame(&tiles, code);
                    tiles.posX = cx * 16 - view;
                    tiles.posY = cy * 12 - view / 2;
                    tiles.angle = f == 10 && cx == 3 && cy == 3 ? 45 : 0;
                    gfxDrawImage(&tiles);
                }
            gfxResetState();
            if (f == 22) readInside[reuse] = support::frameCopy();
            if (f != 18) gfxEndBackdropLayer();
            gfxSetImageFrame(&sprite, 1 + f % 3);
            sprite.posX = 70 + f * 13;
            sprite.posY = 90 + (f % 4) * 7;
            gfxDrawImage(&sprite);
            if (f != 8) {
                gfxBeginOverlay();
                gfxFillRect(60, 0, 420, SCREEN_HEIGHT, 150u << 24);
                gfxDrawImage(&veil);
                gfxEndOverlay();
            }
            gfxFillRect(0, 0, SCREEN_WIDTH, 30, 0xA0102030u);
        });
    };
    const auto whole = frames(false), kept = frames(true);
    for (int f = 0; f < kFrames; ++f) EXPECT_EQ(kept[f], whole[f]) << "frame " << f;
    EXPECT_EQ(readInside[1], readInside[0]) << "the frame read inside the layer";
}

// Reading the frame through the view: it shows what the frame shows so far
// (a clear not yet carried out, blocks under last frame's cover that stand
// for the backdrop) and marks nothing drawn, so the next copy of the same
// backdrop into this buffer still puts back only what was drawn over. A
// word written behind the renderer's back shows what was marked: a marked
// block gets the backdrop back, an unmarked one keeps the word.
TEST(FrameView, ShowsTheFrameSoFarAndMarksNothingDrawn) {
    constexpr uint32_t kClear = 0xFF3366CCu, kStray = 0xFF00FFFFu;
    constexpr int kAt = 100 * SCREEN_WIDTH + 100;
    std::vector<uint32_t> px;
    Image backdrop = opaqueScreen(31, &px);
    Image veil = makeImage(SCREEN_WIDTH, SCREEN_HEIGHT, 0x80000000u);
    gfxClassifyImage(&veil);
    auto frame = [&](bool covered, const std::function<void()>& between) {
        gfxResetState();
        gfxStartDrawing();
        gfxDrawImage(&backdrop);
        between();
        if (covered) {
            gfxBeginOverlay();
            gfxDrawImage(&veil);
            gfxEndOverlay();
        }
        gfxEndDrawing();
    };
    auto nothing = [] {};

    gfx::setBackdropRestore(true);
    gfxInit();
    gfxStartDrawing();
    gfxClearScreen(kClear);
    EXPECT_EQ(support::countNot(kClear), 0) << "a pending clear shows";
    gfxEndDrawing();

    // Both buffers hold the backdrop under the cover; before the cover comes
    // again, the backdrop shows where the cover was.
    for (int f = 0; f < 4; ++f) frame(true, nothing);
    frame(true, [&] { EXPECT_EQ(support::frameCopy(), px); });
    EXPECT_NE(
        std::vector<uint32_t>(gfxShownFrame(), gfxShownFrame() + SCREEN_WIDTH * SCREEN_HEIGHT), px);

    for (const bool viewOnly : {true, false}) {
        for (int f = 0; f < 2; ++f) frame(false, nothing);
        frame(false, [&] {
            const uint32_t* view = gfxFrameView();
            EXPECT_EQ(view[kAt], px[kAt]);
            if (viewOnly)
                const_cast<uint32_t*>(view)[kAt] = kStray;
            else
                gfxFramebuffer()[kAt] = kStray;
        });
        frame(false, nothing);
        frame(false, [&] {
            EXPECT_EQ(support::pixelAt(100, 100) == kStray, viewOnly)
                << (viewOnly ? "the view marked the block drawn over"
                             : "the buffer taken for writing was not marked");
        });
    }
    gfxResetState();
}
}  // namespace
