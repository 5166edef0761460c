// Map file text: what Save writes, what the source view shows, the tolerant
// reader behind Load, and the atomic write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "map_document.h"

// Thousandths as the file's gravity number: "0.0100", "-0.0200", "0.0000".
std::string FormatGravity(int thousandths);

// The eight header lines without their line ends. With `strip`, leading and
// trailing blanks are removed (as Save does); without, they stay (source view).
std::vector<std::string> HeaderLines(const MapDocument& doc, bool strip);

// The grid rows of the shown map, each code followed by a blank, every row
// ended by CR LF.
std::string GridText(const MapDocument& doc);

// The exact bytes Save writes.
std::string BuildSaveText(const MapDocument& doc = mapDoc);
// The source view's text: the header unstripped, then the grid.
std::string BuildSourceText(const MapDocument& doc = mapDoc);
// "Estimated filesize: N bytes".
std::string EstimateText(std::size_t characters);

struct SaveResult {
    bool ok = false;
    std::string path;    // the path that was asked for
    std::string reason;  // the system's reason when !ok
};

// Writes the document to `path` through a temporary file in the same folder
// and a rename, so an existing file is either replaced whole or left intact.
// The document is never modified.
SaveResult SaveMapFile(const std::string& path, const MapDocument& doc = mapDoc);

// No line of a map can be longer than this: a grid row of 100 cells is 200
// characters and the game keeps names of at most 199.
inline constexpr std::size_t kMaxMapLineLength = 1024;

struct ReadResult {
    // The file was refused: it could not be opened, or it stops being a map
    // before its grid is read (it ends inside the eight header lines, a
    // header line holds control characters or is longer than any map line,
    // or line 1 gives neither a width nor a height). The document is then
    // exactly as it was, and `message` says why.
    bool refused = false;
    // Set when reading stopped at a line longer than kMaxMapLineLength.
    bool stoppedAtLongLine = false;
    int line = 0;         // 1-based number of that line
    std::string message;  // what to tell the user; empty when nothing stopped
    // What of the file did not make it into the document as it stands
    // (a clamped size, rows the file lacks, cells beyond the width), one
    // sentence each. Empty for a file Save wrote.
    std::vector<std::string> cuts;
};

// Far above any map (100 x 100 cells make about 20 KB).
constexpr long long kMaxMapFileBytes = 16LL << 20;

// Fills the document from the file at `path`. A file that is not a map, and a
// path that names no plain file (a FIFO, a device, a folder) or one larger
// than kMaxMapFileBytes, is refused and leaves the document untouched.
// Otherwise fields whose text does not parse keep their values, grid cells
// the file does not supply inside the loaded width and height keep theirs,
// and every cell outside the loaded width and height is cleared, so a later
// enlargement shows empty cells and never a previously opened map's. Reading
// only ever stops early at a line too long for any map; the result says so.
ReadResult ReadMapFile(const std::string& path, MapDocument& doc = mapDoc);

// The reader's number rule: decimal, blanks around it allowed, an optional
// fraction and exponent, multiplied by `scale`, rounded to nearest with
// halves to even, and refused outside the signed 16-bit range.
bool ParseInt16(std::string_view text, int16_t& out, double scale = 1.0);
