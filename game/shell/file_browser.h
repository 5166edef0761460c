#pragma once
#include <string>
extern int fileChosen;
// A file the picker lists first, under a label of its own, whenever it shows
// `folder` (spelled as the picker is given it; "./" and a last "/" aside).
struct BrowserPin {
    std::string folder;
    std::string name;
    std::string label;
};
// Modal file picker. Returns the picked path, or "blah".
std::string fileBrowser(const std::string& folder, const BrowserPin* pin = nullptr);
// Natural name order: runs of digits compare by their value, so "level_2"
// comes before "level_10"; otherwise byte by byte.
bool naturalLess(const std::string& a, const std::string& b);
