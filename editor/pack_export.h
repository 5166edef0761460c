// Level packs as the editor exports them: a folder holding pack.ini and the
// maps renamed level_1.map..level_N.map in play order, or a .zip of the same
// under one top folder named by the pack's id, which the game installs. No Qt
// here, so the writer is tested on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pack's [pack] section.
struct PackMetadata {
    std::string id;  // 1..kMaxPackIdLength of a-z, 0-9, '_' and '-'
    long long version = 1;
    std::string title;  // one line, 1..kMaxPackTitleLength bytes
    std::string author;
    std::string licence;
};

// One level of the pack, in play order.
struct PackLevel {
    std::string mapPath;    // the map file to copy
    long long target = 0;   // the author time in passes; 0: none
    std::string bonusPath;  // a PNG shown before this level; empty: none
};

struct PackRequest {
    PackMetadata meta;
    std::vector<PackLevel> levels;
};

inline constexpr std::size_t kMaxPackIdLength = 40;
inline constexpr std::size_t kMaxPackTitleLength = 60;
// Author and licence are free text; a line this long is a mistake.
inline constexpr std::size_t kMaxPackTextLength = 200;
// Far above any bonus picture the game shows (480 x 272).
inline constexpr long long kMaxBonusBytes = 16LL << 20;

// One file of the pack: its name in the pack folder and its bytes.
struct PackFile {
    std::string name;
    std::string bytes;
};

// What is wrong with the request, one sentence each, in the order of the
// dialog: metadata first, then each level. Reads every map with the editor's
// own reader and checks every bonus picture is a PNG. Empty when the pack can
// be written.
std::vector<std::string> ValidatePack(const PackRequest& request);

// The whole pack.ini text the request makes (LF line ends). The free texts
// are written without their leading and trailing blanks.
std::string PackIniText(const PackRequest& request);

// pack.ini, then each level's map and bonus picture, in that order; the
// maps' bytes exactly as they are on disk. Empty with `error` set when a
// file cannot be read.
std::vector<PackFile> CollectPackFiles(const PackRequest& request, std::string& error);

// A ZIP of `files` under the folder `top` ("ID"), every entry deflated.
// `dosTime` and `dosDate` are the entries' stamp in the format's MS-DOS form.
// Empty with `error` set when the files do not fit a plain ZIP.
std::string BuildPackZip(const std::vector<PackFile>& files, const std::string& top, uint16_t dosTime, uint16_t dosDate,
                         std::string& error);

struct PackWriteResult {
    enum Status { Written, Exists, Failed };
    Status status = Failed;
    std::string path;     // the pack folder or the zip
    std::string message;  // why not, when not written
    bool ok() const { return status == Written; }
};

// Writes the pack as the folder PARENT/ID. The files are written into a
// temporary folder beside it first and moved into place whole, so a failure
// leaves nothing behind. An existing PARENT/ID is left alone (Exists) unless
// `replace` is set and it is a pack (it holds pack.ini); anything else of that
// name is never replaced.
PackWriteResult WritePackFolder(const PackRequest& request, const std::string& parent, bool replace);

// Writes the pack as the zip file `zipPath` through a temporary file beside
// it and a rename, so an existing file is replaced whole or left as it was.
PackWriteResult WritePackZip(const PackRequest& request, const std::string& zipPath);

// The name of level N's map and bonus picture in the pack.
std::string PackLevelName(int number);
std::string PackBonusName(int number);

// True for an id the game accepts as a folder name.
bool IsPackId(const std::string& id);

// A suggested id from a title: lower case, blanks and other characters as
// '_', cut to the longest id allowed. Empty when nothing of it is usable.
std::string PackIdFromTitle(const std::string& title);
