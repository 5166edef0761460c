#pragma once
// Starts level N of the map pack, or a single map picked in the browser.
void loadLevel(int levelNumber);
// Spare lives for a difficulty: 3 hard (0), 4 medium (1), 5 easy (2).
int livesForDifficulty(int difficulty);
