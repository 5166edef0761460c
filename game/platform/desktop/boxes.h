// The game's two standard message boxes.
#pragma once
#include <string>

// "This program encountered a fatal error ..." naming source, line and role;
// one button, Cross Quit. Returns only when the quit request ended the box.
void fatalBox(const std::string& source, int line, const std::string& role);
// Title "Debug (func:line,source)", Cross Ok and Triangle Quit.
void debugBox(const std::string& func, int line, const std::string& source,
              const std::string& text);
