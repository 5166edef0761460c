// Screenshots: numbering, the picture taken, and the PNG's layout.
#include <gtest/gtest.h>

#include "shell/screenshot.h"
#include "spine_fixture.h"

namespace {

using spine::SpineFixture;

// shot(n) builds the path each picture is expected at, PICTURE/Snapshot_<n>.png under the
// fixture's msRoot, so all three tests agree with saveScreenshot on the naming.
class ScreenshotTest : public SpineFixture {
protected:
    std::filesystem::path shot(int n) const {
        return msRoot / "PICTURE" / ("Snapshot_" + std::to_string(n) + ".png");
    }
};

TEST_F(ScreenshotTest, NumbersPicturesFromZeroAndTakesTheShownFrame) {
    // One frame is drawn in a single colour and finished with gfxEndDrawing; the red clear after
    // it is never finished, and the assertions below require the saved picture to hold the
    // finished colour, not the red.
    gfxStartDrawing();
    gfxClearScreen(RGBA(10, 20, 30));
    gfxEndDrawing();
    // A frame half drawn since then must not be what is saved.
    gfxClearScreen(RGBA(200, 0, 0));

    // Stdout is captured around both saves so the first save's confirmation line can be searched
    // for. Two saves in a row use numbers 0 and 1 and leave the counter at 2, the number the next
    // save would take.
    testing::internal::CaptureStdout();
    saveScreenshot();
    saveScreenshot();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(std::filesystem::exists(shot(0)));
    ASSERT_TRUE(std::filesystem::exists(shot(1)));
    EXPECT_EQ(screenshots.counter, 2);
    EXPECT_NE(out.find("Screenshot saved: " + shot(0).string()), std::string::npos) << out;

    const std::string png = support::readFile(shot(0));
    // More than 26 bytes are needed to read offset 25: an 8-byte signature, a 4-byte chunk length
    // and a 4-byte chunk type come first, then width at 16 to 19, height at 20 to 23, depth at 24
    // and colour type at 25.
    ASSERT_GT(png.size(), 26u);
    // IHDR: width and height big-endian at 16 and 20, depth 8, colour type 2 (RGB).
    auto be32 = [&](size_t at) {
        // Each char goes through uint8_t before widening, so a byte above 127 is not sign-extended
        // into the upper bits; the bytes 00 00 01 E0 give 480.
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 480u);
    EXPECT_EQ(be32(20), 272u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);

    // Loading the file back and checking the first pixel and the last, row 271 and column 479 at
    // index 271 * 480 + 479 = 130559, shows that the whole frame, corner to corner, holds the
    // finished colour.
    Image* img = gfxLoadImage(shot(0).string(), PF_8888);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->pixels[0], RGBA(10, 20, 30));
    EXPECT_EQ(img->pixels[size_t(271) * 480 + 479], RGBA(10, 20, 30));
    gfxDeleteImage(img);
}

// With PICTURE removed the write fails and stderr names the path with the system's "No such file
// or directory" text. The counter still moves to 1, so once the folder exists again the next save
// lands at number 1 and number 0 is never written.
TEST_F(ScreenshotTest, AFailedAttemptStillAdvancesTheNumber) {
    std::filesystem::remove_all(msRoot / "PICTURE");
    testing::internal::CaptureStderr();
    saveScreenshot();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(shot(0).string() + ": No such file or directory"), std::string::npos) << err;
    EXPECT_EQ(screenshots.counter, 1);
    EXPECT_FALSE(std::filesystem::exists(shot(0)));

    std::filesystem::create_directories(msRoot / "PICTURE");
    testing::internal::CaptureStdout();
    saveScreenshot();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::filesystem::exists(shot(0)));
    EXPECT_TRUE(std::filesystem::exists(shot(1)));
}

TEST_F(ScreenshotTest, NumberingGoesOnAfterTheHighestPictureAlreadyThere) {
    namespace fs = std::filesystem;
    // Only the names 3 and 12 are meant to count. If the lower-case name, the .txt file or the
    // folder named Snapshot_50.png were counted, numbering would go past 12, so the expected
    // result is 13 and then 14, leaving the counter at 15.
    for (const char* name :
         {"Snapshot_3.png", "Snapshot_12.png", "Snapshot_x.png", "Snapshot_99.txt",
          "Snapshot_-40.png", "Snapshot_.png", "snapshot_70.png"})
        std::ofstream(msRoot / "PICTURE" / name) << "earlier";
    fs::create_directories(msRoot / "PICTURE" / "Snapshot_50.png");  // a folder, not a picture

    gfxStartDrawing();
    gfxClearScreen(RGBA(10, 20, 30));
    gfxEndDrawing();
    testing::internal::CaptureStdout();
    saveScreenshot();
    saveScreenshot();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fs::exists(shot(13)));
    EXPECT_TRUE(fs::exists(shot(14)));
    EXPECT_EQ(screenshots.counter, 15);
    // Pictures already there keep their text, so numbering that resumes after the highest number
    // never overwrites one, and picture 0 is not made.
    for (int n : {3, 12}) EXPECT_EQ(support::readFile(shot(n)), "earlier") << n;
    EXPECT_FALSE(fs::exists(shot(0)));
}

}  // namespace
