// Reading the autopilot's report of a proving flight, what the editor says
// about a flight that failed, and the difficulty label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_proof.h"

namespace {

// Feeds the lines in order into one ProofFlight, so later records add to or replace what earlier
// ones set.
ProofFlight Read(const std::vector<std::string>& lines) {
    ProofFlight f;
    for (const std::string& l : lines) ReadProofLine(l, f);
    return f;
}

// A whole end record of a finished flight, read below after a progress record.
const char* const kFinished =
    "{\"event\":\"end\",\"finished\":true,\"levelsFinished\":1,\"passes\":4079,\"fuelUsed\":120.40,"
    "\"lowestFuel\":23.68,\"closestWall\":19.0,\"closestEnemy\":39.8,\"landings\":1,\"crashes\":0,\"status\":0}";

TEST(LevelProof, AFinishedFlightKeepsItsFiguresAndSkipsOtherLines) {
    ProofFlight f;
    // Plain-text autopilot lines and an empty line give false; a JSON record gives true.
    EXPECT_FALSE(ReadProofLine("autopilot: 4200 samples, level 1, lives 3, levels finished 1, crashes 0", f));
    EXPECT_FALSE(ReadProofLine("", f));
    EXPECT_TRUE(ReadProofLine("{\"event\":\"progress\",\"passes\":600,\"keysLeft\":2,\"keysTotal\":3}", f));
    EXPECT_EQ(f.passes, 600);
    EXPECT_EQ(f.keysLeft, 2);
    EXPECT_EQ(f.keysTotal, 3);
    // A progress record fills passes and keys but leaves the flight unended, which ProofFailure
    // reports as an early stop.
    EXPECT_FALSE(f.ended);
    EXPECT_EQ(ProofFailure(f), "the autopilot stopped before the end of the flight");

    // The end record replaces the 600 passes with 4079 and marks the flight ended and finished.
    EXPECT_TRUE(ReadProofLine(kFinished, f));
    EXPECT_TRUE(f.ended);
    EXPECT_TRUE(f.finished);
    EXPECT_EQ(f.passes, 4079);
    // ProofFigure writes the value with the given number of decimals.
    EXPECT_EQ(ProofFigure(f.fuelUsed, 2), "120.40");
    EXPECT_EQ(ProofFigure(f.lowestFuel, 2), "23.68");
    EXPECT_EQ(ProofFigure(f.closestWall, 1), "19.0");
    EXPECT_EQ(ProofFigure(f.closestEnemy, 1), "39.8");
    EXPECT_EQ(f.landings, 1);
    EXPECT_EQ(ProofFailure(f), "");
    EXPECT_EQ(ProofOutcome(f), "finished in 4079 passes");
}

// Each way a flight can fail says where, and why.
TEST(LevelProof, AFailedFlightSaysWhereAndWhy) {
    // The same unfinished end record closes each case; the records before it decide the failure
    // text.
    const std::string end =
        "{\"event\":\"end\",\"finished\":false,\"passes\":900,\"fuelUsed\":1,\"lowestFuel\":0,"
        "\"closestWall\":0.0,\"closestEnemy\":-1.0,\"landings\":0,\"crashes\":3,\"status\":0}";
    struct Case {
        std::vector<std::string> lines;
        std::string failure;
    };
    // An unreachable exit at cell -1, -1 means the map has none. With several crashes the last one
    // leads and the earlier ones follow in brackets, newest first; the gameOver record adds
    // nothing.
    const Case cases[] = {
        {{"{\"event\":\"unreachable\",\"what\":\"exit\",\"cellX\":12,\"cellY\":3}", end},
         "no way to the exit at cell 12, 3"},
        {{"{\"event\":\"unreachable\",\"what\":\"key\",\"cellX\":4,\"cellY\":9}", end},
         "no way to the key at cell 4, 9"},
        {{"{\"event\":\"unreachable\",\"what\":\"exit\",\"cellX\":-1,\"cellY\":-1}", end}, "the map has no exit"},
        {{"{\"event\":\"gaveUp\",\"samples\":400000,\"cellX\":7,\"cellY\":2,\"keysLeft\":1,\"fuel\":30.00}", end},
         "gave up at cell 7, 2 without reaching the goals"},
        {{"{\"event\":\"crash\",\"cause\":\"time\",\"pass\":700,\"cellX\":5,\"cellY\":6,\"fuel\":40.00,\"timeLeft\":0}",
          end},
         "out of time at cell 5, 6"},
        {{"{\"event\":\"crash\",\"cause\":\"wall\",\"pass\":100,\"cellX\":1,\"cellY\":1,\"fuel\":90.00,\"timeLeft\":0}",
          "{\"event\":\"crash\",\"cause\":\"fuel\",\"pass\":500,\"cellX\":2,\"cellY\":8,\"fuel\":0.00,\"timeLeft\":0}",
          "{\"event\":\"crash\",\"cause\":\"enemy\",\"pass\":800,\"cellX\":9,\"cellY\":4,\"fuel\":50.00,\"timeLeft\":"
          "0}",
          "{\"event\":\"gameOver\",\"level\":1}", end},
         "hit by an enemy at cell 9, 4 (earlier: out of fuel at cell 2, 8; crashed into a wall at cell 1, 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        const ProofFlight f = Read(c.lines);
        EXPECT_TRUE(f.ended);
        EXPECT_FALSE(f.finished);
        EXPECT_EQ(ProofFailure(f), c.failure);
        EXPECT_EQ(ProofOutcome(f), "not finished: " + c.failure);
        // An unfinished flight is Not proved, even against an empty second flight.
        EXPECT_EQ(DifficultyLabel(f, ProofFlight{}), "Not proved");
    }
}

TEST(LevelProof, TheLabelFollowsTheSmallestMargins) {
    // An ended flight carrying only what DifficultyLabel reads in these cases.
    auto flight = [](double fuel, double wall, double enemy, bool finished = true, int crashes = 0) {
        ProofFlight f;
        f.ended = true;
        f.finished = finished;
        f.lowestFuel = fuel;
        f.closestWall = wall;
        f.closestEnemy = enemy;
        f.crashCount = crashes;
        return f;
    };
    struct Case {
        ProofFlight onTime, late;
        const char* label;
    };
    // The tighter margin of the two flights decides: fuel 80 with 35 gives Medium, as does a wall
    // at 3 or an enemy at 30; fuel 15 or a wall at 1 gives Hard; two tight margins, an unfinished
    // late flight or a crash on time give Very hard. An enemy figure of -1 leaves fuel and wall to
    // decide.
    const Case cases[] = {
        {flight(80, 8, -1), flight(75, 6, -1), "Easy"},
        {flight(80, 8, -1), flight(35, 6, -1), "Medium"},  // the late flight's fuel counts
        {flight(80, 3, -1), flight(80, 3, -1), "Medium"},  // close to a wall
        {flight(60, 8, 30), flight(60, 8, 35), "Medium"},  // an enemy within reach
        {flight(15, 8, -1), flight(20, 8, -1), "Hard"},
        {flight(60, 8, 45), flight(60, 1, 45), "Hard"},                // one tight margin
        {flight(5, 8, 5), flight(5, 8, 5), "Very hard"},               // two tight margins
        {flight(60, 8, -1), flight(0, 0, -1, false), "Very hard"},     // late inputs do not finish
        {flight(60, 8, -1, true, 1), flight(60, 8, -1), "Very hard"},  // a life lost on the way
        {flight(60, 8, -1, false), flight(60, 8, -1), "Not proved"},
    };
    for (const Case& c : cases) EXPECT_EQ(DifficultyLabel(c.onTime, c.late), c.label);
}

TEST(LevelProof, ArgumentsAndFolders) {
    // Seed 1 and difficulty 0 are fixed; the delay, 12 here, is the only number taken from the
    // caller, and the output path comes before the map.
    EXPECT_EQ(ProofArguments("/g", "/m/a.map", "/t/hard.txt", 12),
              (std::vector<std::string>{"--game-dir", "/g", "--out", "/t/hard.txt", "--map", "/m/a.map", "--seed", "1",
                                        "--difficulty", "0", "--delay", "12", "--json"}));
    // The extension is swapped for .proof; a dot in a folder name or leading the file name is no
    // extension, so .proof is appended.
    EXPECT_EQ(ProofFolderFor("/maps/level_5.map"), "/maps/level_5.proof");
    EXPECT_EQ(ProofFolderFor("/maps.d/cave"), "/maps.d/cave.proof");
    EXPECT_EQ(ProofFolderFor("/maps/.hidden"), "/maps/.hidden.proof");
    // Playback arguments come back as one blank-separated string, not a list.
    EXPECT_EQ(ProofPlaybackArguments("/p/flown.map"), "--seed 1 --skip-intro --difficulty 0 --map /p/flown.map");
}

}  // namespace
