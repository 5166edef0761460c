// A pack's [targets] give its levels an author time when no author run is
// shipped: the medal is measured against it, for the pack's own levels only.
#include <gtest/gtest.h>

#include "level/session.h"
#include "shell/time_trial.h"
#include "spine_fixture.h"

namespace {

class TrialPackTargets : public spine::SpineFixture {};

TEST_F(TrialPackTargets, AuthorTimeComesFromThePackForItsOwnLevelsOnly) {
    writeFile("data/maps/p/level_2.map", "any bytes will do: only the hash is taken");
    struct Case {
        const char* what;
        int gameMode;
        int level;
        int expected;
    };
    const Case cases[] = {
        {"a pack level with a target", GM_MAP_PACK, 2, 1234},
        {"a pack level without one", GM_MAP_PACK, 1, -1},
        {"the same map played on its own", GM_SINGLE_MAP, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.mapSource = "data/maps/p/level_2.map";
        shellSession.gameMode = GameMode(c.gameMode);
        shellSession.packTargets = {{2, 1234}, {3, 99}};
        progression.level = c.level;
        trialStartRun();
        EXPECT_FALSE(trial.run.mapSha256.empty());
        EXPECT_EQ(trial.author, c.expected);
        EXPECT_TRUE(trial.ghostSplits.empty());  // no author run, no ghost
        trialAbandon("test over");
    }
}

}  // namespace
