// PNG decoding into Images: colour types and depths, key colours, the 5-5-5-1
// format and broken files.
#include <gtest/gtest.h>

#include <memory>

#include "platform/kit.h"
#include "png_test_encoder.h"

using pngtest::PngShape;

namespace {

struct ImageDeleter {
    void operator()(Image* img) const { gfxDeleteImage(img); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

ImagePtr load(const std::vector<uint8_t>& png, PixelFormat format = PF_8888) {
    return ImagePtr(gfxLoadImageFromMemory(png.data(), png.size(), format));
}

PngShape shape(int w, int h, int type, int depth, std::vector<unsigned> samples) {
    PngShape s;
    s.width = w;
    s.height = h;
    s.colourType = type;
    s.bitDepth = depth;
    s.samples = std::move(samples);
    return s;
}

constexpr uint32_t grey(unsigned v, unsigned a = 255) { return RGBA(v, v, v, a); }

class PngImages : public ::testing::Test {
protected:
    void SetUp() override { gfxDisableTransparentColor(); }
    void TearDown() override { gfxDisableTransparentColor(); }
};

struct DecodeCase {
    const char* name;
    PngShape shape;
    std::vector<uint32_t> expected;
};

TEST_F(PngImages, DecodesEveryColourTypeAndDepthToRgba8) {
    PngShape palette8 = shape(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1});
    palette8.palette = {{1, 2, 3}, {4, 5, 6}};
    PngShape palette1 = shape(4, 1, PNG_COLOR_TYPE_PALETTE, 1, {0, 1, 1, 0});
    palette1.palette = {{9, 9, 9}, {200, 0, 0}};
    PngShape palette2 = shape(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {3, 2, 1, 0});
    palette2.palette = {{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {0, 0, 30}};
    PngShape palette4 = shape(2, 1, PNG_COLOR_TYPE_PALETTE, 4, {15, 0});
    palette4.palette.assign(16, png_color{0, 0, 0});
    palette4.palette[15] = {50, 60, 70};
    PngShape paletteAlpha = shape(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2});
    paletteAlpha.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    paletteAlpha.paletteAlpha = {0, 128};  // index 2 has no entry: opaque
    PngShape greyKey = shape(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 8});
    greyKey.greyOrRgbKey = true;
    greyKey.key.gray = 7;
    PngShape rgbKey = shape(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 1, 2, 4});
    rgbKey.greyOrRgbKey = true;
    rgbKey.key.red = 1;
    rgbKey.key.green = 2;
    rgbKey.key.blue = 3;

