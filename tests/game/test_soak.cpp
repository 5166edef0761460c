// The soak: 20 000 seeded random controller samples through the menus, play,
// pause, the browser and name entry on a read-only copy of the game folder
// (scripts/soak.sh does the run and the checks).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "run_program.h"

TEST(Soak, RandomControllerScriptRunsCleanAndChangesOnlySavesAndTheName) {
    const std::string build = std::filesystem::path(TUK_GAMEDIR).parent_path().string();
    // The time limit only has to outlast the test's own; the script's
    // output is shown when it fails.
    const support::ProgramResult r =
        support::runProgram({"bash", std::string(TUK_SOURCE_DIR) + "/scripts/soak.sh", "--build",
                             build, "--samples", "20000", "--seed", "7"},
                            {.timeLimit = std::chrono::seconds(600)});
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}
