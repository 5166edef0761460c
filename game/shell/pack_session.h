// Which level pack the game plays, and how far the player has got in each.
#pragma once

#include <string>

#include "level/pack_list.h"

// Plays `pack` from now on: its levels, its count as the last level, its
// bonus pictures (or the game's own when it has none) and its own saves
// folder (the campaign keeps data/saves/). False, changing nothing, for a
// broken pack.
bool usePack(const PackEntry& pack);
// --pack ID at start-up: a pack that is missing or broken ends the run with
// status 1 and the reason on standard error.
void usePackFromCommandLine(const std::string& id);
// Whether the pack chooser opens before SINGLE PLAYER: a windowed run that
// is not scripted and was not told a pack, with more than one pack installed.
bool packChooserWanted();
// Opens the chooser in the window; false when the player backed out.
bool choosePackInWindow();

// The highest level reached in a pack (0: never played), kept in the user's
// data folder as progress/ID.txt; runs without one keep none.
int packProgress(const std::string& id);
// Records the level now starting of the pack in play when it is the highest.
void packProgressLevelStart();
