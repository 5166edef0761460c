#pragma once
#include <string>
// --verify-run: flies a time-trial record again headless through the real
// start-up, play frame and screen changes, and checks that its samples
// finish the level at its time, on its track. Prints the map, difficulty and
// time and returns 0, or prints the reason in one line and returns 1.
int verifyRun(const std::string& recordPath);
