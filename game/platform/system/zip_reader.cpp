// ZIP reading with zlib's raw inflate.
#include "platform/system/zip_reader.h"

#include <zlib.h>

#include <cstring>

namespace {

// Signatures of the end record, a central directory header and a local header, compared as
// little-endian words read by u32; the three sizes are the fixed parts of those records, before
// any name, extra field or comment.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr uint16_t kEncrypted = 0x0001;
// When the high byte of the central header's "made by" field is this host, the high 16 bits of the
// external attributes hold a Unix file mode, whose type bits kTypeMask selects.
constexpr uint16_t kUnixHost = 3;
constexpr uint32_t kTypeMask = 0170000, kTypeFile = 0100000, kTypeDir = 0040000,
                   kTypeLink = 0120000;

// No bounds check here: every caller first makes sure at+2 or at+4 bytes lie inside the vector.
uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
           (uint32_t(b[at + 3]) << 24);
}

// Sets the reason when err is not null and returns false, so each error path is one statement.
bool fail(std::string* err, const std::string& why) {
    if (err) *err = why;
    return false;
}

}  // namespace

bool zipReadDirectory(const std::vector<uint8_t>& zip, std::vector<ZipEntry>& out,
                      std::string* err) {
    out.clear();
    if (zip.size() < kEndSize) return fail(err, "not a zip file (too short)");
    // The end record is the last thing in the file, followed by a comment of
    // at most 65535 bytes.
    size_t end = std::string::npos;
    // The record can start no earlier than its own size plus 65535 comment bytes from the end; a
    // 70000-byte file gives 70000-22-65535 = 4443, and a 100-byte file gives 0.
    const size_t lowest = zip.size() > kEndSize + 65535 ? zip.size() - kEndSize - 65535 : 0;
    // Scans backwards from the last place a whole record fits, down to lowest inclusive, and the
    // post-decrement lets at reach 0 without wrapping. A signature counts only when its comment
    // length ends exactly at the file's end, so stray signature bytes inside a comment are passed
    // over.
    for (size_t at = zip.size() - kEndSize + 1; at-- > lowest;) {
        if (u32(zip, at) == kEndSignature && at + kEndSize + u16(zip, at + 20) == zip.size()) {
            end = at;
            break;
        }
    }
    if (end == std::string::npos) return fail(err, "not a zip file (no end record)");
    const uint16_t disk = u16(zip, end + 4), cdDisk = u16(zip, end + 6);
    const uint16_t entriesHere = u16(zip, end + 8), entries = u16(zip, end + 10);
    const uint32_t cdSize = u32(zip, end + 12), cdOffset = u32(zip, end + 16);
    if (disk != 0 || cdDisk != 0 || entriesHere != entries)
        return fail(err, "a zip spread over several files is not supported");
    if (entries == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF)
        return fail(err, "zip64 archives are not supported");
    // The sum is done in 64 bits so that an offset near 4 GiB plus the size cannot wrap, and the
    // directory must end before the end record begins.
    if (uint64_t(cdOffset) + cdSize > end)
        return fail(err, "the zip's central directory lies outside the file");
    size_t at = cdOffset;
    for (uint16_t i = 0; i < entries; ++i) {
        // Each header is bounded by end rather than zip.size(), so no entry can run into the end
        // record.
        if (at + kCentralSize > end || u32(zip, at) != kCentralSignature)
            return fail(err, "the zip's central directory is damaged");
        ZipEntry e;
        const uint16_t madeBy = u16(zip, at + 4);
        e.flags = u16(zip, at + 8);
        e.method = u16(zip, at + 10);
        e.crc = u32(zip, at + 16);
        e.compressedSize = u32(zip, at + 20);
        e.size = u32(zip, at + 24);
        const uint16_t nameLen = u16(zip, at + 28), extraLen = u16(zip, at + 30),
                       commentLen = u16(zip, at + 32);
        const uint32_t external = u32(zip, at + 38);
        e.localOffset = u32(zip, at + 42);
        const size_t next = at + kCentralSize + nameLen + extraLen + commentLen;
        if (next > end) return fail(err, "the zip's central directory is damaged");
        e.name.assign(reinterpret_cast<const char*>(zip.data() + at + kCentralSize), nameLen);
        if (e.compressedSize == 0xFFFFFFFF || e.size == 0xFFFFFFFF || e.localOffset == 0xFFFFFFFF)
            return fail(err, "zip64 entries are not supported");
        // A name ending in '/' is a folder whatever its attributes say. For archives made on other
        // hosts, isSymlink and isSpecial stay false.
        e.isDir = !e.name.empty() && e.name.back() == '/';
        if ((madeBy >> 8) == kUnixHost) {
            const uint32_t type = (external >> 16) & kTypeMask;
            e.isSymlink = type == kTypeLink;
            e.isSpecial = type != 0 && type != kTypeFile && type != kTypeDir;
        }
        out.push_back(std::move(e));
        at = next;
    }
    return true;
}

