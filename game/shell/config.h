// The key=value configuration store ("gam.cfg").
#pragma once

#include <memory>
#include <string>

constexpr int CONF_MAX_ENTRIES = 255;
constexpr int CONF_MAX_TEXT = 254;   // characters of a key or a value
constexpr int CONF_MAX_LINE = 1999;  // characters of a line

struct ConfDb {
    std::string sourcePath;
    int entryCount = 0;
    std::string keys[CONF_MAX_ENTRIES];
    std::string values[CONF_MAX_ENTRIES];
};

// nullptr when the file cannot be opened. Writes its trace to standard output.
std::unique_ptr<ConfDb> confLoad(const std::string& path);
int confGetInt(const std::string& key, const ConfDb* db);
