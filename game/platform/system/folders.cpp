// Files and folders named by real paths: the level packs in the game folder
// and in the user's data folder, and the folders an installed pack is
// unpacked into.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/file_streams.h"
#include "platform/system/run_options.h"
#include "platform/system/system.h"

namespace fs = std::filesystem;

// An empty game folder option falls back to ".", which is the current working directory.
std::string sysGameFolder() {
    const RunOptions& o = runOptions();
    return o.gameDir.empty() ? std::string(".") : o.gameDir;
}

std::string sysUserFolder() { return runOptions().userDir; }

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool sysIsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool sysIsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Unlike sysReadFile, this prints nothing. The reason for a refusal goes only into why.
bool sysReadFileQuiet(const std::string& path, std::vector<uint8_t>& out, FileKind kind,
                      std::string* why) {
    return readFileLimited(path, sysFileLimit(kind), out, why);
}

bool sysMakeFolders(const std::string& path, std::string* err) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories reports no error when the path already exists. The is_directory check
    // catches a path that exists as a plain file, and since ec is then clear, the ENOTDIR text is
    // used as the message.
    if (ec || !fs::is_directory(path)) {
        if (err) *err = ec ? ec.message() : std::string(std::strerror(ENOTDIR));
        return false;
    }
    return true;
}

bool sysRenamePath(const std::string& from, const std::string& to, std::string* err) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec && err) *err = ec.message();
    return !ec;
}

bool sysRemoveTree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    // Success means nothing is left at path. symlink_status counts a dangling link as something
    // left. A path that never existed gives true.
    return !fs::exists(fs::symlink_status(path, ec));
}

std::string sysPathInside(const std::string& folder, const std::string& path) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) return "";
    const fs::path full = fs::weakly_canonical(path, ec);
    if (ec) return "";
    // With folder "/a/b": the path "/a/b/c/d" gives "c/d", "/a/x" gives "../x" and is refused with
    // "", and "/a/b" itself gives ".". Because weakly_canonical resolves the existing part of each
    // path, a symlink that leads out of folder is also caught.
    const fs::path rel = full.lexically_relative(base);
    if (rel.empty() || !rel.is_relative() || *rel.begin() == "..") return "";
    return rel.string();
}

std::vector<std::string> sysFindFilesNamed(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    std::error_code ec;
    // The first error ends the walk, and whatever was found up to then is returned. Names must
    // match exactly.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().filename() == name)
            found.push_back(it->path().string());
    }
    return found;
}

long sysProcessId() { return long(::getpid()); }
