// Word wrapping for the text the desktop draws over the picture.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Cuts text into lines of at most maxChars characters at spaces (a word
// longer than a line is cut where it must be); every line after the first
// begins with `indent`, which counts towards its length.
std::vector<std::string> wrapText(const std::string& text, size_t maxChars,
                                  const std::string& indent = "");
