// Saved games: the text file recording a level in play, written and read back.
#pragma once
#include <string>

// The saved-game text of the game in progress.
std::string saveGameText();
// Writes the game in progress to path (atomically). On failure the player is
// told in a message box; false is returned and the previous file is intact.
bool saveGameTo(const std::string& path);
// Restores the saved game at path into the current map pack. `difficulty` is
// the one in force, which the lander is reset with, and becomes the saved
// game's; the shell passes its own. False, with the "Could not load config"
// box and nothing changed, when it cannot be read.
bool loadGameFrom(const std::string& path, int& difficulty);
