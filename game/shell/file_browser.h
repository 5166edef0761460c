#pragma once
#include <string>
extern int fileChosen;
// Modal file picker. Returns the picked path, or "blah".
std::string fileBrowser(const std::string& folder);
