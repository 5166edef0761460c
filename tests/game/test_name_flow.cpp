// The pilot's name through the real program: spelled on the name entry screen
// from the options menu, kept in "name.cfg", and read back at the next start.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int runGame(const fs::path& dir, const std::string& script) {
    std::ofstream(dir / "input.txt") << script;
    const std::string cmd = "timeout 240 '" + std::string(TUK_GAME_EXE) + "' --headless --skip-intro --seed 1 --game-dir '" +
                            (dir / "game").string() + "' --ms-root '" + (dir / "ms0").string() +
                            "' --input '" + (dir / "input.txt").string() + "' --trace '" +
                            (dir / "trace.jsonl").string() + "' >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The pilotName field of the last pass line.
std::string lastPilotName(const fs::path& trace) {
    std::ifstream in(trace);
    std::string line, name = "<none>";
    while (std::getline(in, line)) {
        if (line.rfind("{\"pass\":", 0) != 0) continue;
        const auto at = line.find("\"pilotName\":\"");
        if (at == std::string::npos) continue;
        const auto start = at + 13;
        name = line.substr(start, line.find('"', start) - start);
    }
    return name;
}
}  // namespace

TEST(NameFlow, SpelledNameIsStoredShownAndReadAtTheNextStart) {
    const fs::path dir = fs::temp_directory_path() / ("tuk_nameflow_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "ms0");
    fs::copy(TUK_GAMEDIR, dir / "game", fs::copy_options::recursive);
    fs::remove(dir / "game" / "name.cfg");

    const std::string spell =
        "- x40\n"                    // the main menu fades in
        "DOWN\n-\nDOWN\n-\nDOWN\n-\n" // to Options
        "CROSS\n- x60\n"             // the options screen
        "CROSS\n- x40\n"             // Player name: the name entry screen
        "DOWN\n-\n"                  // blank -> A
        "RIGHT\n-\n"
        "DOWN\n-\nDOWN\n-\n"         // blank -> A -> B
        "CROSS\n-\n"                 // confirm the spelled name ("No" selected)
        "RIGHT\n-\n"                 // "Yes"
        "CROSS\n- x40\n";            // saved; back to the options screen
    ASSERT_EQ(runGame(dir, spell), 0);
    EXPECT_EQ(readAll(dir / "game" / "name.cfg"), "AB        ");
    EXPECT_EQ(lastPilotName(dir / "trace.jsonl"), "AB        ");

    // The next start reads the first word back.
    ASSERT_EQ(runGame(dir, "- x5\n"), 0);
    EXPECT_EQ(lastPilotName(dir / "trace.jsonl"), "AB");
    fs::remove_all(dir);
}
