#include "map_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kLineEnd = "\r\n";
// Grid lines longer than this end the reading of the grid.
constexpr std::size_t kMaxGridLine = 200;

std::string StripBlanks(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string Pair(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }

// Reads lines without their line ends (LF, or CR LF), never holding more
// than one line of at most kMaxMapLineLength characters.
class LineReader {
public:
    explicit LineReader(std::FILE* f) : f_(f) {}

    // False at the end of the file, or at a line too long for any map (then
    // tooLong() is set and nothing more is read).
    bool next(std::string& line) {
        line.clear();
        if (tooLong_) return false;
        int c;
        bool any = false;
        while ((c = std::fgetc(f_)) != EOF) {
            any = true;
            if (c == '\n') break;
            // One more than the limit, so that a CR of a line of exactly the
            // limit still fits.
            if (line.size() > kMaxMapLineLength) {
                tooLong_ = true;
                ++number_;
                return false;
            }
            line.push_back(static_cast<char>(c));
        }
        if (!any) return false;
        ++number_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxMapLineLength) {
            tooLong_ = true;
            return false;
        }
        return true;
    }
    bool tooLong() const { return tooLong_; }
    int number() const { return number_; }

private:
    std::FILE* f_;
    bool tooLong_ = false;
    int number_ = 0;
};

// Splits a header line at its first blank into two numbers. Without a blank
// the whole line goes to the second number and the first keeps its value.
void ReadPair(const std::string& line, int16_t& first, int16_t& second) {
    std::size_t blank = line.find(' ');
    if (blank == std::string::npos) {
        ParseInt16(line, second);
        return;
    }
    ParseInt16(std::string_view(line).substr(0, blank), first);
    ParseInt16(std::string_view(line).substr(blank + 1), second);
}

int16_t ClampSize(int16_t v) {
    if (v < kMinLoadedMapSize) return kMinLoadedMapSize;
    if (v > kMaxMapSize) return kMaxMapSize;
    return v;
}

std::string SystemReason(int err) { return std::strerror(err); }

mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool ParseInt16(std::string_view text, int16_t& out, double scale) {
    std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos) return false;
    std::size_t e = text.find_last_not_of(" \t");
    text = text.substr(b, e - b + 1);

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only plain decimal numbers: no second sign, no "inf" or "nan".
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return false;
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    if (negative) value = -value;
    value *= scale;
    if (!std::isfinite(value)) return false;
    // nearbyint rounds to nearest with halves to even in the default mode.
    double rounded = std::nearbyint(value);
    if (rounded < -32768.0 || rounded > 32767.0) return false;
    out = static_cast<int16_t>(rounded);
    return true;
}

std::string FormatGravity(int thousandths) {
    // Integer arithmetic keeps the text exact and independent of the locale.
    const bool negative = thousandths < 0;
    const long a = std::labs(static_cast<long>(thousandths));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%ld.%03ld0", negative ? "-" : "", a / 1000, a % 1000);
    return buf;
}

std::vector<std::string> HeaderLines(const MapDocument& doc, bool strip) {
    std::vector<std::string> lines = {
        Pair(doc.mapWidth, doc.mapHeight),
        FormatGravity(doc.mapGravity),
        doc.mapTitle,
        doc.mapTileset,
        doc.mapBackground,
        doc.mapEnemyImage,
        Pair(doc.mapMoveOffScreen, doc.mapEnemyRotation),
        Pair(doc.mapTimeLimit, doc.mapDarkness),
    };
    if (strip)
        for (auto& l : lines) l = StripBlanks(l);
    return lines;
}

std::string GridText(const MapDocument& doc) {
    std::string text;
    const int w = std::min<int>(doc.mapWidth, kGridCells);
    const int h = std::min<int>(doc.mapHeight, kGridCells);
    text.reserve(static_cast<std::size_t>(std::max(h, 0)) * (static_cast<std::size_t>(std::max(w, 0)) * 2 + 2));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            text += std::to_string(doc.mapTiles[x][y]);
            text += ' ';
        }
        text += kLineEnd;
    }
    return text;
}

