// Bilinear runs of rotated and scaled draws: every version of lerpRun against
// the mix of each column worked out on its own, and whole draws through each
// version against the same draws sampled one column at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame_pixels.h"
#include "images.h"
#include "platform/kit.h"
#include "platform/render/gfx_blend.h"

namespace {

using support::Lcg;
using support::makeImage;

// Mostly opaque texels, with a band of every alpha and some transparent ones,
// so that runs mix columns the fast way and columns left to the caller.
std::vector<uint32_t> texels(int w, int h, uint32_t seed) {
    Lcg r{seed};
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = r.next();
            if (x % 11 == 4 || x % 11 == 5)
                p &= 0x00FFFFFFu;  // transparent columns
            else if (y % 9 != 5)
                p |= 0xFF000000u;                   // opaque, save one row in nine
            if (x == 0 && y == 0) p = 0xFFFFFFFFu;  // channel extremes
            if (x == 1 && y == 0) p = 0xFF000000u;
            px[size_t(y) * w + x] = p;
        }
    return px;
}

TEST(LerpRuns, EveryVersionMatchesEachColumnsOwnMix) {
    const int w = 37, h = 23;  // an odd stride
    const std::vector<uint32_t> px = texels(w, h, 3);
    const int64_t maxU = int64_t(w - 1) * 65536 - 1, maxV = int64_t(h - 1) * 65536 - 1;
    struct Case {
        int64_t du, dv;
    };
    // Steps of a rotation, a scale up, a scale down, both signs, none.
    const Case steps[] = {{65536, 0},      {0, 65536},   {-65536, 0},    {46341, -46341},
                          {-46341, 46341}, {12345, 777}, {-3000, -5},    {0, 0},
                          {150000, 20000}, {-1, 1},      {65535, -65535}};
    const int lengths[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 31, 57, 63, 64};
    Lcg r{11};
    int64_t fast = 0, slow = 0, clears = 0;
    for (const Case& c : steps)
        for (int n : lengths)
            for (int trial = 0; trial < 6; ++trial) {
                // A start from which all n columns stay inside the picture.
                const int64_t spanU = std::max<int64_t>(0, c.du * (n - 1));
                const int64_t spanV = std::max<int64_t>(0, c.dv * (n - 1));
                const int64_t backU = std::max<int64_t>(0, -c.du * (n - 1));
                const int64_t backV = std::max<int64_t>(0, -c.dv * (n - 1));
                if (spanU + backU > maxU || spanV + backV > maxV) continue;
                const int64_t u0 = backU + int64_t(r.next() % uint32_t(maxU - spanU - backU + 1));
                const int64_t v0 = backV + int64_t(r.next() % uint32_t(maxV - spanV - backV + 1));
                std::vector<uint32_t> want(static_cast<size_t>(n));
                uint64_t wantLeft = 0;
                for (int i = 0; i < n; ++i) {
                    const int64_t pu = u0 + i * c.du, pv = v0 + i * c.dv;
                    ASSERT_TRUE(pu >= 0 && pu <= maxU && pv >= 0 && pv <= maxV);
                    const uint32_t* a = px.data() + (pv >> 16) * w + (pu >> 16);
                    const uint32_t* b = a + w;
                    const uint32_t fx = uint32_t(pu >> 8) & 0xFF, fy = uint32_t(pv >> 8) & 0xFF;
                    const bool opaque = ((a[0] & a[1] & b[0] & b[1]) >> 24) == 255;
                    want[size_t(i)] = opaque ? gfx::lerpPixel(gfx::lerpPixel(a[0], a[1], fx),
                                                              gfx::lerpPixel(b[0], b[1], fx), fy)
                                             : 0;
                    (opaque ? fast : slow) += 1;
                    const bool clear = ((a[0] | a[1] | b[0] | b[1]) >> 24) == 0;
                    if (!opaque && !clear) wantLeft |= uint64_t(1) << i;
                    clears += clear;
                }
                for (const gfx::LerpRuns& v : gfx::lerpRunVariants()) {
                    std::vector<uint32_t> got(size_t(n) + 1, 0xDEADBEEFu);
                    EXPECT_EQ(v.run(px.data(), w, uint32_t(u0), uint32_t(c.du), uint32_t(v0),
                                    uint32_t(c.dv), n, got.data()),
                              wantLeft)
                        << v.name << " du " << c.du << " dv " << c.dv << " n " << n;
                    EXPECT_EQ(got.back(), 0xDEADBEEFu) << v.name << " wrote past the run";
                    got.pop_back();
                    ASSERT_EQ(got, want) << v.name << " du " << c.du << " dv " << c.dv << " n " << n
                                         << " u0 " << u0 << " v0 " << v0;
                }
            }
    // The table reaches both kinds of column.
    EXPECT_GT(fast, 1000);
    EXPECT_GT(slow, 100);
    EXPECT_GT(clears, 10);
}

