// The pilot's name through the real program: spelled on the name entry screen
// from the options menu, kept in "name.cfg", and read back at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_program.h"
#include "temp_dir.h"
#include "trace_reader.h"

namespace fs = std::filesystem;

namespace {
int runGame(const support::TempDir& dir, const std::string& script) {
    support::writeFile(dir / "input.txt", script);
    return support::runGame({"--headless", "--skip-intro", "--seed", "1", "--game-dir",
                             dir.file("game"), "--ms-root", dir.file("ms0"), "--input",
                             dir.file("input.txt"), "--trace", dir.file("trace.jsonl")})
        .status;
}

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

    const std::string spell =
        "- x40\n"                      // the main menu fades in
        "DOWN\n-\nDOWN\n-\nDOWN\n-\n"  // to Options
        "CROSS\n- x60\n"               // the options screen
        "CROSS\n- x40\n"               // Player name: the name entry screen
        "DOWN\n-\n"                    // blank -> A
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
