#pragma once
#include <string>
extern int fileChosen;
// Modal file picker. Returns the picked path, or "blah".
std::string fileBrowser(const std::string& folder);
// Natural name order: runs of digits compare by their value, so "level_2"
// comes before "level_10"; otherwise byte by byte.
bool naturalLess(const std::string& a, const std::string& b);
