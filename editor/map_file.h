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
    // Set when reading stopped at a line longer than kMaxMapLineLength; the
    // fields read before it keep their new values, the rest their old ones.
    bool stoppedAtLongLine = false;
    int line = 0;         // 1-based number of that line
    std::string message;  // what to tell the user; empty when nothing stopped
    // Set when the path names no plain file (a FIFO, a device, a folder) or a
    // file larger than kMaxMapFileBytes: nothing was read, message says why.
    bool refused = false;
};

// Far above any map (100 x 100 cells make about 20 KB).
constexpr long long kMaxMapFileBytes = 16LL << 20;

// Fills the document from the file at `path`. Any step that fails leaves its
// fields as they were, and nothing is reset first. Reading only ever stops
// early at a line too long for any map (so an endless file such as /dev/zero
// ends the read instead of filling memory); the result says so.
ReadResult ReadMapFile(const std::string& path, MapDocument& doc = mapDoc);

// The reader's number rule: decimal, blanks around it allowed, an optional
// fraction and exponent, multiplied by `scale`, rounded to nearest with
// halves to even, and refused outside the signed 16-bit range.
bool ParseInt16(std::string_view text, int16_t& out, double scale = 1.0);
