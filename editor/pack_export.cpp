/*
 * Turns a PackRequest, which holds metadata plus levels that each name a map file, a target and an
 * optional bonus PNG, into a level pack, either a folder or a ZIP archive. Both writers first call
 * Prepare, which runs ValidatePack to read and check every map and picture, then CollectPackFiles
 * to build pack.ini and read the raw bytes under their pack names. WritePackFolder writes a
 * temporary folder beside the destination and renames or exchanges it into place; WritePackZip
 * builds the archive in memory with BuildPackZip and replaces the file through a temporary file
 * and a rename.
 */
#include "pack_export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "file_write.h"
#include "map_document.h"
#include "map_file.h"

namespace fs = std::filesystem;

namespace {

// IsPng compares exactly eight bytes; the literal's terminating NUL is not part of the check.
const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

std::string SystemReason(int err) { return std::strerror(err); }

// Strips blanks and tabs at both ends; an all-blank text gives an empty string, which CheckText
// counts as missing.
std::string Trimmed(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Well-formed UTF-8 without control characters: one line of text.
bool IsOneLine(const std::string& s) {
    // The lead byte decides how many continuation bytes follow: none below 0x80, one for 0xC2 to
    // 0xDF, two for 0xE0 to 0xEF, three for 0xF0 to 0xF4. Any other lead byte, a stray
    // continuation byte included, fails, and so does a tab.
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return false;
        std::size_t extra;
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        // Example: a two-byte lead at the last index gives i + 1 == size, so the text is refused
        // instead of read past its end.
        if (i + extra >= s.size()) return false;  // cut off inside a character
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// Checks one free text of the [pack] section.
void CheckText(const std::string& raw, const char* what, std::size_t minLength, std::size_t maxLength,
               std::vector<std::string>& problems) {
    // The one-line check runs on the raw text, the length checks on the trimmed text, so
    // surrounding blanks neither count toward maxLength nor satisfy minLength; sizes are counted
    // in bytes.
    const std::string s = Trimmed(raw);
    const std::string name = what;
    if (!IsOneLine(raw)) {
        problems.push_back("The " + name + " must be one line of plain text.");
        return;
    }
    // Only the title is checked with minLength 1; author and licence use 0 and may be empty. Each
    // text reports at most one problem.
    if (s.size() < minLength) {
        problems.push_back("The pack needs a " + name + ".");
        return;
    }
    if (s.size() > maxLength) {
        problems.push_back("The " + name + " is longer than " + std::to_string(maxLength) + " characters.");
        return;
    }
    // pack.ini takes ; and # as the start of a comment, so a value holding
    // one could be cut short where it is read.
    if (s.find_first_of(";#") != std::string::npos)
        problems.push_back("The " + name + " may not hold ; or # (pack.ini reads them as the start of a comment).");
}

// Reads a whole plain file of at most `limit` bytes. False with `error` set
// otherwise.
bool ReadSmallFile(const std::string& path, long long limit, std::string& bytes, std::string& error) {
    // O_NONBLOCK keeps open from waiting on a FIFO; fstat then refuses anything that is not a
    // regular file before a byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = SystemReason(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a plain file";
        return false;
    }
    if (st.st_size > limit) {
        ::close(fd);
        // The limit is shown in whole megabytes: a limit of 16 << 20 reads as "16 MB".
        error = "larger than " + std::to_string(limit >> 20) + " MB";
        return false;
    }
    // Reads exactly the size fstat reported: EINTR is retried, an end of file before that many
    // bytes is an error, and bytes appended after fstat are not read.
    bytes.assign(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? SystemReason(errno) : std::string("the file shrank while it was read");
            ::close(fd);
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
}

bool IsPng(const std::string& bytes) { return bytes.compare(0, 8, kPngSignature, 8) == 0; }

// Writes a new file and flushes it to the disk; 0 or the error number.
int WriteNewFile(const std::string& path, const std::string& bytes, mode_t mode) {
    // O_EXCL refuses a name that already exists instead of writing into it; fchmod then sets the
    // exact mode, which open's mode argument would have had reduced by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return errno;
    int err = 0;
    if (!WriteAll(fd, bytes)) err = errno;
    if (!err && ::fchmod(fd, mode) != 0) err = errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    return err;
}

// The rename of an entry in `folder` reaches the disk.
void SyncFolder(const std::string& folder) {
    // Errors are ignored here: the writes before it have already succeeded, and this only asks for
    // the folder's entries to reach the disk.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Example: "a/b.zip" gives "a", "/b.zip" gives "/", "b.zip" gives ".", so the result is never
// empty.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

// Little-endian, as ZIP stores its numbers: Put16(out, 0x1234) appends 0x34 then 0x12, and Put32
// writes its low half first.
void Put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, unsigned long v) {
    Put16(out, static_cast<unsigned>(v & 0xFFFF));
    Put16(out, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

// Raw deflate (no zlib header), as the ZIP format stores it.
bool Deflate(const std::string& in, std::string& out) {
    z_stream z{};
    // A negative window size makes zlib write a raw stream with no header or checksum.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // deflateBound gives the most output this input can need, so a single deflate call with
    // Z_FINISH has room to end the stream; any return other than Z_STREAM_END is a failure.
    out.assign(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

// Packs local time into the two ZIP words, seconds in two-second steps: 14:37:59 becomes (14 <<
// 11) | (37 << 5) | 29.
void DosStamp(std::time_t t, uint16_t& dosTime, uint16_t& dosDate) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // Earlier times get time 0 and the date word (1 << 5) | 1, month 1 and day 1 of the format's
    // first year.
    if (tm.tm_year < 80) {  // the format starts in 1980
        dosTime = 0;
        dosDate = (1 << 5) | 1;
        return;
    }
    dosTime = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    dosDate = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

PackWriteResult Failure(const std::string& path, const std::string& message) {
    PackWriteResult r;
    r.status = PackWriteResult::Failed;
    r.path = path;
    r.message = message;
    return r;
}

// The files of a valid request, or the failure that stops the export.
bool Prepare(const PackRequest& request, const std::string& path, std::vector<PackFile>& files,
             PackWriteResult& failure) {
    // Only the first problem becomes the failure message; ValidatePack itself returns the whole
    // list.
    const std::vector<std::string> problems = ValidatePack(request);
    if (!problems.empty()) {
        failure = Failure(path, problems.front());
        return false;
    }
    std::string error;
    files = CollectPackFiles(request, error);
    // pack.ini is always the first entry, so an empty list can only mean a file could not be read,
    // and error then says which.
    if (files.empty()) {
        failure = Failure(path, error);
        return false;
    }
    return true;
}

}  // namespace

// Lowercase ASCII letters, digits, _ and - only, so an id holds no '/' or '.' and always names a
// single folder inside the parent WritePackFolder is given.
bool IsPackId(const std::string& id) {
    if (id.empty() || id.size() > kMaxPackIdLength) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

// Lowercases the trimmed title, keeps letters, digits and -, and turns each run of other bytes
// into one _, dropping leading ones. Example: "My Level Pack!" gives "my_level_pack"; a title of
// symbols only gives "".
std::string PackIdFromTitle(const std::string& title) {
    std::string id;
    for (char c : Trimmed(title)) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (keep)
            id.push_back(c);
        else if (!id.empty() && id.back() != '_')
            id.push_back('_');
    }
    while (!id.empty() && id.back() == '_') id.pop_back();
    // Cutting to kMaxPackIdLength can leave a _ at the end again, hence the second strip.
    if (id.size() > kMaxPackIdLength) id.resize(kMaxPackIdLength);
    while (!id.empty() && id.back() == '_') id.pop_back();
    return id;
}

std::string PackLevelName(int number) { return "level_" + std::to_string(number) + ".map"; }
std::string PackBonusName(int number) { return "bonus_" + std::to_string(number) + ".png"; }

// Gathers every problem instead of stopping at the first, one sentence each; an empty list means
// the request can be written.
std::vector<std::string> ValidatePack(const PackRequest& request) {
    std::vector<std::string> problems;
    const PackMetadata& m = request.meta;
    if (m.id.empty())
        problems.push_back("The pack needs an id.");
    else if (m.id.size() > kMaxPackIdLength)
        problems.push_back("The id is longer than " + std::to_string(kMaxPackIdLength) + " characters.");
    else if (!IsPackId(m.id))
        problems.push_back("The id may only hold a-z, 0-9, _ and - (it names the pack's folder).");
    if (m.version < 1) problems.push_back("The version must be a whole number of at least 1.");
    CheckText(m.title, "title", 1, kMaxPackTitleLength, problems);
    CheckText(m.author, "author", 0, kMaxPackTextLength, problems);
    CheckText(m.licence, "licence", 0, kMaxPackTextLength, problems);
    if (request.levels.empty()) problems.push_back("The pack has no levels.");

    // The scratch document lives on the heap, keeping its 101 x 101 grid off the stack, and the
    // editor's mapDoc is never read into.
    auto doc = std::make_unique<MapDocument>();
    for (std::size_t i = 0; i < request.levels.size(); ++i) {
        const PackLevel& level = request.levels[i];
        const std::string label = "Level " + std::to_string(i + 1) + ": ";
        *doc = MapDocument{};
        const ReadResult read = ReadMapFile(level.mapPath, *doc);
        // Only a refused map or one cut at an over-long line is a problem; clamped sizes, short
        // rows and the other cuts ReadMapFile reports are accepted.
        if (read.refused || read.stoppedAtLongLine)
            problems.push_back(label + BaseName(level.mapPath) + " cannot be used. " + read.message);
        // A target of 0 passes and produces no [targets] entry; only negative targets are refused.
        if (level.target < 0) problems.push_back(label + "the target time must be a number of passes above 0.");
        if (!level.bonusPath.empty()) {
            std::string bytes, error;
            // The picture is read whole only to check its signature; CollectPackFiles reads it
            // again for the pack.
            if (!ReadSmallFile(level.bonusPath, kMaxBonusBytes, bytes, error))
                problems.push_back(label + "the bonus picture " + BaseName(level.bonusPath) +
                                   " cannot be read: " + error + ".");
            else if (!IsPng(bytes))
                problems.push_back(label + "the bonus picture " + BaseName(level.bonusPath) + " is not a PNG picture.");
        }
    }
    return problems;
}

// Example for two levels, level 2 with target 90 and level 1 with a bonus picture: [levels] lists
// 1 = level_1.map and 2 = level_2.map, [targets] holds 2 = 90, [bonus] holds 1 = bonus_1.png.
std::string PackIniText(const PackRequest& request) {
    const PackMetadata& m = request.meta;
    std::string s = "; A Tuk Lander level pack, written by the map editor.\n";
    s += "[pack]\n";
    s += "id = " + m.id + "\n";
    s += "version = " + std::to_string(m.version) + "\n";
    s += "title = " + Trimmed(m.title) + "\n";
    // An empty author or licence still gets its key, written as "author =" with nothing after it.
    const auto optional = [&s](const char* key, const std::string& value) {
        const std::string v = Trimmed(value);
        s += std::string(key) + (v.empty() ? " =\n" : " = " + v + "\n");
    };
    optional("author", m.author);
    optional("licence", m.licence);
    s += "[levels]\n";
    for (std::size_t i = 0; i < request.levels.size(); ++i)
        s += std::to_string(i + 1) + " = " + PackLevelName(int(i + 1)) + "\n";
    // The two optional sections appear only when a level has an entry: a
    // pack with no [bonus] gets the game's own bonus pictures.
    std::string targets, bonus;
    for (std::size_t i = 0; i < request.levels.size(); ++i) {
        const PackLevel& level = request.levels[i];
        if (level.target > 0) targets += std::to_string(i + 1) + " = " + std::to_string(level.target) + "\n";
        if (!level.bonusPath.empty()) bonus += std::to_string(i + 1) + " = " + PackBonusName(int(i + 1)) + "\n";
    }
    if (!targets.empty()) s += "[targets]\n" + targets;
    if (!bonus.empty()) s += "[bonus]\n" + bonus;
    return s;
}

// File names come from PackLevelName and PackBonusName, the calls PackIniText uses, so each name
// pack.ini lists has a file. Maps are copied byte for byte, not saved again from a parsed
// document.
std::vector<PackFile> CollectPackFiles(const PackRequest& request, std::string& error) {
    std::vector<PackFile> files;
    files.push_back({"pack.ini", PackIniText(request)});
    for (std::size_t i = 0; i < request.levels.size(); ++i) {
        const PackLevel& level = request.levels[i];
        const int n = int(i + 1);
        PackFile map{PackLevelName(n), {}};
        std::string why;
        if (!ReadSmallFile(level.mapPath, kMaxMapFileBytes, map.bytes, why)) {
            error = "Level " + std::to_string(n) + ": " + level.mapPath + " cannot be read: " + why + ".";
            return {};
        }
        files.push_back(std::move(map));
        if (!level.bonusPath.empty()) {
            PackFile png{PackBonusName(n), {}};
            if (!ReadSmallFile(level.bonusPath, kMaxBonusBytes, png.bytes, why)) {
                error = "Level " + std::to_string(n) + ": " + level.bonusPath + " cannot be read: " + why + ".";
                return {};
            }
            files.push_back(std::move(png));
        }
    }
    return files;
}

// Lays out each file as a local header, its name and its data, then the central directory, then
// the end record. Every name starts with top, so the archive unpacks into one folder named by the
// pack id.
std::string BuildPackZip(const std::vector<PackFile>& files, const std::string& top, uint16_t dosTime, uint16_t dosDate,
                         std::string& error) {
    // A plain ZIP counts entries in 16 bits and offsets and sizes in 32.
    if (files.size() > 0xFFFF) {
        error = "The pack has too many files for a zip.";
        return {};
    }
    std::string out, central;
    for (const PackFile& f : files) {
        const std::string name = top + "/" + f.name;
        std::string packed;
        if (!Deflate(f.bytes, packed)) {
            error = "The file " + f.name + " could not be compressed.";
            return {};
        }
        // The next local header takes 30 fixed bytes plus name plus data; the check, written as
        // subtractions from the limit, keeps its end within a 32-bit offset.
        if (out.size() > 0xFFFFFFFFull - packed.size() - name.size() - 30 || f.bytes.size() > 0xFFFFFFFFull) {
            error = "The pack is too large for a zip.";
            return {};
        }
        // CRC-32 of the uncompressed bytes, which both headers carry; crc32(0L, Z_NULL, 0) gives
        // zlib's starting value.
        const unsigned long crc =
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(f.bytes.data()), uInt(f.bytes.size()));
        const unsigned long offset = static_cast<unsigned long>(out.size());
        Put32(out, 0x04034b50);
        Put16(out, 20);  // version needed: deflate
        Put16(out, 0);   // flags
        Put16(out, 8);   // deflate
        Put16(out, dosTime);
        Put16(out, dosDate);
        Put32(out, crc);
        Put32(out, static_cast<unsigned long>(packed.size()));
        Put32(out, static_cast<unsigned long>(f.bytes.size()));
        Put16(out, static_cast<unsigned>(name.size()));
        Put16(out, 0);  // no extra field
        out += name;
        out += packed;

        Put32(central, 0x02014b50);
        Put16(central, (3 << 8) | 20);  // made on Unix, so the mode below counts
        Put16(central, 20);
        Put16(central, 0);
        Put16(central, 8);
        Put16(central, dosTime);
        Put16(central, dosDate);
        Put32(central, crc);
        Put32(central, static_cast<unsigned long>(packed.size()));
        Put32(central, static_cast<unsigned long>(f.bytes.size()));
        Put16(central, static_cast<unsigned>(name.size()));
        Put16(central, 0);                // extra
        Put16(central, 0);                // comment
        Put16(central, 0);                // disk
        Put16(central, 0);                // internal attributes
        Put32(central, 0100644ul << 16);  // a plain file, rw-r--r--
        Put32(central, offset);
        central += name;
    }
    // The 22-byte end record stores the central directory's offset and size in 32 bits as well.
    if (out.size() + central.size() > 0xFFFFFFFFull - 22) {
        error = "The pack is too large for a zip.";
        return {};
    }
    const unsigned long centralAt = static_cast<unsigned long>(out.size());
    out += central;
    Put32(out, 0x06054b50);
    Put16(out, 0);  // this disk
    Put16(out, 0);  // the central directory's disk
    Put16(out, static_cast<unsigned>(files.size()));
    Put16(out, static_cast<unsigned>(files.size()));
    Put32(out, static_cast<unsigned long>(central.size()));
    Put32(out, centralAt);
    Put16(out, 0);  // no comment
    // A finished archive holds at least the 22-byte end record, so callers take an empty string as
    // failure.
    return out;
}

PackWriteResult WritePackFolder(const PackRequest& request, const std::string& parent, bool replace) {
    const std::string dest = (parent.empty() ? std::string(".") : parent) + "/" + request.meta.id;
    std::vector<PackFile> files;
    PackWriteResult failure;
    if (!Prepare(request, dest, files, failure)) return failure;

    // What is there already decides before anything is written.
    struct stat st;
    bool exists = false;
    // lstat does not follow links, so a symbolic link at the destination counts as something other
    // than a pack.
    if (::lstat(dest.c_str(), &st) == 0) {
        exists = true;
        // Only a folder already holding pack.ini may be replaced, so a folder of the same name
        // without one is never overwritten.
        const bool isPack = S_ISDIR(st.st_mode) && ::access((dest + "/pack.ini").c_str(), F_OK) == 0;
        if (!isPack) return Failure(dest, dest + " already exists and is not a level pack: it is left as it is.");
        // Without replace nothing is written, and the status is Exists rather than Failed.
        if (!replace) {
            PackWriteResult r;
            r.status = PackWriteResult::Exists;
            r.path = dest;
            r.message = "A pack folder " + dest + " already exists.";
            return r;
        }
    }

    // The temporary folder sits in the destination's parent, so the final rename stays within one
    // file system; its name starts with a dot.
    std::string temp = (parent.empty() ? std::string(".") : parent) + "/." + request.meta.id + ".export-XXXXXX";
    if (!::mkdtemp(temp.data())) return Failure(dest, "The pack folder could not be made: " + SystemReason(errno));
    // mkdtemp makes the folder private; the pack gets the modes of any new
    // folder and file.
    const mode_t mask = UserMask();
    const mode_t fileMode = 0666 & ~mask;
    int err = ::chmod(temp.c_str(), 0777 & ~mask) != 0 ? errno : 0;
    for (const PackFile& f : files) {
        if (err) break;
        err = WriteNewFile(temp + "/" + f.name, f.bytes, fileMode);
    }
    // The temporary folder's entries are flushed before the folder is renamed into place.
    if (!err) SyncFolder(temp);
    if (!err) {
        // Three ways into place: a plain rename when nothing was there, an atomic exchange with
        // the old pack, or, when the exchange fails, moving the old pack aside first.
        if (!exists) {
            if (::rename(temp.c_str(), dest.c_str()) != 0) err = errno;
        } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, dest.c_str(), RENAME_EXCHANGE) == 0) {
            // The old pack now sits at the temporary name.
        } else {
            // No atomic exchange here: move the old pack aside, put the new
            // one in place, and put the old one back if that fails.
            std::string aside = temp + "-old";
            if (::rename(dest.c_str(), aside.c_str()) != 0) {
                err = errno;
            } else if (::rename(temp.c_str(), dest.c_str()) != 0) {
                err = errno;
                ::rename(aside.c_str(), dest.c_str());
            } else {
                RemoveTree(aside);
            }
        }
    }
    // Runs on every path: after an exchange it deletes the old pack now at temp, after a
    // successful rename temp is gone already, and after a failure it deletes the partial new pack.
    RemoveTree(temp);
    if (err) return Failure(dest, "The pack could not be written in " + dest + ": " + SystemReason(err));
    SyncFolder(FolderOf(dest));
    PackWriteResult r;
    r.status = PackWriteResult::Written;
    r.path = dest;
    return r;
}

PackWriteResult WritePackZip(const PackRequest& request, const std::string& zipPath) {
    std::vector<PackFile> files;
    PackWriteResult failure;
    if (!Prepare(request, zipPath, files, failure)) return failure;
    uint16_t dosTime = 0, dosDate = 0;
    DosStamp(std::time(nullptr), dosTime, dosDate);
    std::string error;
    const std::string zip = BuildPackZip(files, request.meta.id, dosTime, dosDate, error);
    if (zip.empty()) return Failure(zipPath, error);

    struct stat st;
    mode_t mode = 0666 & ~UserMask();
    // An existing regular file keeps its permission bits, anything else at the path is refused,
    // and a new file gets 0666 less the umask.
    if (::stat(zipPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return Failure(zipPath, zipPath + " is not a plain file: it is left as it is.");
        mode = st.st_mode & 07777;
    }
    // mkstemp creates the temporary file beside the zip, so the rename replaces an old zip in one
    // step and an error leaves it as it was.
    std::string temp = zipPath + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return Failure(zipPath, "The zip could not be written: " + SystemReason(errno));
    int err = 0;
    if (!WriteAll(fd, zip)) err = errno;
    if (!err && ::fchmod(fd, mode) != 0) err = errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), zipPath.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temp.c_str());
        return Failure(zipPath, "The zip could not be written: " + SystemReason(err));
    }
    SyncFolder(FolderOf(zipPath));
    PackWriteResult r;
    r.status = PackWriteResult::Written;
    r.path = zipPath;
    return r;
}
