// The campaign's maps are editor files: each one loads in the editor and
// saves back to exactly the same bytes, so a designer can open, change and
// save any of them without the file drifting from what the game reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "level_check.h"
#include "map_document.h"
#include "map_file.h"

namespace {

std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CampaignMaps, EveryLevelLoadsAndSavesByteForByte) {
    const std::filesystem::path dir = std::filesystem::path(TUK_SOURCE_DIR) / "levels" / "tuk_story";
    int levels = 0;
    for (int n = 1; std::filesystem::exists(dir / ("level_" + std::to_string(n) + ".map")); ++n) {
        const std::filesystem::path file = dir / ("level_" + std::to_string(n) + ".map");
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadBytes(file);
        ASSERT_FALSE(bytes.empty());
        MapDocument doc;
        // A document that differs from the file everywhere, so a field the
        // reader skipped shows up in the saved text.
        doc.mapWidth = 11;
        doc.mapHeight = 11;
        doc.mapGravity = 3;
        doc.mapTitle = doc.mapTileset = doc.mapBackground = doc.mapEnemyImage = "stale";
        doc.mapMoveOffScreen = 7;
        doc.mapEnemyRotation = 9;
        doc.mapTimeLimit = 1185;
        doc.mapDarkness = 254;
        const ReadResult read = ReadMapFile(file.string(), doc);
        // A map the editor wrote is neither refused nor cut anywhere.
        EXPECT_FALSE(read.refused) << read.message;
        EXPECT_TRUE(read.cuts.empty()) << (read.cuts.empty() ? std::string() : read.cuts.front());
        EXPECT_EQ(BuildSaveText(doc), bytes);
        levels = n;
    }
    EXPECT_EQ(levels, 20);
    EXPECT_FALSE(std::filesystem::exists(dir / "level_21.map"));
}

// Every campaign level can be started and left: one entry, an exit, and every
// key, extra life and exit reachable from the entry, with no more enemies
// than the game keeps, and nothing under the flight display at the start.
TEST(CampaignMaps, EveryLevelPassesTheLevelCheck) {
    const std::filesystem::path dir = std::filesystem::path(TUK_SOURCE_DIR) / "levels" / "tuk_story";
    for (int n = 1; n <= 20; ++n) {
        const std::filesystem::path file = dir / ("level_" + std::to_string(n) + ".map");
        SCOPED_TRACE(file.string());
        MapDocument doc;
        ReadMapFile(file.string(), doc);
        for (const LevelProblem& p : CheckLevel(doc, "")) {
            // The single-map title limit is the editor's stricter one; pack
            // titles are checked against the pack's flight display elsewhere.
            if (p.kind == LevelProblem::Kind::TitleTooLong) continue;
            ADD_FAILURE() << p.message;
        }
    }
}

}  // namespace
