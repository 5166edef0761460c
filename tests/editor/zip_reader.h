// A small ZIP reader for the tests: walks the central directory from the end
// record, reads each entry's local header and inflates its data, checking
// the sizes and CRC-32 both headers give. Written from the format alone so
// that the editor's writer is checked by something that is not itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace ziptest {

// Reads a ZIP held in a string and checks it strictly, filling one Entry per file. ReadZip scans
// backward for the end record and takes the entry count and directory place from it. It then walks
// the central directory, matches each entry against its local header, and inflates or copies the
// data. Each entry must pass a CRC-32 check over the decoded bytes. Any mismatch stops the read
// with a message naming the entry. Entry keeps the creator field and external attributes as
// written, so Unix modes can be checked.
struct Entry {
    std::string name;
    std::string bytes;
    int method = -1;
    uint32_t externalAttributes = 0;
    int madeBy = 0;
};

// Little-endian reads with no bounds check; callers must keep at and at + 1 (or at + 3 for Get32)
// inside z.
inline uint32_t Get16(const std::string& z, std::size_t at) {
    return uint32_t(uint8_t(z[at])) | uint32_t(uint8_t(z[at + 1])) << 8;
}
inline uint32_t Get32(const std::string& z, std::size_t at) { return Get16(z, at) | Get16(z, at + 2) << 16; }

// Raw deflate (negative window bits, no zlib header) in one Z_FINISH call into a buffer of exactly
// size bytes. It succeeds only if the stream ends, fills the buffer exactly and uses all input, so
// trailing or missing bytes fail.
inline bool Inflate(const std::string& in, std::size_t size, std::string& out) {
    z_stream s{};
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK) return false;
    out.assign(size, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    s.avail_in = uInt(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    const int rc = inflate(&s, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && s.total_out == size && s.avail_in == 0;
    inflateEnd(&s);
    return ok;
}

// The entries in central-directory order; false with `error` set when the
// file is not a well-formed plain ZIP.
inline bool ReadZip(const std::string& z, std::vector<Entry>& entries, std::string& error) {
    entries.clear();
    if (z.size() < 22) return error = "shorter than an end record", false;
    // The end record is 22 bytes plus a comment of up to 0xFFFF bytes, so the backward scan stops
    // that far from the end; a 100-byte file is first tried at offset 78.
    std::size_t end = z.size() - 22;
    while (Get32(z, end) != 0x06054b50) {
        if (end == 0 || z.size() - end > 22 + 0xFFFF) return error = "no end record", false;
        --end;
    }
    const uint32_t count = Get16(z, end + 10), cdSize = Get32(z, end + 12), cdAt = Get32(z, end + 16);
    if (Get16(z, end + 8) != count) return error = "entry counts differ", false;
    // Nothing may lie between the directory and the end record.
    if (std::size_t(cdAt) + cdSize != end) return error = "central directory does not end at the end record", false;
    std::size_t at = cdAt;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 46 > end || Get32(z, at) != 0x02014b50) return error = "bad central header", false;
        Entry e;
        e.madeBy = int(Get16(z, at + 4));
        const uint32_t flags = Get16(z, at + 8), method = Get16(z, at + 10), crc = Get32(z, at + 16),
                       csize = Get32(z, at + 20), usize = Get32(z, at + 24), nlen = Get16(z, at + 28),
                       xlen = Get16(z, at + 30), clen = Get16(z, at + 32), local = Get32(z, at + 42);
        e.externalAttributes = Get32(z, at + 38);
        e.method = int(method);
        if (at + 46 + nlen > end) return error = "name runs past the directory", false;
        e.name = z.substr(at + 46, nlen);
        // Advanced before the checks below, so at always points at the next central header.
        at += 46 + nlen + xlen + clen;
        // Bit 0 marks encryption and bit 3 a data descriptor; either is refused.
        if (flags & 0x9) return error = e.name + ": encrypted or with a data descriptor", false;
        if (std::size_t(local) + 30 > cdAt || Get32(z, local) != 0x04034b50)
            return error = e.name + ": bad local header", false;
        if (Get16(z, local + 8) != method || Get32(z, local + 14) != crc || Get32(z, local + 18) != csize ||
            Get32(z, local + 22) != usize)
            return error = e.name + ": local and central headers differ", false;
        const uint32_t lnlen = Get16(z, local + 26), lxlen = Get16(z, local + 28);
        if (z.compare(local + 30, lnlen, e.name) != 0) return error = e.name + ": local name differs", false;
        // The local name and extra lengths can differ from the central ones, so the data offset
        // uses the local lengths.
        const std::size_t data = local + 30 + lnlen + lxlen;
        if (data + csize > cdAt) return error = e.name + ": data runs past the directory", false;
        const std::string packed = z.substr(data, csize);
        if (method == 8) {
            if (!Inflate(packed, usize, e.bytes)) return error = e.name + ": does not inflate", false;
        } else if (method == 0) {
            if (csize != usize) return error = e.name + ": stored sizes differ", false;
            e.bytes = packed;
        } else {
            return error = e.name + ": unknown method", false;
        }
        const uint32_t actual =
            uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(e.bytes.data()), uInt(e.bytes.size())));
        if (actual != crc) return error = e.name + ": CRC-32 differs", false;
        entries.push_back(std::move(e));
    }
    // The entries walked must fill exactly the cdSize bytes the end record gave.
    if (at != end) return error = "directory size does not match its entries", false;
    return true;
}

}  // namespace ziptest
