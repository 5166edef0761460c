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

#include "file_write.h"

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
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) return false;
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
    mode_t mode = 0666 & ~UserMask();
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

namespace {

// A header line with bytes no map text holds (NUL, line control, escape)
// comes from a binary file.
bool HasControlBytes(const std::string& line) {
    for (unsigned char c : line)
        if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
    return false;
}

std::string RowRange(int from, int to) {
    return from == to ? "row " + std::to_string(from) : "rows " + std::to_string(from) + " to " + std::to_string(to);
}

}  // namespace

ReadResult ReadMapFile(const std::string& path, MapDocument& doc) {
    ReadResult result;
    auto refuse = [&result](std::string why) {
        result.refused = true;
        result.message = std::move(why);
        return result;
    };
    // Opened without blocking and checked before anything is read: a FIFO
    // would wait for a writer for ever, a device never end.
    errno = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return refuse("The file could not be opened: " + SystemReason(errno) + ".");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxMapFileBytes) {
        const bool regular = S_ISREG(st.st_mode);
        ::close(fd);
        return refuse(path + (regular ? ": larger than " + std::to_string(kMaxMapFileBytes) + " bytes, not read"
                                      : ": not a regular file, not read"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(fd, "rb"), &std::fclose);
    if (!file) {
        const int code = errno;
        ::close(fd);
        return refuse("The file could not be opened: " + SystemReason(code) + ".");
    }
    LineReader reader(file.get());
    std::string line;

    // The whole header first: a file that stops being a map before its grid
    // is refused without touching the document.
    std::vector<std::string> header;
    while (header.size() < 8 && reader.next(line)) {
        if (HasControlBytes(line))
            return refuse("Line " + std::to_string(reader.number()) +
                          " holds control characters, which no map text has: the file is not a map.");
        header.push_back(line);
    }
    if (header.size() < 8) {
        if (std::ferror(file.get())) return refuse("The file could not be read: " + SystemReason(errno) + ".");
        if (reader.tooLong()) {
            result.stoppedAtLongLine = true;
            result.line = reader.number();
            return refuse("Reading stopped at line " + std::to_string(result.line) + ": it is longer than " +
                          std::to_string(kMaxMapLineLength) +
                          " characters, more than any map line can hold. The file is not a map.");
        }
        return refuse(header.empty() ? std::string("The file is empty.")
                                     : "The file ends after line " + std::to_string(header.size()) +
                                           ", inside the eight header lines every map begins with.");
    }
    {
        int16_t w = -1, h = -1;
        const std::string& size = header[0];
        const std::size_t blank = size.find(' ');
        bool any = false;
        if (blank == std::string::npos) {
            any = ParseInt16(size, h);
        } else {
            const bool first = ParseInt16(std::string_view(size).substr(0, blank), w);
            const bool second = ParseInt16(std::string_view(size).substr(blank + 1), h);
            any = first || second;
        }
        if (!any) return refuse("Line 1 gives neither a width nor a height: the file is not a map.");
    }

    // From here on the file is a map: work on a copy so the document changes
    // in one piece.
    MapDocument work = doc;
    ReadPair(header[0], work.mapWidth, work.mapHeight);
    {
        const int16_t w = work.mapWidth, h = work.mapHeight;
        // Sizes outside 1..100 are clamped so no loop can index past the grid.
        work.mapWidth = ClampSize(w);
        work.mapHeight = ClampSize(h);
        if (w != work.mapWidth || h != work.mapHeight)
            result.cuts.push_back("The size in the file, " + std::to_string(w) + " x " + std::to_string(h) +
                                  ", lies outside 1 to " + std::to_string(kMaxMapSize) + ": the map was read as " +
                                  std::to_string(work.mapWidth) + " x " + std::to_string(work.mapHeight) + ".");
    }
    ParseInt16(header[1], work.mapGravity, 1000.0);
    work.mapTitle = header[2];
    work.mapTileset = header[3];
    work.mapBackground = header[4];
    work.mapEnemyImage = header[5];
    ReadPair(header[6], work.mapMoveOffScreen, work.mapEnemyRotation);
    ReadPair(header[7], work.mapTimeLimit, work.mapDarkness);

    const int width = work.mapWidth, height = work.mapHeight;
    int rowsRead = 0, shortRows = 0, firstShort = -1, longRows = 0, firstLong = -1, badCells = 0;
    bool stoppedAtGridLine = false;
    for (int y = 0; y < height; ++y) {
        if (!reader.next(line)) break;
        if (line.size() > kMaxGridLine) {
            stoppedAtGridLine = true;
            break;
        }
        ++rowsRead;
        for (int x = 0; x <= 2 * width - 1; ++x) {
            // The row ends where half its length equals x. A row without its
            // trailing blank has an odd length and runs on to the end of the
            // loop; the positions past its end change nothing. Both deliberate.
            if (line.size() == static_cast<std::size_t>(2 * x)) break;
            const std::size_t pos = static_cast<std::size_t>(2 * x);
            if (pos >= line.size()) continue;
            const char c = line[pos];
            if (c < '0' || c > '9') {
                if (x < width) ++badCells;
                continue;
            }
            if (!InGrid(x, y)) continue;
            work.mapTiles[x][y] = static_cast<int16_t>(c - '0');
        }
        if ((line.size() + 1) / 2 < static_cast<std::size_t>(width) && ++shortRows == 1) firstShort = y;
        if (line.find_first_not_of(' ', static_cast<std::size_t>(2 * width)) != std::string::npos && ++longRows == 1)
            firstLong = y;
    }
    // Everything outside the loaded map is cleared, cells the row's extra
    // codes reached included: hidden cells come back only from this map.
    for (int x = 0; x < kGridCells; ++x)
        for (int y = 0; y < kGridCells; ++y)
            if (x >= width || y >= height) work.mapTiles[x][y] = 0;

    if (reader.tooLong()) {
        result.stoppedAtLongLine = true;
        result.line = reader.number();
        result.message = "Reading stopped at line " + std::to_string(result.line) + ": it is longer than " +
                         std::to_string(kMaxMapLineLength) +
                         " characters, more than any map line can hold. The file is probably not a map; "
                         "the lines before it were read.";
        result.cuts.push_back(result.message);
    } else if (stoppedAtGridLine) {
        result.cuts.push_back("Line " + std::to_string(reader.number()) + " is longer than " +
                              std::to_string(kMaxGridLine) +
                              " characters, more than a row of 100 cells: the grid was read up to the line "
                              "before it.");
    }
    if (rowsRead < height)
        result.cuts.push_back("The file holds " + std::to_string(rowsRead) + " of the map's " + std::to_string(height) +
                              " rows: " + RowRange(rowsRead, height - 1) + " keep the cells they held before.");
    if (shortRows > 0)
        result.cuts.push_back(std::to_string(shortRows) + (shortRows == 1 ? " row holds" : " rows hold") +
                              " fewer than " + std::to_string(width) + " cells (the first is row " +
                              std::to_string(firstShort) + "): the missing cells keep what they held before.");
    if (longRows > 0)
        result.cuts.push_back(std::to_string(longRows) + (longRows == 1 ? " row holds" : " rows hold") + " more than " +
                              std::to_string(width) + " cells (the first is row " + std::to_string(firstLong) +
                              "): the cells beyond the width were left out.");
    if (badCells > 0)
        result.cuts.push_back(std::to_string(badCells) + (badCells == 1 ? " cell holds" : " cells hold") +
                              " no code from 0 to 9 and " + (badCells == 1 ? "keeps" : "keep") +
                              " what it held before.");
    doc = std::move(work);
    return result;
}
