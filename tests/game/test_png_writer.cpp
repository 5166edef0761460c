// writePng: RGB and RGBA output, strides, and failures that leave no file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/kit.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PngWriter : public ::testing::Test {
protected:
    void SetUp() override { gfxDisableTransparentColor(); }
    support::TempDir temp{"tuk_png"};
    const fs::path dir = temp.path();
};

struct Decoded {
    std::unique_ptr<Image, void (*)(Image*)> img{nullptr, gfxDeleteImage};
    int colourType = -1;
};

Decoded decode(const fs::path& p) {
    const std::vector<uint8_t> bytes = readBytes(p);
    Decoded d;
    if (bytes.size() > 25) d.colourType = bytes[25];  // IHDR: 8 signature + 8 chunk head + 9
    d.img.reset(gfxLoadImageFromMemory(bytes.data(), bytes.size(), PF_8888));
    return d;
}

TEST_F(PngWriter, WritesRgbOrRgbaWithTheRowStride) {
    // 3 x 2 pixels in rows 5 words apart; the padding must not be written.
    const uint32_t pixels[] = {
        0x80112233u, 0xFF445566u, 0x00778899u, 0xDEADBEEFu, 0xDEADBEEFu,
        0x01AABBCCu, 0xFFDDEEFFu, 0x7F010203u, 0xDEADBEEFu, 0xDEADBEEFu,
    };
    for (int alpha : {0, 1}) {
        SCOPED_TRACE(alpha);
        const fs::path out = dir / ("pic" + std::to_string(alpha) + ".png");
        ASSERT_TRUE(writePng(out.string(), pixels, 3, 2, 5, alpha));
        EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
        const Decoded d = decode(out);
        ASSERT_NE(d.img, nullptr);
        EXPECT_EQ(d.colourType, alpha ? 6 : 2);
        ASSERT_EQ(d.img->width, 3);
        ASSERT_EQ(d.img->height, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const uint32_t src = pixels[y * 5 + x];
                const uint32_t want = alpha ? src : (src | 0xFF000000u);
                EXPECT_EQ(d.img->pixels[y * 3 + x], want) << x << "," << y;
            }
    }
}

TEST_F(PngWriter, ReplacesAnOlderPicture) {
    const fs::path out = dir / "shot.png";
    const uint32_t red = 0xFF0000FFu, blue = 0xFFFF0000u;
    ASSERT_TRUE(writePng(out.string(), &red, 1, 1, 1, 0));
    ASSERT_TRUE(writePng(out.string(), &blue, 1, 1, 1, 0));
    const Decoded d = decode(out);
    ASSERT_NE(d.img, nullptr);
    EXPECT_EQ(d.img->pixels[0], blue);
}

TEST_F(PngWriter, FailuresReturnFalseAndKeepTheOldFile) {
    const uint32_t px[4] = {0xFFFFFFFFu, 0, 0, 0};
    const fs::path out = dir / "kept.png";
    ASSERT_TRUE(writePng(out.string(), px, 1, 1, 1, 0));
    const std::vector<uint8_t> before = readBytes(out);

    // The temporary file cannot be created: a folder stands in its place.
    // The reason is the system's.
    const fs::path temporary = dir / (".kept.png.tmp" + std::to_string(::getpid()));
    fs::create_directory(temporary);
    std::string why;
    EXPECT_FALSE(writePng(out.string(), px, 2, 2, 2, 0, &why));
    EXPECT_EQ(why, std::strerror(EISDIR));
    EXPECT_EQ(readBytes(out), before);
    fs::remove(temporary);

    EXPECT_FALSE(writePng((dir / "no_such_folder" / "x.png").string(), px, 1, 1, 1, 0));
    EXPECT_FALSE(fs::exists(dir / "no_such_folder"));
    EXPECT_FALSE(writePng(out.string(), nullptr, 1, 1, 1, 0));
    EXPECT_FALSE(writePng(out.string(), px, 0, 1, 1, 0));
    EXPECT_FALSE(writePng(out.string(), px, 2, 1, 1, 0));  // stride shorter than a row
    EXPECT_EQ(readBytes(out), before);
}

}  // namespace
