#pragma once
#include <string>

// Pause menu entry points: pick a file in the browser, then save or load.
void SaveGame();
// True when a saved game was restored; false when the browser was backed out
// of or the file could not be read, and nothing changed.
bool LoadGame();

// The saved-game text of the game in progress.
std::string saveGameText();
// Writes the game in progress to path (atomically). On failure the player is
// told in a message box; false is returned and the previous file is intact.
bool saveGameTo(const std::string& path);
// Restores the saved game at path into the current map pack. False, with the
// "Could not load config" box and nothing changed, when it cannot be read.
bool loadGameFrom(const std::string& path);