bool zipExtract(const std::vector<uint8_t>& zip, const ZipEntry& entry, std::vector<uint8_t>& out,
                std::string* err) {
    out.clear();
    const std::string& n = entry.name;
    const size_t at = entry.localOffset;
    // The local offset comes from the central directory, so it is checked here against the whole
    // archive before the header is read.
    if (at + kLocalSize > zip.size() || u32(zip, at) != kLocalSignature)
        return fail(err, n + ": its local header is damaged");
    if (entry.flags & kEncrypted) return fail(err, n + " is encrypted");
    // The data follows the local header's own name and extra lengths, which need not equal the
    // central copies.
    const size_t data = at + kLocalSize + u16(zip, at + 26) + u16(zip, at + 28);
    // Written as a subtraction so that data plus compressedSize cannot overflow.
    if (data > zip.size() || zip.size() - data < entry.compressedSize)
        return fail(err, n + ": its data lies outside the file");
    const uint8_t* src = zip.data() + data;
    if (entry.method == 0) {
        if (entry.compressedSize != entry.size)
            return fail(err, n + ": a stored entry's sizes differ");
        out.assign(src, src + entry.size);
    } else if (entry.method == 8) {
        // Output is sized to the declared size up front; inflate writes only into the room
        // avail_out gives it.
        out.resize(entry.size);
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return fail(err, "zlib cannot start");
        z.next_in = const_cast<Bytef*>(src);
        z.avail_in = entry.compressedSize;
        // One byte of room beyond the size: data that would fill it is more
        // than the entry claims, and is refused rather than written.
        uint8_t spare = 0;
        // An empty entry points at spare with avail_out 0, so the first call can write nothing.
        z.next_out = out.empty() ? &spare : out.data();
        z.avail_out = uInt(out.size());
        int rc = inflate(&z, Z_FINISH);
        // If the output is full but the stream has not ended, one more call gets a single spare
        // byte. A stream that ends exactly at size returns Z_STREAM_END without writing it; any
        // byte written makes total_out exceed size, and the check below refuses the entry.
        if (rc != Z_STREAM_END && z.avail_out == 0) {
            z.next_out = &spare;
            z.avail_out = 1;
            rc = inflate(&z, Z_FINISH);
        }
        // total_out is read before inflateEnd releases the stream.
        const uLong produced = z.total_out;
        inflateEnd(&z);
        if (rc != Z_STREAM_END || produced != entry.size)
            return fail(err, n + ": its deflated data does not give the size it claims");
    } else {
        return fail(err, n + ": compression method " + std::to_string(entry.method) +
                             " is not supported (only stored and deflated)");
    }
    // CRC-32 of the bytes produced, started from zlib's initial value; stored and inflated entries
    // are checked alike.
    const uLong crc = crc32(crc32(0, nullptr, 0), out.data(), uInt(out.size()));
    if (crc != entry.crc) return fail(err, n + ": its checksum does not match");
    return true;
}
