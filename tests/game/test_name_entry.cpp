// Name entry: spelling, the confirmation view, the name file and the
// blinking backgrounds, driven by scripted controller samples.
#include "shell/name_entry.h"

#include "screens_fixture.h"

using namespace screens;

namespace {

// Compared for exact equality with framebuffer pixels by the cursor scans below.
constexpr uint32_t RED = 0xFF0000FFu;

// Runs the name entry screen on scripted controller samples. Each test then checks what the screen
// leaves behind: the name file, shellSession.pilotName or the framebuffer.
class NameEntryTest : public ScreenFixture {
protected:
    // Each tap is one frame with the buttons down, then one with none.
    void run(const std::vector<uint32_t>& taps) {
        // The zero sample after each tap releases the buttons, so repeated taps count as separate
        // presses. For example, {PAD_UP, PAD_UP} becomes four samples and spells 9.
        std::vector<uint32_t> samples;
        for (uint32_t t : taps) samples.insert(samples.end(), {t, 0});
        script(samples);
        // Each call opens the screen anew on whatever name file is present. It returns once the
        // screen is left or the script is used up.
        nameEntry();
    }

    // a is taken by value, so the caller's vector stays as it was and the joined copy is returned.
    static std::vector<uint32_t> concat(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Searches the half-open box [x0,x1)×[y0,y1) and stops at the first red pixel. An empty box
    // gives false.
    static bool anyRed(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pixelAt(x, y) == RED) return true;
        return false;
    }
};

// X opens the confirmation with "No" selected, Right moves to "Yes", and X answers. This is the
// sequence that saves the name.
const std::vector<uint32_t> CONFIRM = {PAD_CROSS, PAD_RIGHT, PAD_CROSS};

// One spelling case: the taps that come before CONFIRM, and the exact ten-character text expected
// in both the file and the session.
struct SpellCase {
    const char* name;
    std::vector<uint32_t> taps;
    const char* spelled;
};

TEST_F(NameEntryTest, SpelledNamesAreSavedAsTenCharacters) {
    // Twelve Rights are more than the nine steps from the first place to the tenth, so the cursor
    // stops at the last place. Down then puts A there, giving nine blanks followed by A.
    std::vector<uint32_t> toTheEnd(12, PAD_RIGHT);
    toTheEnd.push_back(PAD_DOWN);
    const SpellCase cases[] = {
        {"Up on blank gives 0", {PAD_UP}, "0         "},
        {"Down on 0 gives blank", {PAD_UP, PAD_DOWN}, "          "},
        {"ten blanks", {}, "          "},
        {"Up twice gives 9", {PAD_UP, PAD_UP}, "9         "},
        {"letters in place", {PAD_DOWN, PAD_RIGHT, PAD_DOWN, PAD_DOWN}, "AB        "},
        {"Left stops at the first place", {PAD_LEFT, PAD_LEFT, PAD_DOWN}, "A         "},
        {"Right stops at the last place", toTheEnd, "         A"},
        {"Left and Right move back", {PAD_RIGHT, PAD_RIGHT, PAD_LEFT, PAD_DOWN}, " A        "},
    };
    for (const SpellCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set to a text that no case spells, so the check below shows that the confirmed name
        // replaced it.
        shellSession.pilotName = "before";
        run(concat(c.taps, CONFIRM));
        // The saved name is padded with blanks to ten characters, even when nothing was spelled.
        EXPECT_EQ(readFile("name.cfg"), c.spelled);
        EXPECT_EQ(shellSession.pilotName, c.spelled);
    }
}

TEST_F(NameEntryTest, LUsesTheLastNameAndLeavesTheFile) {
    // file is the name file's content before the run, and open is the buttons pressed second. "
    // PILOT  SECOND\n" gives PILOT, its first word without the leading blanks. L together with X
    // still loads the name.
    struct Case {
        const char* file;  // nullptr: no name file
        uint32_t open;
        const char* pilot;
    } cases[] = {
        {nullptr, PAD_L, ""},
        {"  PILOT  SECOND\n", PAD_L, "PILOT"},
        {"OLD", PAD_L | PAD_CROSS, "OLD"},  // L wins over X
    };
    for (const Case& c : cases) {
        std::error_code ec;
        // The error_code overload keeps a missing file from throwing, so each case starts with no
        // file unless it writes one.
        fs::remove(gameDir / "name.cfg", ec);
        if (c.file) writeFile("name.cfg", c.file);
        shellSession.pilotName = "before";
        run({PAD_DOWN, c.open, PAD_RIGHT, PAD_CROSS});
        // With no file the name becomes empty rather than staying "before". The later Right and X
        // never write, so the file keeps its exact bytes or stays absent.
        EXPECT_EQ(shellSession.pilotName, c.pilot);
        EXPECT_EQ(fileExists("name.cfg"), c.file != nullptr);
        if (c.file) { EXPECT_EQ(readFile("name.cfg"), c.file); }
    }
}

TEST_F(NameEntryTest, TheLastNameIsReadSafelyWhateverItsLength) {
    writeFile("name.cfg", std::string(5000, 'Z'));
    run({PAD_L, PAD_RIGHT, PAD_CROSS});
    // A 5000-character file yields only its first 49 characters, so the read stays bounded however
    // long the file is.
    EXPECT_EQ(shellSession.pilotName, std::string(49, 'Z'));
}

TEST_F(NameEntryTest, CircleBacksOutWithoutSaving) {
    struct Case {
        const char* name;
        std::vector<uint32_t> taps;
    } cases[] = {
        {"in the editing view", {PAD_DOWN, PAD_CIRCLE}},
        {"in the confirmation view", {PAD_DOWN, PAD_CROSS, PAD_RIGHT, PAD_CIRCLE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("name.cfg", "OLD");
        shellSession.pilotName = "KEEP";
        // Circle has already left the screen, so this confirming tail must change nothing.
        run(concat(c.taps, {PAD_CROSS, PAD_RIGHT, PAD_CROSS}));  // never reached
        EXPECT_EQ(shellSession.pilotName, "KEEP");
        EXPECT_EQ(readFile("name.cfg"), "OLD");
    }
}

TEST_F(NameEntryTest, ConfirmationOpensOnNoAndNoGoesBackToEditing) {
    // X, X: the second X answers "No"; nothing is saved.
    run({PAD_DOWN, PAD_CROSS, PAD_CROSS});
    // The first run never saved, so no file exists and the pilot name is still empty.
    EXPECT_FALSE(fileExists("name.cfg"));
    EXPECT_EQ(shellSession.pilotName, "");

    // Back in the editing view the letters are kept; Right then Left is "No".
    run({PAD_DOWN, PAD_CROSS, PAD_RIGHT, PAD_LEFT, PAD_CROSS, PAD_DOWN, PAD_CROSS, PAD_RIGHT,
         PAD_CROSS});
    // Trace of the second run: Down spells A, X opens the confirmation, Right then Left lands back
    // on No, and X returns to editing with A kept. Down turns it into B, and the final X, Right, X
    // saves B followed by nine blanks.
    EXPECT_EQ(readFile("name.cfg"), "B         ");
}

TEST_F(NameEntryTest, AFailedWriteStillSetsThePilotName) {
    // The directory makes the write fail. The screen still hands the spelled name to the session
    // and leaves the directory in place.
    fs::create_directories(gameDir / "name.cfg");  // a folder cannot be replaced by a file
    run(concat({PAD_DOWN}, CONFIRM));
    EXPECT_EQ(shellSession.pilotName, "A         ");
    EXPECT_TRUE(fs::is_directory(gameDir / "name.cfg"));
}

TEST_F(NameEntryTest, TheRedCursorCharacterSitsAt190Plus7PerPlace) {
    // The script runs out on the last frame, which stays in the framebuffer.
    auto leftmostRed = [] {
        for (int x = 180; x < 300; ++x)
            for (int y = 120; y < 128; ++y)
                if (pixelAt(x, y) == RED) return x;
        return -1;
    };
    run({PAD_DOWN});
    const int first = leftmostRed();
    // The first place's character begins somewhere in 190..197.
    ASSERT_GE(first, 190);
    EXPECT_LT(first, 198);
    // Nine Rights reach the tenth place. As in the first run, Down spells a character there to be
    // drawn.
    run(concat(std::vector<uint32_t>(9, PAD_RIGHT), {PAD_DOWN}));
    // Nine places at 7 pixels each move the cursor by 63.
    EXPECT_EQ(leftmostRed(), first + 63);
}

// The backgrounds run in a 19-frame cycle: 9 frames of namer1, then 10 of namer2. So frames 1–9
// and 20–28 show the first, and frames 10–19 and 29–38 show the second.
TEST_F(NameEntryTest, BackgroundsBlinkNineFramesThenTen) {
    // Two solid colours let one pixel of the shown frame tell which background was drawn.
    res.namer1_bgd = solidImage(2, 2, 0xFF0000FFu);
    res.namer2_bgd = solidImage(2, 2, 0xFF00FF00u);
    struct Case {
        int frames;
        bool first;
    } cases[] = {{1, true},  {9, true},  {10, false}, {19, false},
                 {20, true}, {28, true}, {29, false}, {38, false}};
    for (const Case& c : cases) {
        // n samples, then the frame that finds the script empty.
        script(std::vector<uint32_t>(size_t(c.frames - 1), 0));
        nameEntry();
        // The last frame was finished: it is the one shown.
        EXPECT_EQ(gfxShownFrame()[0], c.first ? 0xFF0000FFu : 0xFF00FF00u) << c.frames << " frames";
    }
}

// Text typed on the keyboard, one sample per entry, each followed by one
// with nothing typed.
class TypedNameTest : public NameEntryTest {
protected:
    // A bare button mask in a case converts to a sample with no text, and {0, text} is text with
    // no buttons. Each entry is followed by an empty sample, as in run.
    void type(const std::vector<PadSample>& entries) {
        std::vector<PadSample> samples;
        for (const PadSample& e : entries) samples.insert(samples.end(), {e, 0});
        scriptTyped(samples);
        nameEntry();
    }
};

TEST_F(TypedNameTest, TypedCharactersSpellTheName) {
    const std::string bs(1, kTypedBackspace), enter(1, kTypedEnter);
    // Once the tenth place is filled the cursor stays on it: K and then L overwrite J, giving
    // ABCDEFGHIL. On a full name the first Backspace clears J in that last place, then I, then H.
    const struct {
        const char* name;
        std::vector<PadSample> entries;
        const char* spelled;
    } cases[] = {
        {"lower case is upper case", {{0, "tuk"}}, "TUK       "},
        {"digits and blanks", {{0, "T 7"}, {0, "0"}}, "T 70      "},
        {"what a name cannot hold is skipped", {{0, "a-b!#c"}}, "ABC       "},
        {"Backspace clears the one before", {{0, "ab" + bs + "c"}}, "AC        "},
        {"Backspace at the first place", {{0, bs + bs + "Q"}}, "Q         "},
        {"the last place is overwritten", {{0, "ABCDEFGHIJKL"}}, "ABCDEFGHIL"},
        {"Backspace on a full name", {{0, "ABCDEFGHIJ" + bs + bs + bs}}, "ABCDEFG   "},
        {"the pad still works", {{0, "AB"}, PAD_LEFT, PAD_DOWN, PAD_RIGHT, {0, "D"}}, "ACD       "},
        {"a spelled letter is typed over", {PAD_DOWN, {0, "Z"}}, "Z         "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PadSample> entries = c.entries;
        // Enter opens the confirmation on No; y then selects Yes and its Enter answers, so every
        // case's name is saved.
        entries.insert(entries.end(), {{0, enter}, {0, "y" + enter}});
        type(entries);
        EXPECT_EQ(readFile("name.cfg"), c.spelled);
        EXPECT_EQ(shellSession.pilotName, c.spelled);
    }
}

// Enter opens the confirmation on "No"; there Y and N choose, Enter answers
// and Backspace goes back to the name; Escape backs out from either view.
TEST_F(TypedNameTest, EnterConfirmsAndEscapeBacksOut) {
    const std::string bs(1, kTypedBackspace), enter(1, kTypedEnter), esc(1, kTypedEscape);
    // In "typed after Enter is dropped" the B arrives in the same sample as Enter and never
    // reaches the name. "pad Right, typed Enter" shows that pad and keyboard input mix within the
    // confirmation.
    const struct {
        const char* name;
        std::vector<PadSample> entries;
        const char* saved;  // nullptr: name.cfg untouched
    } cases[] = {
        {"Enter twice answers No", {{0, "AB" + enter}, {0, enter}, {0, "C"}, PAD_CIRCLE}, nullptr},
        {"No, then more letters",
         {{0, "AB" + enter}, {0, enter}, {0, "C" + enter}, {0, "Y" + enter}},
         "ABC       "},
        {"N after Y",
         {{0, "A" + enter}, {0, "yn" + enter}, {0, "B" + enter}, {0, "Y" + enter}},
         "AB        "},
        {"Backspace goes back",
         {{0, "AB" + enter}, {0, bs}, {0, bs + "Z" + enter}, {0, "Y" + enter}},
         "AZ        "},
        {"typed after Enter is dropped", {{0, "A" + enter + "B"}, {0, "Y" + enter}}, "A         "},
        {"pad X with typed Y", {{0, "A" + enter}, {PAD_CROSS, "y"}}, nullptr},
        {"pad Right, typed Enter", {{0, "A" + enter}, PAD_RIGHT, {0, enter}}, "A         "},
        {"Escape while editing", {{0, "AB"}, {0, esc}, {0, enter}, {0, "Y" + enter}}, nullptr},
        {"Escape while confirming", {{0, "AB" + enter}, {0, "Y" + esc}, {0, enter}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // OLD and KEEP are the untouched state that the non-saving cases must leave in place.
        writeFile("name.cfg", "OLD");
        shellSession.pilotName = "KEEP";
        type(c.entries);
        EXPECT_EQ(readFile("name.cfg"), c.saved ? c.saved : "OLD");
        EXPECT_EQ(shellSession.pilotName, c.saved ? c.saved : "KEEP");
    }
}

// The live keyboard types only while the screen is open, whichever way it
// ends.
TEST_F(TypedNameTest, TheKeyboardTypesOnlyWhileTheScreenIsOpen) {
    // Static so the captureless lambda handed to LiveController can append to it. The fourth
    // callback records each on or off request for the keyboard.
    static std::vector<bool> asked;
    static const LiveController live{[] {}, [] { return 0u; }, [] { return std::string(); },
                                     [](bool on) { asked.push_back(on); }};
    inputSetLiveController(&live);
    const struct {
        const char* name;
        std::vector<PadSample> entries;
    } cases[] = {
        {"backed out", {PAD_CIRCLE}},
        {"confirmed", {{0, "A\n"}, {0, "Y\n"}}},
        {"the script ran out", {{0, "A"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        type(c.entries);
        // Exactly one "on" when the screen opens and one "off" when it ends, whichever of the
        // three ways it ends.
        EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    }
    // Removed so later tests see no live controller. This line also runs after a failed EXPECT,
    // since EXPECT does not return.
    inputSetLiveController(nullptr);
}

TEST_F(NameEntryTest, OpeningIsTraced) {
    run({PAD_CIRCLE});
    // The opening's trace line names pass 0, the screen kind and the file it reads.
    EXPECT_TRUE(anyContains(
        traceLines(),
        "\"event\":\"screen\",\"pass\":0,\"kind\":\"nameEntry\",\"path\":\"name.cfg\""));
}

}  // namespace
