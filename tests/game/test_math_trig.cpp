// The kit's trigonometry tables and the Mersenne twister.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "platform/kit.h"

namespace {

// Each expected value is the table entry (sine or cosine scaled by 16384, truncated toward zero)
// times the radius, shifted right by 14. The shift floors negative products, so -1 deg at radius
// 100 gives -285 * 100 >> 14 = -2, and a negative radius also rounds down (45 deg at radius -3
// gives -3).
TEST(MathTrig, IntegerTablesTruncateAndShiftArithmetically) {
    const struct {
        int angle, radius, cos, sin;
    } cases[] = {
        {19, 3, 2, 0},
        {-19, 3, 2, -1},           // sin 341 deg: -16002 >> 14 rounds down to -1
        {30, 16384, 14188, 8192},  // exactly 8192, kept whole despite rounding in sin
        {60, 2, 1, 1},
        {405, 16384, 11585, 11585},  // angle taken modulo 360
        {-90, 5, 0, -5},
        {180, 3, -3, 0},
        {200, 16384, -15395, -5603},  // -5603.8 truncated towards zero
        {1, 1000, 999, 17},
        {-1, 100, 99, -2},
        {720, 7, 7, 0},
        {45, -3, -3, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " radius " << c.radius);
        EXPECT_EQ(mathCosInt(c.angle, c.radius), c.cos);
        EXPECT_EQ(mathSinInt(c.angle, c.radius), c.sin);
    }
}

TEST(MathTrig, FloatFunctionsScaleByTheRadius) {
    EXPECT_FLOAT_EQ(mathCosDeg(60.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(mathSinDeg(90.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(mathSinDeg(-30.0f, 4.0f), -2.0f);
    // In float arithmetic, cos 90 deg is a tiny nonzero value, so an absolute tolerance replaces
    // the ULP comparison.
    EXPECT_NEAR(mathCosDeg(90.0f, 5.0f), 0.0f, 1e-6f);
}

// Seed 0, the standard default 5489 and a large seed must each reproduce 1000 outputs of
// std::mt19937; ASSERT stops a seed at its first mismatch.
TEST(MathTrig, TwisterMatchesStandardMt19937) {
    for (uint32_t seed : {0u, 5489u, 1700000000u}) {
        std::mt19937 reference(seed);
        sysMtInit(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(sysMtUInt(), reference()) << seed << " " << i;
    }
    sysMtInit(5489u);
    EXPECT_EQ(sysMtUInt(), 3499211612u);  // the engine's well-known first output
}

}  // namespace

namespace {

// Values truncate toward zero and saturate at plus or minus 2^30 beyond that, infinities included,
// and NaN maps to 0. 1e9 lies below 2^30 and is exact in float, so it passes through unchanged.
TEST(MathPixel, TruncatesInRangeAndSaturatesBeyond) {
    const struct {
        float v;
        int want;
    } cases[] = {
        {0.0f, 0},
        {0.99f, 0},
        {-0.99f, 0},
        {-1.5f, -1},
        {479.9f, 479},
        {1e9f, 1000000000},
        {-1e9f, -1000000000},
        {1073741824.0f, 1 << 30},
        {1e12f, 1 << 30},
        {-1e12f, -(1 << 30)},
        {3.4e38f, 1 << 30},
        {-3.4e38f, -(1 << 30)},
        {std::numeric_limits<float>::infinity(), 1 << 30},
        {-std::numeric_limits<float>::infinity(), -(1 << 30)},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(mathPixel(c.v), c.want) << c.v;
}

}  // namespace