// Edge samples (texels not all opaque) blended over the destination: every
// version against the reference, over alpha patterns from one faint texel to
// three opaque ones, colours at the extremes and a spread of weights.
TEST(MixOver, EveryVersionMatchesTheReference) {
    const uint32_t alphas[][4] = {{0, 0, 0, 255},    {255, 255, 255, 0},   {1, 0, 0, 0},
                                  {128, 64, 32, 16}, {254, 255, 255, 255}, {255, 0, 255, 0},
                                  {0, 0, 0, 0},      {200, 200, 200, 200}};
    Lcg r{21};
    int changed = 0;
    for (const auto& alpha : alphas)
        for (int trial = 0; trial < 12; ++trial) {
            uint32_t p[4];
            for (int i = 0; i < 4; ++i) {
                uint32_t rgb = r.next() & 0x00FFFFFFu;
                if (trial == 0) rgb = 0x00FFFFFFu;
                if (trial == 1) rgb = i % 2 ? 0x00FFFFFFu : 0;
                p[i] = rgb | (alpha[i] << 24);
            }
            const uint32_t dst = trial == 2 ? 0xFFFFFFFFu : r.next();
            for (uint32_t fx = 0; fx < 256; fx += fx < 250 ? 7 : 1)
                for (uint32_t fy = 0; fy < 256; fy += fy < 250 ? 11 : 1) {
                    const uint32_t want = gfx::mixOverScalar(dst, p, fx, fy);
                    changed += want != dst;
                    for (const gfx::MixOvers& v : gfx::mixOverVariants())
                        ASSERT_EQ(v.mix(dst, p, fx, fy), want)
                            << v.name << " alphas " << alpha[0] << "," << alpha[1] << ","
                            << alpha[2] << "," << alpha[3] << " fx " << fx << " fy " << fy
                            << " trial " << trial;
                }
        }
    EXPECT_GT(changed, 10000);
}

// Leaves every column to the caller: draws then sample each column the way
// they did before runs were mixed many at a time.
int64_t columnsMixed = 0;
uint64_t noneMixed(const uint32_t*, int, uint32_t, uint32_t, uint32_t, uint32_t, int n,
                   uint32_t* out) {
    std::fill(out, out + n, 0u);
    return n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
}
gfx::LerpRunFn counted = nullptr;
uint64_t countingRun(const uint32_t* px, int stride, uint32_t u, uint32_t du, uint32_t v,
                     uint32_t dv, int n, uint32_t* out) {
    const uint64_t left = counted(px, stride, u, du, v, dv, n, out);
    for (int i = 0; i < n; ++i) columnsMixed += out[i] != 0;
    return left;
}

std::vector<uint32_t> drawWith(gfx::LerpRunFn fn, const Image& img, int mode, int coef) {
    gfxResetState();
    gfxSetBilinear(true);
    gfxSetAlpha(GFX_ALPHA_NONE);
    gfxGradientRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0x40FF0000u, 0xFF00FF00u, 0x800000FFu,
                    0xFFFFFFFFu);
    gfxSetAlpha(mode, coef);
    const gfx::LerpRunFn was = gfx::setLerpRun(fn);
    Image copy = img;
    gfxDrawImage(&copy);
    gfx::setLerpRun(was);
    return support::frameCopy();
}

TEST(LerpRuns, DrawsThroughEveryVersionMatchDrawsSampledColumnByColumn) {
    struct Placement {
        int angle, drawW, drawH;
        float x, y;
    };
    const Placement placements[] = {
        {30, 40, 30, 200, 100},
        {45, 40, 30, 200.5f, 99.25f},
        {90, 40, 30, 100, 60},
        {217, 40, 30, 300, 150},
        {359, 40, 30, 50, 50},
        {1, 40, 30, 240, 136},
        {0, 97, 61, 120, 80},
        {0, 13, 9, 10, 10},
        {180, 400, 250, 240, 136},
        {123, 1, 30, 100, 100},
        {0, 1, 1, 5, 5},
        {10, 40, 1, 60, 70},
        // Clipped at each edge of the screen.
        {20, 40, 30, 2, 136},
        {200, 40, 30, 478, 136},
        {300, 40, 30, 240, 1},
        {75, 40, 30, 240, 270},
        {45, 300, 300, 0, 0},
    };
    const Image base = makeImage(40, 30, texels(40, 30, 9));
    columnsMixed = 0;
    for (const Placement& p : placements)
        for (int mode : {GFX_ALPHA_DEFAULT, GFX_ALPHA_CONST, GFX_ALPHA_NONE})
            for (float inset : {0.0f, 0.5f}) {
                Image img = base;
                img.srcX0 = img.srcY0 = inset;
                img.srcX1 = 40 - inset;
                img.srcY1 = 30 - inset;
                img.drawWidth = p.drawW;
                img.drawHeight = p.drawH;
                img.pivotX = 20;  // in the picture's own pixels: its centre
                img.pivotY = 15;
                img.angle = p.angle;
                img.posX = p.x;
                img.posY = p.y;
                const int coef = mode == GFX_ALPHA_CONST ? 150 : 255;
                const std::vector<uint32_t> want = drawWith(noneMixed, img, mode, coef);
                EXPECT_NE(want, drawWith(noneMixed, Image{}, mode, coef))
                    << "angle " << p.angle << " drew nothing";
                for (const gfx::LerpRuns& v : gfx::lerpRunVariants()) {
                    counted = v.run;
                    ASSERT_EQ(drawWith(countingRun, img, mode, coef), want)
                        << v.name << " angle " << p.angle << " size " << p.drawW << "x" << p.drawH
                        << " at " << p.x << "," << p.y << " mode " << mode << " inset " << inset;
                }
            }
    EXPECT_GT(columnsMixed, 10000);
}

}  // namespace
