// A small ZIP writer for the tests: stored or deflated entries, optional Unix
// file modes, and ways to lie about an entry (its size, its checksum) so a
// reader's checks can be shown to work. The test zips are made as the tests
// run; none is checked in.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace packzip {

struct File {
    std::string name;
    std::string data;
    bool deflate = true;
    uint32_t unixMode = 0;  // e.g. 0120777 for a link; 0 writes a DOS entry
    int sizeLie = 0;        // added to the size the headers give
    bool badCrc = false;
};

inline void put16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

inline std::string rawDeflate(const std::string& in) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string make(const std::vector<File>& files) {
    std::string zip, central;
    for (const File& f : files) {
        const std::string body = f.deflate ? rawDeflate(f.data) : f.data;
        uint32_t crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(f.data.data()), uInt(f.data.size())));
        if (f.badCrc) crc ^= 1;
        const uint32_t size = uint32_t(int(f.data.size()) + f.sizeLie);
        const uint32_t csize = uint32_t(body.size()) + uint32_t(f.deflate ? 0 : f.sizeLie);
        const uint32_t offset = uint32_t(zip.size());
        const uint16_t method = f.deflate ? 8 : 0;
        put32(zip, 0x04034b50);
        put16(zip, 20);
        put16(zip, 0);
        put16(zip, method);
        put32(zip, 0);  // time and date
        put32(zip, crc);
        put32(zip, csize);
        put32(zip, size);
        put16(zip, uint16_t(f.name.size()));
        put16(zip, 0);
        zip += f.name;
        zip += body;
        put32(central, 0x02014b50);
        put16(central, f.unixMode ? (3u << 8) | 20 : 20);
        put16(central, 20);
        put16(central, 0);
        put16(central, method);
        put32(central, 0);
        put32(central, crc);
        put32(central, csize);
        put32(central, size);
        put16(central, uint16_t(f.name.size()));
        put32(central, 0);  // extra and comment lengths
        put32(central, 0);  // disk, internal attributes
        put32(central, f.unixMode << 16);
        put32(central, offset);
        central += f.name;
    }
    const uint32_t cdOffset = uint32_t(zip.size());
    zip += central;
    put32(zip, 0x06054b50);
    put32(zip, 0);
    put16(zip, uint16_t(files.size()));
    put16(zip, uint16_t(files.size()));
    put32(zip, uint32_t(central.size()));
    put32(zip, cdOffset);
    put16(zip, 0);
    return zip;
}

}  // namespace packzip
