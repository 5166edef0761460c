// Opening files safely: reads that refuse anything but a plain file of a
// sane size without ever blocking, and outputs that replace a plain file
// atomically but write straight into a device or a pipe.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/file_streams.h"
#include "platform/system/system.h"

namespace {
constexpr size_t kMiB = size_t(1) << 20;

// Linux gives up on a chain of links after 40 too.
constexpr int kMaxLinkHops = 40;

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Temporaries are ".NAME.tmpPID" beside the file they become: hidden from
// listings, renamed within one file system, and the PID tells a stale one
// (its writer is gone) from one being written right now.
std::string temporaryFor(const std::string& target) {
    const size_t slash = target.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, base) + "." + target.substr(base) + ".tmp" + std::to_string(::getpid());
}

// After a rename the folder holds the new name only once its own entry is on
// disk too.
bool syncFolderOf(const std::string& path) {
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool writeAll(int fd, const void* data, size_t size, int& code) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR && !sysQuitRequested) continue;
            code = errno;
            return false;
        }
        if (n == 0) {
            code = ENOSPC;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}
}  // namespace

size_t sysFileLimit(FileKind kind) {
    // Far above any real file of each kind: a limit only stops a file that
    // is not what it claims to be (a link to a disk image, a runaway
    // generator) from taking all memory.
    switch (kind) {
    case FileKind::Map: return 16 * kMiB;
    case FileKind::Save: return 16 * kMiB;
    case FileKind::Settings: return 1 * kMiB;
    case FileKind::Config: return 1 * kMiB;
    case FileKind::Name: return 64 * 1024;
    case FileKind::InputScript: return 1024 * kMiB;
    case FileKind::Picture: return 64 * kMiB;
    case FileKind::Sound: return 256 * kMiB;
    case FileKind::Mp3: return 512 * kMiB;
    case FileKind::PackIni: return 64 * 1024;
    case FileKind::Zip: return 256 * kMiB;
    case FileKind::Record: return 64 * kMiB;
    }
    return 16 * kMiB;
}

int openRegularForReading(const std::string& path, size_t limit, std::string* err, uint64_t* size) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer for ever. It is cleared again once the file is known to be a
    // plain one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (err) *err = std::strerror(errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        if (err) *err = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        if (err) *err = S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
        ::close(fd);
        return -1;
    }
    if (st.st_size < 0 || uint64_t(st.st_size) > limit) {
        if (err) *err = "larger than " + std::to_string(limit) + " bytes";
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (size) *size = uint64_t(st.st_size);
    return fd;
}

bool readFileLimited(const std::string& path, size_t limit, std::vector<uint8_t>& out,
                     std::string* err) {
    out.clear();
    uint64_t size = 0;
    const int fd = openRegularForReading(path, limit, err, &size);
    if (fd < 0) return false;
    // One byte more than the file claims, so the same read meets the end; a
    // file that grows meanwhile is read only up to the limit.
    out.resize(size_t(size) + 1);
    size_t used = 0;
    bool ok = true;
    for (;;) {
        if (used == out.size()) {
            if (used > limit) {
                if (err) *err = "larger than " + std::to_string(limit) + " bytes";
                ok = false;
                break;
            }
            out.resize(std::min(limit + 1, used + 65536));
        }
        const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n < 0) {
            if (errno == EINTR && !sysQuitRequested) continue;
            if (err) *err = std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        used += size_t(n);
    }
    ::close(fd);
    if (!ok) {
        out.clear();
        return false;
    }
    out.resize(used);
    return true;
}

// ---------------------------------------------------------------------------

// The path a link (or a chain of them) finally names; the path itself when it
// is no link.
static std::string followLinks(const std::string& path) {
    std::string p = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n <= 0 || size_t(n) >= buf.size()) return p;
        const std::string target(buf.data(), size_t(n));
        p = target[0] == '/' ? target : folderOf(p) + "/" + target;
    }
    return p;
}

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::open(const std::string& path, std::string* err) {
    abandon();
    path_ = path;
    failed_ = false;
    struct stat st;
    // stat follows links, the kernel's own /proc/self/fd ones included.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            if (err) *err = "is a folder";
            return false;
        }
        // A device or a pipe is written as it is, never replaced. Opening a
        // FIFO waits for its reader, as any writer does; a signal ends the
        // wait.
        streaming_ = true;
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            if (err) *err = std::strerror(errno);
            return false;
        }
        return true;
    }
    // A plain file, or nothing yet: a link leads to the file that is
    // replaced, so a settings.ini kept elsewhere by a dotfile manager stays
    // where it is.
    streaming_ = false;
    target_ = followLinks(path);
    temporary_ = temporaryFor(target_);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) {
        if (err) *err = std::strerror(errno);
        temporary_.clear();
        return false;
    }
    return true;
}

bool OutputFile::write(const void* data, size_t size) {
    if (fd_ < 0 || failed_) return false;
    int code = 0;
    if (!writeAll(fd_, data, size, code)) {
        failed_ = true;
        error_ = code;
        return false;
    }
    return true;
}

bool OutputFile::writeAt(uint64_t offset, const void* data, size_t size) {
    if (fd_ < 0 || failed_ || streaming_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, p, size, off_t(offset));
        if (n <= 0) {
            if (n < 0 && errno == EINTR && !sysQuitRequested) continue;
            failed_ = true;
            error_ = n < 0 ? errno : ENOSPC;
            return false;
        }
        p += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

bool OutputFile::commit(std::string* err) {
    if (fd_ < 0) {
        if (err) *err = failed_ ? std::strerror(error_) : "not open";
        return false;
    }
    int code = failed_ ? error_ : 0;
    if (!code && !streaming_ && ::fsync(fd_) != 0) code = errno;
    if (::close(fd_) != 0 && !code && errno != EINTR) code = errno;
    fd_ = -1;
    if (!code && !streaming_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) code = errno;
    if (code) {
        if (!streaming_) ::unlink(temporary_.c_str());
        temporary_.clear();
        if (err) *err = std::strerror(code);
        return false;
    }
    // The file is complete under its name; a folder that cannot be synced
    // only risks the rename on a power cut, so it does not fail the write.
    if (!streaming_) syncFolderOf(target_);
    temporary_.clear();
    return true;
}

void OutputFile::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool writeFileAtomic(const std::string& target, const void* data, size_t size, std::string* err) {
    OutputFile out;
    if (!out.open(target, err)) return false;
    out.write(data, size);
    return out.commit(err);
}

bool isTemporaryFor(const std::string& name, long* pid) {
    if (name.size() < 6 || name[0] != '.') return false;
    const size_t tmp = name.rfind(".tmp");
    if (tmp == std::string::npos || tmp < 2 || tmp + 4 == name.size()) return false;
    long n = 0;
    for (size_t i = tmp + 4; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || n > 99999999) return false;
        n = n * 10 + (name[i] - '0');
    }
    if (n == 0) return false;
    if (pid) *pid = n;
    return true;
}
