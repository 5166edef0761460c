// A level pack's description, pack.ini: what the pack is called, who made it
// and the ordered list of its maps, with optional author times and bonus
// pictures. Reading it is plain text work; finding and checking the files it
// names is left to the caller, so the parser can be tested on its own.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The most levels one pack may list: far beyond any pack a player makes,
// small enough that a file of millions of lines is refused quickly.
constexpr int kMaxPackLevels = 999;

struct PackIni {
    std::string id;  // 1-40 of [a-z0-9_-]; an installed pack's folder name
    int version = 0;
    std::string title;
    std::string author;
    std::string licence;
    std::vector<std::string> levels;   // level N is levels[N - 1]
    std::map<int, int> targets;        // level -> the author time in passes
    std::map<int, std::string> bonus;  // level -> picture shown before it
    std::string error;                 // one line; empty when the file is sound
    bool ok() const { return error.empty(); }
};

// Reads the text of a pack.ini. A missing id, version, title or level list,
// a bad value or a gap in the level numbers leaves `error` set to the first
// fault (e.g. "pack.ini line 7: version must be a whole number"). Unknown
// sections and keys are ignored, so newer packs still read.
PackIni parsePackIni(std::string_view text);

// True for a plain file name inside a pack's folder: no path separators, no
// "..", no control characters.
bool isPlainPackFileName(std::string_view name);
// True for a valid pack id.
bool isValidPackId(std::string_view id);

// The first file the pack lists that `exists` does not find, as a reason
// ("level 2: level_2.map is missing"), or "" when every file is there.
std::string missingPackFile(const PackIni& pack,
                            const std::function<bool(const std::string&)>& exists);
