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

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/file_streams.h"
#include "platform/system/run_options.h"
#include "platform/system/system.h"
#include "platform/system/trace.h"

namespace fs = std::filesystem;

namespace {
bool startsWithMs0(const std::string& p) {
    return p.size() >= 4 && (p[0] == 'm' || p[0] == 'M') && (p[1] == 's' || p[1] == 'S') &&
           p[2] == '0' && p[3] == ':';
}

void traceFile(const char* op, const std::string& path, bool ok) {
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
    return "";
}

std::string under(const std::string& base, const std::string& path) {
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
        if (fs::exists(mine, ec)) return mine;
    }
    return under(gameBase(), path);
}

std::string sysResolveWritePath(const std::string& path) {
    const std::string fixed = fixedPath(path);
    if (!fixed.empty()) return fixed;
    const std::string& user = runOptions().userDir;
    if (user.empty()) return under(gameBase(), path);
    const std::string mine = under(user, path);
    std::error_code ec;
    fs::create_directories(fs::path(mine).parent_path(), ec);
    return mine;
}

bool sysHasUserFolder() { return !runOptions().userDir.empty(); }

namespace {
// A refused read of a file that exists says why; a missing file is an
// ordinary answer (the fallback map, a first run without name.cfg).
void reportRefusedRead(const std::string& path, const std::string& why) {
    if (why != std::strerror(ENOENT))
        std::fprintf(stderr, "tuklander: cannot read %s: %s\n", path.c_str(), why.c_str());
}
}  // namespace

FILE* sysOpen(const std::string& path, const char* mode) {
    const bool writing = mode[0] == 'w' || mode[0] == 'a' || std::strchr(mode, '+') != nullptr;
    FILE* f = nullptr;
    if (writing) {
        f = std::fopen(sysResolveWritePath(path).c_str(), mode);
    } else {
        // The largest kind any caller streams; callers check their own kind's
        // limit against the size.
        std::string why;
        const std::string real = sysResolvePath(path);
        const int fd = openRegularForReading(real, sysFileLimit(FileKind::Mp3), &why, nullptr);
        if (fd >= 0) {
            f = ::fdopen(fd, mode);
            if (!f) ::close(fd);
        } else {
            reportRefusedRead(real, why);
        }
    }
    traceFile(writing ? "write" : "read", path, f != nullptr);
    return f;
}

bool sysReadFile(const std::string& path, std::vector<uint8_t>& out, FileKind kind) {
    std::string why;
    const std::string real = sysResolvePath(path);
    const bool ok = readFileLimited(real, sysFileLimit(kind), out, &why);
    if (!ok) reportRefusedRead(real, why);
    traceFile("read", path, ok);
    return ok;
}

namespace {
// The PID of a temporary's writer, or 0 when the name is not a temporary's.
long temporaryWriter(const std::string& name) {
    long pid = 0;
    return isTemporaryFor(name, &pid) ? pid : 0;
}
}  // namespace

bool sysWriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* err) {
    const bool ok = writeFileAtomic(sysResolveWritePath(path), data, size, err);
    traceFile("write", path, ok);
    return ok;
}

bool sysIsTemporaryName(const std::string& name) { return temporaryWriter(name) != 0; }

void sysRemoveStaleTemporaries(const std::string& folder) {
    // Both places a game-relative folder can be written to: the user's data
    // folder and the game folder (when a run has no user's folder).
    std::vector<std::string> dirs;
    const std::string fixed = fixedPath(folder);
    if (!fixed.empty()) {
        dirs.push_back(fixed);
    } else {
        if (!runOptions().userDir.empty()) dirs.push_back(under(runOptions().userDir, folder));
        dirs.push_back(under(gameBase(), folder));
    }
    for (const std::string& dir : dirs) {
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const long pid = temporaryWriter(name);
            if (pid == 0) continue;
            // A writer still running owns its temporary.
            if (pid != long(::getpid()) && ::kill(pid_t(pid), 0) == 0) continue;
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
}

namespace {
bool listInto(const std::string& folder, std::vector<DirEntry>& out) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        DirEntry d;
        d.name = it->path().filename().string();
        // Another write's temporary is no entry of the folder yet.
        if (d.name == "." || d.name == ".." || sysIsTemporaryName(d.name)) continue;
        bool seen = false;
        for (const DirEntry& e : out) seen = seen || e.name == d.name;
        if (seen) continue;  // the user's copy hides the game folder's
        std::error_code ec2;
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
        const bool mine = !user.empty() && listInto(under(user, path), out);
        const bool shipped = listInto(under(gameBase(), path), out);
        if (!mine && !shipped) return false;
    }
    // Sorted by name so a listing is the same on every machine.
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}
