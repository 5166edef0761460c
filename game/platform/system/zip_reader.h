// Reading a ZIP archive held in memory: its central directory and the bytes
// of an entry, stored or deflated. Plain archives only: no zip64, no
// encryption, no spanning. Every size and offset is checked against the
// archive before it is used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipEntry {
    std::string name;  // as stored, '/' separated
    uint16_t method = 0;
    uint16_t flags = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t localOffset = 0;
    bool isDir = false;
    // Made on Unix with a file type other than a plain file or a folder
    // (a symbolic link, a device, a FIFO).
    bool isSpecial = false;
    bool isSymlink = false;
};

// The entries of the archive, in the central directory's order. False with a
// reason for anything that is not a plain, whole ZIP.
bool zipReadDirectory(const std::vector<uint8_t>& zip, std::vector<ZipEntry>& out,
                      std::string* err);
// An entry's bytes: the local header checked, stored data copied or deflated
// data inflated, never more than the entry's size, and the CRC compared.
bool zipExtract(const std::vector<uint8_t>& zip, const ZipEntry& entry, std::vector<uint8_t>& out,
                std::string* err);
