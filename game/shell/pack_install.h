// Installing a level pack from a zip into the user's data folder (packs/ID).
#pragma once

#include <string>
#include <vector>

#include "platform/system/zip_reader.h"

// Limits that keep a hostile or broken zip from filling the disk or memory:
// far beyond any pack of maps and a few pictures.
constexpr size_t kMaxPackEntries = 4096;
constexpr uint64_t kMaxPackFileBytes = 64ull << 20;
constexpr uint64_t kMaxPackTotalBytes = 256ull << 20;

// Which entries of a pack's zip are its files, by their names in the pack's
// folder. Names are checked before anything is read: no absolute paths, no
// "..", no backslashes or drive letters, no links or other special files, no
// name twice, every entry at the root or every one under a single folder,
// sizes within the limits. Returns "" or the first reason to refuse.
struct PackZipPlan {
    std::string topFolder;           // "" when the files sit at the root
    std::vector<size_t> entries;     // the files (folders are left out)
    std::vector<std::string> names;  // their names in the pack's folder
};
std::string planPackZip(const std::vector<ZipEntry>& entries, PackZipPlan& plan);

struct InstallResult {
    bool ok = false;
    std::string message;  // what was installed, or why nothing was
};
// Installs the zip at zipPath into userDir/packs/ID. Everything is checked
// (the names, every entry's data, pack.ini and the files it lists) before
// anything is written; the files go to a hidden folder beside the packs and
// are renamed into place. A pack of the same id installed already is
// replaced only by a higher version; an id of the game's own packs (in
// gameDir/data/maps) is refused.
InstallResult installPackZip(const std::string& zipPath, const std::string& userDir,
                             const std::string& gameDir);
// --install-pack: installs, prints the result, returns the exit status.
int installPackCommand();
