// The file browser: listing, navigation, picking and backing out, driven by
// scripted controller samples on a scratch game folder and memory stick.
#include <cstdio>

#include "screens_fixture.h"

using namespace screens;

namespace {

constexpr uint32_t DARK_RED = 0xFF0000C8u;

class FileBrowserTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // data: maps/ readme.txt saves/     data/saves: a.sav b.sav old/
        writeFile("data/readme.txt", "x");
        writeFile("data/maps/one.map", "x");
        writeFile("data/saves/a.sav", "x");
        writeFile("data/saves/b.sav", "x");
        writeFile("data/saves/old/c.sav", "x");
        writeBytes(msRoot / "MUSIC" / "song.mp3", kTinyPng, sizeof kTinyPng);
        writeBytes(msRoot / "zz.txt", kTinyPng, sizeof kTinyPng);
    }

    // Each tap is one frame with the buttons down, then one with none.
    std::string browse(const std::string& folder, const std::vector<uint32_t>& taps,
                       const BrowserPin* pin = nullptr) {
        std::vector<uint32_t> samples;
        for (uint32_t t : taps) samples.insert(samples.end(), {t, 0});
        script(samples);
        return fileBrowser(folder, pin);
    }

    void fillFolder(const std::string& rel, int files) {
        for (int i = 0; i < files; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "/n%03d", i);
            writeFile(rel + name, "");
        }
    }

    static bool anyInk(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pixelAt(x, y) != 0xFF000000u) return true;
        return false;
    }
};

constexpr uint32_t D = PAD_DOWN, U = PAD_UP, X = PAD_CROSS, O = PAD_CIRCLE, T = PAD_TRIANGLE;

struct NavCase {
    const char* name;
    const char* folder;
    std::vector<uint32_t> taps;
    const char* result;
    int chosen;
};

void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }

