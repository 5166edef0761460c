// The pause menu: layout and darkening, the cursor quirks, and each item.
#include "screens_fixture.h"

using namespace screens;

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;

// Top-left corner of each item image, by item number; entry 0 is unused so items 1 to 4 index it
// directly.
struct ItemSpot {
    int x, y;
} const SPOTS[5] = {{0, 0}, {180, 90}, {178, 110}, {178, 130}, {165, 170}};

class PauseMenuTest : public ScreenFixture {
protected:
    // The four item images are solid white, so drawn over a black screen an item's red channel
    // shows how brightly it was drawn. The game mode is a map pack unless a test changes it.
    void SetUp() override {
        ScreenFixture::SetUp();
        res.img_pauseSG = solidImage(10, 10, WHITE);
        res.img_pauseLG = solidImage(10, 10, WHITE);
        res.img_pauseMP = solidImage(10, 10, WHITE);
        res.img_pauseLM = solidImage(10, 10, WHITE);
        res.menu1 = testSound("menu1");
        shellSession.bgm = testSound("bgm");
        shellSession.gameMode = GM_MAP_PACK;
    }

    // Clears to opaque black first, so each reading comes from this frame's drawing alone, then
    // sets the keys and runs one pass of pause_menu.
    void frame(uint32_t keys = 0) {
        gfxClearScreen(0xFF000000u);
        press(keys);
        pause_menu();
    }

    static unsigned itemBrightness(int item) {
        // Samples 2 pixels inside the item's corner, well within its 10 by 10 image.
        return red(pixelAt(SPOTS[item].x + 2, SPOTS[item].y + 2));
    }

    // The item drawn brighter than all the others, 0 when none is.
    static int highlighted() {
        // An item wins only if every other item is at least 20 darker. At most one item can meet
        // this, and if none does the result stays 0.
        int best = 0;
        for (int item = 1; item <= 4; ++item) {
            bool brighter = true;
            for (int other = 1; other <= 4; ++other)
                if (other != item && itemBrightness(other) + 20 > itemBrightness(item))
                    brighter = false;
            if (brighter) best = item;
        }
        return best;
    }

    static int messageBoxesWith(const std::vector<std::string>& lines, const std::string& text) {
        // Counts trace lines that are message-box events and also hold the text, so a test can
        // tell one box from none or from two.
        int n = 0;
        for (const std::string& l : lines)
            if (l.find("\"event\":\"messageBox\"") != std::string::npos &&
                l.find(text) != std::string::npos)
                ++n;
        return n;
    }
};

TEST_F(PauseMenuTest, PlacesItsImagesAndDarkensTheScreen) {
    res.img_pausedBack = solidImage(4, 4, 0xFF00FF00u);
    gfxClearScreen(WHITE);
    press(0);
    pause_menu();
    EXPECT_EQ(res.img_pausedBack->posX, 120);
    EXPECT_EQ(res.img_pausedBack->posY, 50);
    Image* items[5] = {nullptr, res.img_pauseSG, res.img_pauseLG, res.img_pauseMP, res.img_pauseLM};
    for (int item = 1; item <= 4; ++item) {
        EXPECT_EQ(items[item]->posX, SPOTS[item].x) << "item " << item;
        EXPECT_EQ(items[item]->posY, SPOTS[item].y) << "item " << item;
    }
    // White under black at alpha 120 of 255.
    EXPECT_EQ(pixelAt(5, 5), 0xFF878787u);
    EXPECT_EQ(pixelAt(121, 51), 0xFF00FF00u) << "the panel is drawn over the darkening";
}

TEST_F(PauseMenuTest, FirstPauseFadesTheItemsIn) {
    // Both checks fit a rise of 5 per frame: 20 × 5 = 100 by frame 20, then 100 + 31 × 5 = 255 by
    // frame 51. This leaves item 1 at full brightness and the others near 100.
    for (int n = 1; n <= 20; ++n) frame();
    EXPECT_EQ(pauseMenu.dimAlpha, 100);
    EXPECT_EQ(pauseMenu.highlightAlpha, 100);
    for (int n = 21; n <= 51; ++n) frame();
    EXPECT_EQ(pauseMenu.highlightAlpha, 255);
    EXPECT_EQ(itemBrightness(1), 255u);
    EXPECT_NEAR(int(itemBrightness(2)), 100, 1);
    EXPECT_NEAR(int(itemBrightness(4)), 100, 1);
}