std::string BuildSaveText(const MapDocument& doc) {
    std::string text;
    for (const auto& line : HeaderLines(doc, true)) {
        text += line;
        text += kLineEnd;
    }
    return text + GridText(doc);
}

std::string BuildSourceText(const MapDocument& doc) {
    std::string text;
    for (const auto& line : HeaderLines(doc, false)) {
        text += line;
        text += kLineEnd;
    }
    return text + GridText(doc);
}

std::string EstimateText(std::size_t characters) {
    return "Estimated filesize: " + std::to_string(characters) + " bytes";
}

SaveResult SaveMapFile(const std::string& path, const MapDocument& doc) {
    SaveResult result;
    result.path = path;
    const std::string text = BuildSaveText(doc);

    // Replace the file a symbolic link points to rather than the link itself.
    std::string target = path;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    mode_t mode = NewFileMode();
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            result.reason = SystemReason(EISDIR);
            return result;
        }
        mode = st.st_mode & 07777;  // an overwritten map keeps its permissions
    }

    std::string temp = target + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        result.reason = SystemReason(errno);
        return result;
    }
    int err = 0;
    if (!WriteAll(fd, text)) err = errno;
    if (!err && ::fchmod(fd, mode) != 0) err = errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temp.c_str());
        result.reason = SystemReason(err);
        return result;
    }
    result.ok = true;
    return result;
}

ReadResult ReadMapFile(const std::string& path, MapDocument& doc) {
    ReadResult result;
    // Opened without blocking and checked before anything is read: a FIFO
    // would wait for a writer for ever, a device never end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return result;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxMapFileBytes) {
        const bool regular = S_ISREG(st.st_mode);
        ::close(fd);
        result.refused = true;
        result.message = path + (regular ? ": larger than " + std::to_string(kMaxMapFileBytes) + " bytes, not read"
                                         : ": not a regular file, not read");
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(fd, "rb"), &std::fclose);
    if (!file) {
        ::close(fd);
        return result;
    }
    LineReader reader(file.get());
    std::string line;

    // A file that ends inside its header simply leaves the remaining fields as
    // they are, like any other step that finds nothing to read.
    if (reader.next(line)) {
        ReadPair(line, doc.mapWidth, doc.mapHeight);
        // Sizes outside 1..100 are clamped so no loop can index past the grid.
        doc.mapWidth = ClampSize(doc.mapWidth);
        doc.mapHeight = ClampSize(doc.mapHeight);
    }
    if (reader.next(line)) ParseInt16(line, doc.mapGravity, 1000.0);
    for (std::string* name : {&doc.mapTitle, &doc.mapTileset, &doc.mapBackground, &doc.mapEnemyImage})
        if (reader.next(line)) *name = line;
    if (reader.next(line)) ReadPair(line, doc.mapMoveOffScreen, doc.mapEnemyRotation);
    if (reader.next(line)) ReadPair(line, doc.mapTimeLimit, doc.mapDarkness);

    for (int y = 0; y < doc.mapHeight; ++y) {
        if (!reader.next(line)) break;
        if (line.size() > kMaxGridLine) break;
        for (int x = 0; x <= 2 * doc.mapWidth - 1; ++x) {
            // The row ends where half its length equals x. A row without its
            // trailing blank has an odd length and runs on to the end of the
            // loop; the positions past its end change nothing. A row longer
            // than the width fills hidden cells beyond it. Both deliberate.
            if (line.size() == static_cast<std::size_t>(2 * x)) break;
            const std::size_t pos = static_cast<std::size_t>(2 * x);
            if (pos >= line.size()) continue;
            const char c = line[pos];
            if (c < '0' || c > '9') continue;
            if (!InGrid(x, y)) continue;
            doc.mapTiles[x][y] = static_cast<int16_t>(c - '0');
        }
    }
    if (reader.tooLong()) {
        result.stoppedAtLongLine = true;
        result.line = reader.number();
        result.message = "Reading stopped at line " + std::to_string(result.line) + ": it is longer than " +
                         std::to_string(kMaxMapLineLength) +
                         " characters, more than any map line can hold. The file is probably not a map; "
                         "the lines before it were read.";
    }
    return result;
}