class BrowserNavigation : public FileBrowserTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(BrowserNavigation, PicksTheExpectedPath) {
    const NavCase& c = GetParam();
    EXPECT_EQ(browse(c.folder, c.taps), c.result);
    EXPECT_EQ(fileChosen, c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserNavigation,
    ::testing::Values(
        // Slot 1 is "..", then a.sav, b.sav, old.
        NavCase{"first entry after the parent", "data/saves", {D, X}, "data/saves/a.sav", 1},
        NavCase{"into a folder the cursor is on slot 2",
                "data/saves",
                {D, D, D, X, X},
                "data/saves/old/c.sav",
                1},
        // Going up keeps the slot: slot 1, the parent entry, again.
        NavCase{"trailing slash dropped first", "data/saves/", {X, D, X}, "data/saves/a.sav", 1},
        NavCase{"then the last folder", "data/saves/", {X, X, D, D, X}, "data/readme.txt", 1},
        NavCase{
            "shorter than 6 characters stays", "data/saves", {X, X, D, D, X}, "data/readme.txt", 1},
        NavCase{"five characters with a slash stay", "data/", {X, D, D, X}, "data//readme.txt", 1},
        NavCase{"up from a sub-folder", "data/saves/old", {X, D, D, X}, "data/saves/b.sav", 1},
        NavCase{"Down stops at the last entry",
                "data/saves",
                {D, D, D, D, D, D, U, X},
                "data/saves/b.sav",
                1},
        NavCase{"Up at the top stays on slot 1",
                "data/saves/old",
                {U, U, D, X},
                "data/saves/old/c.sav",
                1},
        NavCase{
            "Square doubles a step down", "data/saves", {D | PAD_SQUARE, X}, "data/saves/b.sav", 1},
        NavCase{"Square doubles a step up",
                "data/saves",
                {D, D, D, U | PAD_SQUARE, X},
                "data/saves/a.sav",
                1},
        NavCase{
            "Triangle goes back to the top", "data/saves", {D, D, T, D, X}, "data/saves/a.sav", 1},
        NavCase{"Circle after entering folders", "data/saves", {D, D, D, X, O}, "blah", 0},
        NavCase{"up from the music folder to the root", "ms0:/MUSIC", {X, D, X}, "ms0:/zz.txt", 1},
        NavCase{"the root has no parent entry", "ms0:", {X, X}, "ms0:/MUSIC/song.mp3", 1},
        NavCase{"root written with a slash", "MS0:/", {D, X}, "MS0://zz.txt", 1},
        NavCase{"Triangle does nothing at the root", "ms0:", {D, T, X}, "ms0:/zz.txt", 1},
        NavCase{"a missing folder lists only the parent",
                "data/none",
                {D, D, X, D, D, X},
                "data/readme.txt",
                1},
        NavCase{"quit while browsing", "data/saves", {D, D}, "blah", 0}));

TEST_F(FileBrowserTest, LeavesItsRepeatSettingsAndTracesTheFolder) {
    padKeys.repeatDelay = 40;
    padKeys.repeatInterval = 10;
    browse("data/saves", {O});
    EXPECT_EQ(padKeys.repeatDelay, 30);
    EXPECT_EQ(padKeys.repeatInterval, 5);
    EXPECT_TRUE(anyContains(
        traceLines(),
        "\"event\":\"screen\",\"pass\":0,\"kind\":\"browser\",\"path\":\"data/saves\""));
}

// Numbered files come in their numbers' order, not their characters'.
TEST_F(FileBrowserTest, NamesAreInNaturalOrder) {
    for (const char* n : {"level_10.map", "level_2.map", "level_1.map", "notes.txt"})
        writeFile(std::string("data/pack/") + n, "x");
    EXPECT_EQ(browse("data/pack", {D, D, X}), "data/pack/level_2.map");
    EXPECT_EQ(browse("data/pack", {D, D, D, X}), "data/pack/level_10.map");

    const struct {
        const char *a, *b;
        bool less;
    } cases[] = {
        {"level_2", "level_10", true},
        {"level_10", "level_2", false},
        {"a9", "a10", true},
        {"a09", "a10", true},
        {"a010", "a10", true},
        {"MUSIC", "m1", true},
        {"x", "x1", true},
        {"x1", "x", false},
        {"b1", "a2", false},
        {"same", "same", false},
        {"v1.10", "v1.9", false},
        {"2", "10", true},
    };
    for (const auto& c : cases) EXPECT_EQ(naturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

// A pinned file comes first in its folder, however the folder is reached,
// under its label; a pin whose file is missing changes nothing.
TEST_F(FileBrowserTest, APinnedFileIsListedFirstUnderItsLabel) {
    writeFile("data/saves/z.sav", "x");
    const BrowserPin pin{"data/saves/", "z.sav", "z.sav (autosave)"};
    EXPECT_EQ(browse("./data/saves", {D, X}, &pin), "./data/saves/z.sav");
    EXPECT_EQ(browse("./data/saves", {D, D, X}, &pin), "./data/saves/a.sav");
    // Into old/ and back up: still first.
    EXPECT_EQ(browse("./data/saves", {D, D, D, D, X, U, X, D, X}, &pin), "./data/saves/z.sav");
    EXPECT_EQ(browse("./data/saves", {D, D, D, D, X}, nullptr), "./data/saves/z.sav");
    const BrowserPin missing{"data/saves", "none.sav", "none (autosave)"};
    EXPECT_EQ(browse("data/saves", {D, X}, &missing), "data/saves/a.sav");

    // The label is drawn where the name would be: row 1 (y 60) runs on past
    // the five characters of "z.sav". The script runs out on the first
    // frame, which is finished and shown.
    auto inkAfterName = [] {
        const uint32_t* shown = gfxShownFrame();
        for (int y = 60; y < 68; ++y)
            for (int x = 50 + 6 * 8; x < 50 + 16 * 8; ++x)
                if (shown[y * SCREEN_WIDTH + x] != 0xFF000000u) return true;
        return false;
    };
    browse("data/saves", {}, &pin);
    EXPECT_TRUE(inkAfterName());
    browse("data/saves", {});
    EXPECT_FALSE(inkAfterName());
}

TEST_F(FileBrowserTest, AFolderWithMoreThan254EntriesListsTheFirst254) {
    fillFolder("data/big", 300);
    std::vector<uint32_t> taps(300, D);
    taps.push_back(X);
    // Down stops on slot 255, which holds the 254th entry.
    EXPECT_EQ(browse("data/big", taps), "data/big/n253");
}

TEST_F(FileBrowserTest, TheRootListsAtMost254EntriesToo) {
    for (int i = 0; i < 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "m%03d", i);
        writeBytes(msRoot / name, kTinyPng, 1);
    }
    std::vector<uint32_t> taps(300, D);
    taps.push_back(X);
    // No parent entry at the root: slots 1 to 254 ("MUSIC" first), slot 255 unused.
    EXPECT_EQ(browse("ms0:", taps), "ms0:/m252");
}

TEST_F(FileBrowserTest, ScrollingKeepsTheCursorOnTheLastRow) {
    fillFolder("data/long", 30);
    std::vector<uint32_t> taps(25, D);
    taps.push_back(O);
    EXPECT_EQ(browse("data/long", taps), "blah");
    // Cursor on slot 26, view from slot 7: the cursor is drawn on row 19.
    bool onRow19 = false;
    for (int x = 40; x < 48; ++x)
        for (int y = 240; y < 248; ++y)
            if (pixelAt(x, y) == DARK_RED) onRow19 = true;
    EXPECT_TRUE(onRow19);
}

TEST_F(FileBrowserTest, TitleIsCentredOrCut) {
    browse("data/saves", {O});
    // Ten characters start at 240 - 5 * 8.
    EXPECT_TRUE(anyInk(200, 1, 208, 9));
    EXPECT_FALSE(anyInk(0, 1, 200, 9));
    EXPECT_FALSE(anyInk(280, 1, 480, 9));

    const std::string longFolder = "data/" + std::string(60, 'q');
    browse(longFolder, {O});
    // 47 characters and "..." from x 40: 50 characters, up to 440.
    EXPECT_TRUE(anyInk(40, 1, 48, 9));
    EXPECT_TRUE(anyInk(424, 1, 440, 9));
    EXPECT_FALSE(anyInk(440, 1, 480, 9));
    EXPECT_FALSE(anyInk(0, 1, 40, 9));
}

TEST_F(FileBrowserTest, OverlongNamesAreCutAndTheirCutPathsNeverPicked) {
    const std::string longName(250, 'k');
    writeFile("data/deep/" + longName, "x");
    // "data/deep/" + 250 characters is longer than a path slot: listed, but
    // picking it would name another file, so X does nothing.
    EXPECT_EQ(browse("data/deep", {D, X}), "blah");
    EXPECT_EQ(fileChosen, 1);

    const std::string fitting(200, 'f');
    writeFile("data/fits/" + fitting, "x");
    EXPECT_EQ(browse("data/fits", {D, X}), "data/fits/" + fitting);

    // A folder text longer than 511 characters is cut, not overrun.
    EXPECT_EQ(browse(std::string(600, 'a'), {O}), "blah");
}

}  // namespace