struct CursorCase {
    const char* name;
    int cursor;
    uint32_t keys;
    // The first pair is read after the frame with the keys, the second after one more frame with
    // none, so a wrap that takes effect a frame late can be seen.
    int highlightedNow, cursorAfter, highlightedNext, cursorNext;
};

TEST_F(PauseMenuTest, CursorQuirks) {
    // Up on item 1 leaves cursor 0 for a frame while item 4 is already drawn lit. Down on item 4
    // leaves cursor 5 until the next frame turns it into 1, and Up with Down cancels out.
    const CursorCase cases[] = {
        {"Up on item 1 highlights item 4 at once", 1, PAD_UP, 4, 0, 4, 4},
        {"Down on item 4 keeps item 4 for this frame", 4, PAD_DOWN, 4, 5, 1, 1},
        {"Up and Down together leave the cursor", 2, PAD_UP | PAD_DOWN, 2, 2, 2, 2},
        {"Down from item 1", 1, PAD_DOWN, 2, 2, 2, 2},
        {"Up from item 4", 4, PAD_UP, 3, 3, 3, 3},
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.name);
        pauseMenu = PauseMenuState{};  // others dim at 5, the moved highlight at 100
        pauseMenu.cursor = c.cursor;
        frame(c.keys);
        EXPECT_EQ(pauseMenu.cursor, c.cursorAfter);
        EXPECT_EQ(pauseMenu.highlightAlpha, 100) << "the highlight fade restarts";
        EXPECT_EQ(highlighted(), c.highlightedNow);
        frame();
        EXPECT_EQ(pauseMenu.cursor, c.cursorNext);
        EXPECT_EQ(highlighted(), c.highlightedNext);
    }
}

TEST_F(PauseMenuTest, UpAndDownTogetherPlayTheCursorSoundTwice) {
    // Up and Down in one frame leave the cursor on item 2, but each still plays menu1 on voice 1,
    // so two plays are traced.
    pauseMenu.cursor = 2;
    frame(PAD_UP | PAD_DOWN);
    int plays = 0;
    for (const std::string& l : traceLines())
        if (l.find("\"name\":\"menu1\",\"voice\":1,\"op\":\"play\"") != std::string::npos) ++plays;
    EXPECT_EQ(plays, 2);
}

TEST_F(PauseMenuTest, SaveIsRefusedOnCustomMaps) {
    // In single-map mode Save only shows the refusal box, which the scripted Cross answers; no
    // browser event is traced and the cursor stays on item 1.
    shellSession.gameMode = GM_SINGLE_MAP;
    script({PAD_CROSS});  // answers the box
    pauseMenu.cursor = 1;
    frame(PAD_CROSS);
    const auto lines = traceLines();
    EXPECT_EQ(
        messageBoxesWith(
            lines,
            "\"title\":\"Debug (pause_menu:171,pause)\",\"text\":\"Can't save on Custom maps!\""),
        1);
    EXPECT_FALSE(anyContains(lines, "\"kind\":\"browser\"")) << "nothing is saved";
    EXPECT_EQ(pauseMenu.cursor, 1);
}

TEST_F(PauseMenuTest, ABoxLeavesTheTextColoursAsItFoundThem) {
    constexpr uint32_t INK = 0xFF00FF00u, PAPER = 0xFFFF0000u;
    textSetColor(INK);
    textSetBackground(PAPER);
    shellSession.gameMode = GM_SINGLE_MAP;
    script({PAD_CROSS});  // answers the "Can't save" box
    pauseMenu.cursor = 1;
    frame(PAD_CROSS);
    ASSERT_EQ(messageBoxesWith(traceLines(), "Can't save on Custom maps!"), 1);
    // What is printed next comes out in the colours set before the box.
    gfxClearScreen(0xFF000000u);
    textPrintAt(0, 0, "M");
    int ink = 0, paper = 0, other = 0;
    // Every pixel of the 8 by 8 cell under the printed M must be ink or paper, with some of each.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t c = pixelAt(x, y);
            (c == INK ? ink : c == PAPER ? paper : other) += 1;
        }
    EXPECT_GT(ink, 0);
    EXPECT_GT(paper, 0);
    EXPECT_EQ(other, 0);
}

TEST_F(PauseMenuTest, SaveOnAPackOpensTheSaveBrowser) {
    // In a map pack Save opens the browser on data/saves/, and the scripted Circle leaves it with
    // no refusal box shown.
    shellSession.gameMode = GM_MAP_PACK;
    script({PAD_CIRCLE});
    frame(PAD_CROSS);
    const auto lines = traceLines();
    EXPECT_TRUE(anyContains(lines, "\"kind\":\"browser\",\"path\":\"data/saves/\""));
    EXPECT_FALSE(anyContains(lines, "Can't save on Custom maps!"));
}

