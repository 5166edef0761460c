// The pilot's name through the real program: spelled on the name entry screen
// from the options menu, kept in "name.cfg", and read back at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"
#include "trace_reader.h"

namespace fs = std::filesystem;

namespace {
int runGame(const support::TempDir& dir, const std::string& script,
            const std::vector<std::string>& extra = {}) {
    support::writeFile(dir / "input.txt", script);
    std::vector<std::string> args = {
        "--headless", "--skip-intro",        "--seed",    "1",
        "--game-dir", dir.file("game"),      "--ms-root", dir.file("ms0"),
        "--input",    dir.file("input.txt"), "--trace",   dir.file("trace.jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    return support::runGame(args).status;
}

const char* kToNameEntry =
    "- x40\n"                      // the main menu fades in
    "DOWN\n-\nDOWN\n-\nDOWN\n-\n"  // to Options
    "CROSS\n- x60\n"               // the options screen
    "CROSS\n- x40\n";              // Player name: the name entry screen

// The pilotName field of the last pass line.
std::string lastPilotName(const fs::path& trace) {
    std::string name = "<none>";
    for (const std::string& pass : support::passRecords(support::readTraceFile(trace)))
        if (support::hasField(pass, "pilotName")) name = support::jsonField(pass, "pilotName");
    return name;
}
}  // namespace

TEST(NameFlow, SpelledNameIsStoredShownAndReadAtTheNextStart) {
    const support::TempDir dir("tuk_nameflow");
    fs::create_directories(dir / "ms0");
    fs::copy(TUK_GAMEDIR, dir / "game", fs::copy_options::recursive);
    fs::remove(dir / "game" / "name.cfg");

    const std::string spell = std::string(kToNameEntry) +
                              "DOWN\n-\n"  // blank -> A
                              "RIGHT\n-\n"
                              "DOWN\n-\nDOWN\n-\n"  // blank -> A -> B
                              "CROSS\n-\n"          // confirm the spelled name ("No" selected)
                              "RIGHT\n-\n"          // "Yes"
                              "CROSS\n- x40\n";     // saved; back to the options screen
    ASSERT_EQ(runGame(dir, spell), 0);
    EXPECT_EQ(support::readFile(dir / "game" / "name.cfg"), "AB        ");
    EXPECT_EQ(lastPilotName(dir / "trace.jsonl"), "AB        ");

    // The next start reads the first word back.
    ASSERT_EQ(runGame(dir, "- x5\n"), 0);
    EXPECT_EQ(lastPilotName(dir / "trace.jsonl"), "AB");
}

// A scripted run types the name (text in quotes on a script line), and a
// recording of the run keeps the typing: played back it gives the same trace.
TEST(NameFlow, TypedNameIsStoredAndItsRecordingReplays) {
    const support::TempDir dir("tuk_typedname");
    fs::create_directories(dir / "ms0");
    fs::copy(TUK_GAMEDIR, dir / "game", fs::copy_options::recursive);
    fs::remove(dir / "game" / "name.cfg");

    const std::string type = std::string(kToNameEntry) +
                             "- \"tuk\"\n-\n"        // typed in lower case
                             "DOWN\n-\nRIGHT\n-\n"   // the pad still spells: blank -> A
                             "\"x\\b7 #\\n\"\n-\n"   // x deleted; 7, blank, # skipped; Enter
                             "- \"y\\n\"\n- x40\n";  // "Yes", Enter: saved
    ASSERT_EQ(runGame(dir, type, {"--record", dir.file("rec.txt")}), 0);
    EXPECT_EQ(support::readFile(dir / "game" / "name.cfg"), "TUKA7     ");
    EXPECT_EQ(lastPilotName(dir / "trace.jsonl"), "TUKA7     ");
    const std::string recorded = support::readFile(dir / "rec.txt");
    EXPECT_NE(recorded.find("- \"y\\n\""), std::string::npos) << recorded;

    const std::string first = support::readFile(dir / "trace.jsonl");
    fs::remove(dir / "game" / "name.cfg");
    ASSERT_EQ(runGame(dir, recorded), 0);
    // The recording also keeps the sample the script ran out on, so its run
    // goes one pass further.
    const std::string again = support::readFile(dir / "trace.jsonl");
    EXPECT_EQ(again.substr(0, first.size()), first);
    EXPECT_GT(again.size(), first.size());
    EXPECT_EQ(support::readFile(dir / "game" / "name.cfg"), "TUKA7     ");
}
