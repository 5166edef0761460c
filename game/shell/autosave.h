// The campaign's autosave: the game as each level of the map pack starts,
// kept in the user's saves so that quitting loses at most the current level.
#pragma once

#include <string>

// Game-relative, like the save slots; written in the same format. The
// campaign's is data/saves/continue.sav; another pack's is in its own saves.
constexpr const char* kAutosaveName = "continue.sav";
constexpr const char* kAutosavePath = "data/saves/continue.sav";  // the campaign's
std::string autosavePath();
// How the file browser names the autosave, listed first among the saves.
constexpr const char* kAutosaveLabel = "continue.sav (autosave)";

// Writes the autosave when a level of the map pack has just started in play
// and the run has a user's data folder; does nothing otherwise. A write that
// fails leaves the previous autosave whole and says so in a notice.
void autosaveLevelStart();
