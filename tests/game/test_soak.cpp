// The soak: 20 000 seeded random controller samples through the menus, play,
// pause, the browser and name entry on a read-only copy of the game folder
// (scripts/soak.sh does the run and the checks).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(Soak, RandomControllerScriptRunsCleanAndChangesOnlySavesAndTheName) {
    const std::string build = std::filesystem::path(TUK_GAMEDIR).parent_path().string();
    const std::string cmd = "bash '" + std::string(TUK_SOURCE_DIR) + "/scripts/soak.sh' --build '" +
                            build + "' --samples 20000 --seed 7";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
}