TEST_F(PauseMenuTest, CursorIsBackOnItem1AfterAnyAction) {
    struct Case {
        int cursor;
        GameMode gameMode;
        std::vector<uint32_t> script;
    } cases[] = {
        {1, GM_SINGLE_MAP, {PAD_CROSS}},               // refused save, box answered
        {2, GM_MAP_PACK, {PAD_CIRCLE, 0, PAD_CROSS}},  // load backed out, its box answered
        {3, GM_MAP_PACK, {PAD_CIRCLE, 0, PAD_CROSS}},  // music backed out, box answered
        {4, GM_MAP_PACK, {}},                          // leave
    };
    for (const Case& c : cases) {
        // The fixture is shared across cases, so each case sets its own script, mode and cursor
        // before its frame.
        script(c.script);
        shellSession.gameMode = c.gameMode;
        pauseMenu.cursor = c.cursor;
        frame(PAD_CROSS);
        EXPECT_EQ(pauseMenu.cursor, 1) << "item " << c.cursor;
    }
}

TEST_F(PauseMenuTest, MusicChoiceBackedOutStopsTheMp3AndRestoresRepeat) {
    // Starting from musicSourceFlag 1, backing out of the browser on ms0:/MUSIC sets the flag to
    // -1 and shows the box with text blah. It also leaves the repeat delay and interval at 40 and
    // 10.
    shellSession.musicSourceFlag = 1;
    script({PAD_CIRCLE, 0, PAD_CROSS});
    pauseMenu.cursor = 3;
    frame(PAD_CROSS);
    EXPECT_EQ(shellSession.musicSourceFlag, -1);
    EXPECT_EQ(padKeys.repeatDelay, 40);
    EXPECT_EQ(padKeys.repeatInterval, 10);
    const auto lines = traceLines();
    EXPECT_TRUE(anyContains(lines, "\"kind\":\"browser\",\"path\":\"ms0:/MUSIC\""));
    EXPECT_EQ(
        messageBoxesWith(lines, "\"title\":\"Debug (pause_menu:189,pause)\",\"text\":\"blah\""), 1);
}

TEST_F(PauseMenuTest, MusicChoicePickedMakesTheMp3TheMusic) {
    // A file named song.mp3 in MUSIC under the memory-stick root gives the browser a second slot
    // after "..".
    writeBytes(msRoot / "MUSIC" / "song.mp3", kTinyPng, sizeof kTinyPng);
    // Slot 1 "..", slot 2 "song.mp3"; then Cross answers the box.
    script({PAD_DOWN, 0, PAD_CROSS, 0, PAD_CROSS});
    pauseMenu.cursor = 3;
    frame(PAD_CROSS);
    // Picking it sets musicSourceFlag to 1, leaves the repeat settings at 40 and 10, and shows one
    // box naming the full path.
    EXPECT_EQ(shellSession.musicSourceFlag, 1);
    EXPECT_EQ(padKeys.repeatDelay, 40);
    EXPECT_EQ(padKeys.repeatInterval, 10);
    EXPECT_EQ(messageBoxesWith(traceLines(), "\"text\":\"ms0:/MUSIC/song.mp3\""), 1);
}

// Runs the Leave test once for each music source flag value.
class LeaveTest : public PauseMenuTest, public ::testing::WithParamInterface<int> {};

TEST_P(LeaveTest, AsksToQuitAndResumesTheRightMusic) {
    const int flag = GetParam();
    shellSession.musicSourceFlag = flag;
    pauseMenu.cursor = 4;
    frame(PAD_CROSS);
    EXPECT_EQ(shellSession.gameMode, GM_QUIT);
    EXPECT_EQ(shellSession.musicSourceFlag, flag);
    const auto lines = traceLines();
    // A bgm trace line with op pause and mode -1 must appear exactly when the flag is not 1.
    const bool bgmToggled = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("\"name\":\"bgm\"") != std::string::npos &&
               l.find("\"op\":\"pause\",\"mode\":-1") != std::string::npos;
    });
    // With the MP3 player as the music the background music stays paused.
    EXPECT_EQ(bgmToggled, flag != 1);
}

INSTANTIATE_TEST_SUITE_P(MusicSource, LeaveTest, ::testing::Values(1, -1));

}  // namespace
