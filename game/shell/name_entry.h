#pragma once
#include <string>
void nameEntry();
// Reads the first blank-delimited word of a file, at most maxLen characters.
// False when the file cannot be opened.
bool readFirstWord(const std::string& path, std::string& out, size_t maxLen);