    std::vector<DecodeCase> cases = {
        {"rgb8",
         shape(2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 200, 100, 50}),
         {RGBA(10, 20, 30), RGBA(200, 100, 50)}},
        {"rgba8",
         shape(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 250, 251, 252, 128}),
         {RGBA(1, 2, 3, 4), RGBA(250, 251, 252, 128)}},
        {"grey1",
         shape(4, 1, PNG_COLOR_TYPE_GRAY, 1, {0, 1, 1, 0}),
         {grey(0), grey(255), grey(255), grey(0)}},
        {"grey2",
         shape(4, 1, PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2, 3}),
         {grey(0), grey(85), grey(170), grey(255)}},
        {"grey4", shape(3, 1, PNG_COLOR_TYPE_GRAY, 4, {0, 5, 15}), {grey(0), grey(85), grey(255)}},
        {"greyAlpha8", shape(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 50}), {grey(100, 50)}},
        {"grey16",
         shape(3, 1, PNG_COLOR_TYPE_GRAY, 16, {0xFFFF, 0x8080, 0}),
         {grey(255), grey(128), grey(0)}},
        {"greyAlpha16", shape(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x4040, 0xFFFF}), {grey(64)}},
        {"rgb16", shape(1, 1, PNG_COLOR_TYPE_RGB, 16, {0, 0x8080, 0xFFFF}), {RGBA(0, 128, 255)}},
        {"rgba16",
         shape(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0xFFFF, 0, 0, 0x8080}),
         {RGBA(255, 0, 0, 128)}},
        {"palette8", palette8, {RGBA(1, 2, 3), RGBA(4, 5, 6)}},
        {"palette1", palette1, {RGBA(9, 9, 9), RGBA(200, 0, 0), RGBA(200, 0, 0), RGBA(9, 9, 9)}},
        {"palette2", palette2, {RGBA(0, 0, 30), RGBA(0, 20, 0), RGBA(10, 0, 0), RGBA(0, 0, 0)}},
        {"palette4", palette4, {RGBA(50, 60, 70), RGBA(0, 0, 0)}},
        {"paletteTrns",
         paletteAlpha,
         {RGBA(255, 0, 0, 0), RGBA(0, 255, 0, 128), RGBA(0, 0, 255, 255)}},
        {"greyTrns", greyKey, {grey(7, 0), grey(8)}},
        {"rgbTrns", rgbKey, {RGBA(1, 2, 3, 0), RGBA(1, 2, 4)}},
    };
    // Interlaced: a 9x7 picture whose pixels all differ.
    PngShape adam7 = shape(9, 7, PNG_COLOR_TYPE_RGB, 8, {});
    adam7.interlaced = true;
    std::vector<uint32_t> adam7Expected;
    for (unsigned i = 0; i < 63; ++i) {
        adam7.samples.insert(adam7.samples.end(), {i, 2 * i, 255 - i});
        adam7Expected.push_back(RGBA(i, 2 * i, 255 - i));
    }
    cases.push_back({"interlaced", adam7, adam7Expected});

    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> png = pngtest::encodePng(c.shape);
        ASSERT_FALSE(png.empty());
        ImagePtr img = load(png);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->width, c.shape.width);
        EXPECT_EQ(img->height, c.shape.height);
        EXPECT_EQ(img->pixels, c.expected);
    }
}

TEST_F(PngImages, FreshImageDrawsWholePictureAtOrigin) {
    const std::vector<uint8_t> png =
        pngtest::encodePng(shape(5, 3, PNG_COLOR_TYPE_GRAY, 8, std::vector<unsigned>(15, 9)));
    ImagePtr img = load(png, PF_5551);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->format, PF_5551);
    EXPECT_EQ(img->posX, 0);
    EXPECT_EQ(img->posY, 0);
    EXPECT_EQ(img->drawWidth, 5);
    EXPECT_EQ(img->drawHeight, 3);
    EXPECT_EQ(img->srcX0, 0.0f);
    EXPECT_EQ(img->srcY0, 0.0f);
    EXPECT_EQ(img->srcX1, 5.0f);
    EXPECT_EQ(img->srcY1, 3.0f);
    EXPECT_EQ(img->pivotX, 0);
    EXPECT_EQ(img->pivotY, 0);
    EXPECT_EQ(img->angle, 0);
    EXPECT_EQ(img->frameWidth, 0);
    EXPECT_EQ(img->frameHeight, 0);
}

// Which pictures the key colour applies to: only those without alpha.
TEST_F(PngImages, KeyColourAppliesOnlyToPicturesWithoutAlpha) {
    const uint32_t cyan = 0xFFFFFF00u;
    PngShape paletteNoAlpha = shape(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1});
    paletteNoAlpha.palette = {{0, 255, 255}, {255, 0, 0}};
    PngShape paletteWithAlpha = paletteNoAlpha;
    paletteWithAlpha.paletteAlpha = {255, 255};

    struct KeyCase {
        const char* name;
        PngShape shape;
        uint32_t key;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"rgb",
         shape(3, 1, PNG_COLOR_TYPE_RGB, 8, {0, 255, 255, 255, 0, 0, 0, 255, 254}),
         cyan,
         {RGBA(0, 255, 255, 0), RGBA(255, 0, 0), RGBA(0, 255, 254)}},
        {"rgbKeyAlphaIgnored",
         shape(1, 1, PNG_COLOR_TYPE_RGB, 8, {0, 255, 255}),
         0x00FFFF00u,
         {RGBA(0, 255, 255, 0)}},
        {"rgba",
         shape(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {0, 255, 255, 255}),
         cyan,
         {RGBA(0, 255, 255, 255)}},
        {"paletteWithoutTrns", paletteNoAlpha, cyan, {RGBA(0, 255, 255, 0), RGBA(255, 0, 0)}},
        {"paletteWithTrns", paletteWithAlpha, cyan, {RGBA(0, 255, 255), RGBA(255, 0, 0)}},
        {"greyWhiteKey",
         shape(2, 1, PNG_COLOR_TYPE_GRAY, 8, {255, 254}),
         0xFFFFFFFFu,
         {grey(255, 0), grey(254)}},
        {"greyAlpha",
         shape(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {255, 255}),
         0xFFFFFFFFu,
         {grey(255)}},
        {"blackKey16bit",
         shape(2, 1, PNG_COLOR_TYPE_RGB, 16, {0, 0, 0, 0x0101, 0, 0}),
         0xFF000000u,
         {RGBA(0, 0, 0, 0), RGBA(1, 0, 0)}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        gfxSetTransparentColor(c.key);
        ImagePtr img = load(pngtest::encodePng(c.shape));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->pixels, c.expected);
    }

    gfxDisableTransparentColor();
    ImagePtr plain = load(pngtest::encodePng(cases[0].shape));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->pixels[0], RGBA(0, 255, 255));
}

