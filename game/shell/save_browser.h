// The pause menu's save and load through the file browser.
#pragma once

// Picks a file in the browser and saves the game in progress over it (only a
// ".sav" file in data/saves/ is written).
void SaveGame();
// True when a saved game was restored; false when the browser was backed out
// of or the file could not be read, and nothing changed.
bool LoadGame();
