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

FILE* sysOpen(const std::string& path, const char* mode) {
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
        // Read straight into the vector, sized from the file when it is a
        // plain file (one more byte so the same read meets the end); a file
        // that grows, or a pipe, carries on in blocks.
        std::setvbuf(f, nullptr, _IONBF, 0);
        size_t chunk = 65536, used = 0;
        struct stat st;
        if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            uint64_t(st.st_size) < (uint64_t(1) << 40))
            chunk = size_t(st.st_size) + 1;
        for (;;) {
            out.resize(used + chunk);
            const size_t n = std::fread(out.data() + used, 1, chunk, f);
            used += n;
            if (n < chunk) break;
            chunk = 65536;
        }
        out.resize(used);
        ok = !std::ferror(f);
        std::fclose(f);
    }
    traceFile("read", path, ok);
    return ok;
}

namespace {
// Temporaries are ".NAME.tmpPID" beside the file they become: hidden from
// listings, renamed within one file system, and the PID tells a stale one
// (its writer is gone) from one being written right now.
std::string temporaryFor(const std::string& target) {
    const size_t slash = target.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, base) + "." + target.substr(base) + ".tmp" + std::to_string(::getpid());
}

// The PID of a temporary's writer, or 0 when the name is not a temporary's.
long temporaryWriter(const std::string& name) {
    if (name.size() < 6 || name[0] != '.') return 0;
    const size_t tmp = name.rfind(".tmp");
    if (tmp == std::string::npos || tmp < 2 || tmp + 4 == name.size()) return 0;
    long pid = 0;
    for (size_t i = tmp + 4; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 99999999) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// After a rename the folder holds the new name only once its own entry is on
// disk too.
bool syncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

bool writeFileAtomic(const std::string& target, const void* data, size_t size, std::string* err) {
    const std::string tmp = temporaryFor(target);
    auto fail = [&](int code) {
        if (err) *err = std::strerror(code);
        std::remove(tmp.c_str());
        return false;
    };
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return fail(errno);
    if (size > 0 && std::fwrite(data, 1, size, f) != size) {
        const int code = errno;
        std::fclose(f);
        return fail(code);
    }
    if (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0) {
        const int code = errno;
        std::fclose(f);
        return fail(code);
    }
    if (std::fclose(f) != 0) return fail(errno);
    if (std::rename(tmp.c_str(), target.c_str()) != 0) return fail(errno);
    // The file is complete under its name; a folder that cannot be synced
    // only risks the rename on a power cut, so it does not fail the write.
    syncFolderOf(target);
    return true;
}

bool sysWriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* err) {
    const bool ok = writeFileAtomic(sysResolveWritePath(path), data, size, err);
    traceFile("write", path, ok);
    return ok;
}

bool sysIsTemporaryName(const std::string& name) { return temporaryWriter(name) != 0; }

void sysRemoveStaleTemporaries(const std::string& folder) {
    const std::string dir = sysResolvePath(folder);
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
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}
