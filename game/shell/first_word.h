// The first word of a small text file (the pilot's name in name.cfg).
#pragma once

#include <cstddef>
#include <string>

// Reads the first blank-delimited word of a file, at most maxLen characters.
// False when the file cannot be opened.
bool readFirstWord(const std::string& path, std::string& out, size_t maxLen);