TEST_F(PngImages, Format5551KeepsFiveBitColourAndOneBitAlpha) {
    const std::vector<unsigned> samples = {
        0xFF, 0x87, 0x07, 0,    // alpha 0
        0x08, 0x10, 0xF8, 127,  // alpha 127: transparent
        0x80, 0x7F, 0x01, 128,  // alpha 128: opaque
        0x40, 0x41, 0x42, 255,
    };
    const std::vector<uint8_t> png =
        pngtest::encodePng(shape(4, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, samples));
    ImagePtr img = load(png, PF_5551);
    ASSERT_NE(img, nullptr);
    // A 5-bit value v is widened as (v << 3) | (v >> 2).
    EXPECT_EQ(img->pixels, (std::vector<uint32_t>{
                               RGBA(0xFF, 132, 0, 0),
                               RGBA(8, 16, 0xFF, 0),
                               RGBA(132, 0x7B, 0, 255),
                               RGBA(0x42, 0x42, 0x42, 255),
                           }));

    ImagePtr full = load(png, PF_8888);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->pixels[1], RGBA(0x08, 0x10, 0xF8, 127));

    // The key decides before the reduction: (0, 255, 252) is not cyan even
    // though it reduces to the same 5-bit colour.
    gfxSetTransparentColor(0xFFFFFF00u);
    ImagePtr keyed =
        load(pngtest::encodePng(shape(2, 1, PNG_COLOR_TYPE_RGB, 8, {0, 255, 255, 0, 255, 252})),
             PF_5551);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->pixels[0] >> 24, 0u);
    EXPECT_EQ(keyed->pixels[1] >> 24, 255u);
}

TEST_F(PngImages, UnreadablePicturesGiveNoImage) {
    const std::vector<uint8_t> good =
        pngtest::encodePng(shape(16, 16, PNG_COLOR_TYPE_RGB, 8, std::vector<unsigned>(768, 77)));
    ASSERT_NE(load(good), nullptr);

    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> badCrc = good;
    badCrc[good.size() / 2] ^= 0x55;  // inside the compressed pixel data
    std::vector<uint8_t> signatureOnly(good.begin(), good.begin() + 8);
    const std::string text = "this is not a picture at all";
    std::vector<uint8_t> notPng(text.begin(), text.end());
    // A picture wider than an Image can hold.
    const std::vector<uint8_t> tooWide =
        pngtest::encodePng(shape(65536, 1, PNG_COLOR_TYPE_GRAY, 1, {}));
    ASSERT_FALSE(tooWide.empty());

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"notPng", notPng},
        {"signatureOnly", signatureOnly},
        {"truncated", truncated},
        {"badCrc", badCrc},
        {"tooWide", tooWide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load(c.bytes), nullptr);
    }
    EXPECT_EQ(gfxLoadImageFromMemory(nullptr, 100, PF_8888), nullptr);
}

TEST_F(PngImages, MissingFileGivesNoImage) {
    EXPECT_EQ(gfxLoadImage("data/no/such/picture.png", PF_8888), nullptr);
}

}  // namespace
