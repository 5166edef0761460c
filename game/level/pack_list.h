// The level packs a player has: those in the game folder (data/maps/ID/) and,
// when the run has a user's data folder, those installed there (packs/ID/).
// Finding and checking them reads pack.ini files without tracing: nothing
// here touches play until a pack is chosen.
#pragma once

#include <string>
#include <vector>

#include "level/pack_ini.h"

// The campaign that comes with the game. Its files and folders (saves, the
// autosave) are where they were before packs existed.
constexpr const char* kCampaignPackId = "tuk_story";

struct PackEntry {
    std::string folder;     // the folder's name
    std::string dir;        // the folder as a real path
    bool userPack = false;  // installed in the user's packs/ folder
    PackIni ini;
    std::string broken;  // why the pack cannot be played; "" when it can
    // The folder as the game's file calls name it: game-relative for the game
    // folder's packs (as the campaign's maps always were), real for the user's.
    std::string gamePath() const;
};

// Reads and checks one pack folder.
PackEntry readPackFolder(const std::string& dir, const std::string& folder, bool userPack);
// Every pack: the game folder's by name, then the user's by name. A user's
// pack with the id of one of the game's is listed as broken.
std::vector<PackEntry> discoverPacks();
// The pack of that id (the game folder's first); false when there is none.
bool findPack(const std::string& id, PackEntry& out);
