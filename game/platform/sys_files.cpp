// File and folder access. "ms0:/" paths live in the memory-stick folder;
// every other relative path is relative to the game folder, overlaid by the
// user's data folder when there is one: reads look there first, writes go
// there, so the game folder can be read-only and its shipped files still show.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/kit.h"
#include "platform/trace.h"

namespace fs = std::filesystem;

namespace {
// Only the first two letters match in either case, while the digit and colon must be exact:
// "MS0:x" and "mS0:" match, but "ms0" without the colon does not.
bool startsWithMs0(const std::string& p) {
    return p.size() >= 4 && (p[0] == 'm' || p[0] == 'M') && (p[1] == 's' || p[1] == 'S') &&
           p[2] == '0' && p[3] == ':';
}

void traceFile(const char* op, const std::string& path, bool ok) {
    // The trace gets the path as the game named it, not the resolved one.
    traceEvent("file", JsonObject().add("op", op).add("path", path).add("ok", ok));
}
}  // namespace

namespace {
// The memory-stick or absolute form of a path, or "" for a game-relative one.
std::string fixedPath(const std::string& path) {
    if (startsWithMs0(path)) {
        std::string rest = path.substr(4);
        while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
        const RunOptions& o = runOptions();
        std::string root = o.msRoot.empty() ? std::string("ms0") : o.msRoot;
        return rest.empty() ? root : root + "/" + rest;
    }
    if (!path.empty() && path[0] == '/') return path;
    // An empty result tells callers to resolve the path against the user folder or the game
    // folder.
    return "";
}

std::string under(const std::string& base, const std::string& path) {
    // An empty path names the base itself, with no trailing slash.
    return path.empty() ? base : base + "/" + path;
}

std::string gameBase() {
    const RunOptions& o = runOptions();
    return o.gameDir.empty() ? std::string(".") : o.gameDir;
}
}  // namespace

std::string sysResolvePath(const std::string& path) {
    const std::string fixed = fixedPath(path);
    if (!fixed.empty()) return fixed;
    const std::string& user = runOptions().userDir;
    if (!user.empty()) {
        const std::string mine = under(user, path);
        std::error_code ec;
        // A user copy wins only when it exists; an error from exists counts as absent, so the game
        // folder's copy is read.
        if (fs::exists(mine, ec)) return mine;
    }
    return under(gameBase(), path);
}

std::string sysResolveWritePath(const std::string& path) {
    const std::string fixed = fixedPath(path);
    if (!fixed.empty()) return fixed;
    const std::string& user = runOptions().userDir;
    // With no user folder, writes land in the game folder itself.
    if (user.empty()) return under(gameBase(), path);
    const std::string mine = under(user, path);
    std::error_code ec;
    // The user copy's folders are made on demand; a failure here is ignored and surfaces when the
    // file is opened.
    fs::create_directories(fs::path(mine).parent_path(), ec);
    return mine;
}

FILE* sysOpen(const std::string& path, const char* mode) {
    // A mode starting with w or a, or containing '+', resolves through the write path, so "r+"
    // opens the user folder's copy.
    const bool writing = mode[0] == 'w' || mode[0] == 'a' || std::strchr(mode, '+') != nullptr;
    FILE* f = std::fopen((writing ? sysResolveWritePath(path) : sysResolvePath(path)).c_str(), mode);
    traceFile(writing ? "write" : "read", path, f != nullptr);
    return f;
}

bool sysReadFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = std::fopen(sysResolvePath(path).c_str(), "rb");
    bool ok = f != nullptr;
    if (f) {
        uint8_t buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
        // A read error returns false, and out keeps the bytes read before it.
        ok = !std::ferror(f);
        std::fclose(f);
    }
    traceFile("read", path, ok);
    return ok;
}

bool sysWriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* err) {
    const std::string target = sysResolveWritePath(path);
    // The temporary sits beside the target, so the rename stays within one folder. The PID keeps
    // two processes from sharing a temporary.
    const std::string tmp = target + ".tmp" + std::to_string(::getpid());
    // Every failure removes the temporary, stores the reason when err is given and traces the
    // write as failed.
    auto fail = [&](const std::string& why) {
        if (err) *err = why;
        std::remove(tmp.c_str());
        traceFile("write", path, false);
        return false;
    };
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return fail(std::strerror(errno));
    if (size > 0 && std::fwrite(data, 1, size, f) != size) {
        const std::string why = std::strerror(errno);
        std::fclose(f);
        return fail(why);
    }
    // The data is flushed and synced before the rename, so the name never points at a file whose
    // bytes are not yet on disk.
    if (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0) {
        const std::string why = std::strerror(errno);
        std::fclose(f);
        return fail(why);
    }
    if (std::fclose(f) != 0) return fail(std::strerror(errno));
    if (std::rename(tmp.c_str(), target.c_str()) != 0) return fail(std::strerror(errno));
    traceFile("write", path, true);
    return true;
}

namespace {
// Appends only names not already in out, so a folder listed earlier wins. It is false only when
// the folder cannot be opened; an error partway through ends the listing but still counts as
// success.
bool listInto(const std::string& folder, std::vector<DirEntry>& out) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        DirEntry d;
        d.name = it->path().filename().string();
        if (d.name == "." || d.name == "..") continue;
        bool seen = false;
        for (const DirEntry& e : out) seen = seen || e.name == d.name;
        if (seen) continue;  // the user's copy hides the game folder's
        std::error_code ec2;
        // If the type cannot be read, isDir stays false.
        d.isDir = it->is_directory(ec2);
        out.push_back(std::move(d));
    }
    return true;
}
}  // namespace

bool sysListDir(const std::string& path, std::vector<DirEntry>& out) {
    out.clear();
    const std::string fixed = fixedPath(path);
    if (!fixed.empty()) {
        if (!listInto(fixed, out)) return false;
    } else {
        const std::string& user = runOptions().userDir;
        // The user folder is listed first so its entries hide the game folder's. The listing fails
        // only when neither folder opens.
        const bool mine = !user.empty() && listInto(under(user, path), out);
        const bool shipped = listInto(under(gameBase(), path), out);
        if (!mine && !shipped) return false;
    }
    // Sorted by name so a listing is the same on every machine.
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}
