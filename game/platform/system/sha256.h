// SHA-256 (FIPS 180-4): the fingerprint of a map file that time-trial
// records are keyed by.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Sha256 {
public:
    Sha256();
    void update(const void* data, size_t size);
    // The digest; the object must not be updated afterwards.
    std::array<uint8_t, 32> finish();

private:
    void block(const uint8_t* p);
    uint32_t h_[8];
    uint8_t buf_[64];
    size_t used_ = 0;
    uint64_t total_ = 0;
};

// The digest of `size` bytes as 64 lower-case hex digits.
std::string sha256Hex(const void* data, size_t size);
inline std::string sha256Hex(const std::vector<uint8_t>& bytes) {
    return sha256Hex(bytes.data(), bytes.size());
}
inline std::string sha256Hex(const std::string& text) {
    return sha256Hex(text.data(), text.size());
}
