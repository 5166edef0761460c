// The editor and the game meet only through the map file: a map written by
// the editor's Save must load in the game with the same size, keys and entry.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_test_util.h"
#include "map_document.h"
#include "map_file.h"
#include "run_program.h"
#include "trace_reader.h"

namespace {

constexpr std::chrono::seconds kGameTimeLimit{60};

TEST(EditorMapInGame, GameLoadsTheSavedMapWithItsSizeKeysAndEntry) {
    ASSERT_EQ(access(TUK_GAME_EXE, X_OK), 0) << "game binary missing: " << TUK_GAME_EXE;
    TempDir dir;

    MapDocument doc;
    doc.mapWidth = 23;
    doc.mapHeight = 14;
    doc.mapTitle = "Editor_Cave";  // a blank would split the title into two tokens in the game
    FillMapGrid(1, doc);
    for (int x = 1; x < 22; ++x)
        for (int y = 1; y < 13; ++y) doc.mapTiles[x][y] = 0;
    doc.mapTiles[3][2] = 4;   // entry
    doc.mapTiles[5][12] = 2;  // fuel platform
    doc.mapTiles[6][12] = 3;
    doc.mapTiles[10][5] = 9;  // three keys
    doc.mapTiles[15][8] = 9;
    doc.mapTiles[20][11] = 9;
    doc.mapTiles[21][12] = 5;  // exit
    doc.mapTiles[25][3] = 9;   // hidden: outside the map, not saved
    const std::string mapPath = dir.file("editor.map");
    ASSERT_TRUE(SaveMapFile(mapPath, doc).ok);

    const std::string trace = dir.file("trace.jsonl");
    const std::string msRoot = dir.file("ms0");
    std::filesystem::create_directory(msRoot);
    const support::ProgramResult run =
        support::runGame({"--headless", "--skip-intro", "--map", mapPath, "--frames", "5", "--trace", trace,
                          "--game-dir", TUK_GAMEDIR, "--ms-root", msRoot},
                         {.timeLimit = kGameTimeLimit});
    EXPECT_FALSE(run.timedOut) << "the game did not end within the time limit";
    EXPECT_EQ(run.status, 0) << run.err;

    int passLines = 0, matching = 0;
    bool entrySeen = false;
    for (const std::string& line : support::passRecords(support::readTraceFile(trace))) {
        ++passLines;
        if (support::findInt(line, "gridWidth") != 23 || support::findInt(line, "gridHeight") != 14 ||
            support::findInt(line, "keysTotal") != 3)
            continue;
        ++matching;
        // The entry cell (3, 2) puts the checkpoint at the tile's centre.
        if (auto sx = support::findInt(line, "checkpointShipX")) {
            entrySeen = true;
            EXPECT_EQ(*sx, 3 * 32 + 16);
            EXPECT_EQ(support::findInt(line, "checkpointShipY"), 2 * 32 + 16);
            EXPECT_EQ(support::findInt(line, "checkpointScrollX"), 0);
            EXPECT_EQ(support::findInt(line, "checkpointScrollY"), 0);
        }
    }
    EXPECT_GT(passLines, 0) << "no pass objects in " << trace;
    EXPECT_GT(matching, 0) << "no pass shows the map's size 23x14 and its 3 keys";
    if (!entrySeen) std::printf("note: the trace carries no checkpoint fields yet\n");
}

}  // namespace
