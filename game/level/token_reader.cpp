/*
 * Splits a byte buffer into tokens separated by the blanks scanf skips, and reads each token as an
 * int, a float or a word. next() skips blanks and moves pos_ past one token. readInt, readFloat
 * and readWord each take exactly one token: End when none is left, Bad when it does not parse. A
 * bad token is consumed all the same, so the next read starts after it.
 */
#include "level/token_reader.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
// The characters the C library's scanf treats as white space.
bool isBlank(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

bool TokenReader::atEnd() {
    while (pos_ < bytes_.size() && isBlank(bytes_[pos_])) ++pos_;
    return pos_ >= bytes_.size();
}

bool TokenReader::next(std::string& token) {
    if (atEnd()) return false;
    const size_t start = pos_;
    while (pos_ < bytes_.size() && !isBlank(bytes_[pos_])) ++pos_;
    token.assign(reinterpret_cast<const char*>(bytes_.data()) + start, pos_ - start);
    return true;
}

bool TokenReader::parseInt(const std::string& token, int& value) {
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    if (i >= token.size() || token[i] < '0' || token[i] > '9') return false;
    long long v = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        // Digits stop adding once v passes INT_MAX + 1, so a long run of digits cannot overflow
        // long long. The clamps below then saturate the result: "-2147483648" gives INT_MIN and
        // "99999999999" gives INT_MAX. Anything after the digits is ignored, so "12ab" reads as
        // 12.
        if (v <= (long long)INT_MAX + 1) v = v * 10 + (token[i] - '0');
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    value = (int)v;
    return true;
}

bool TokenReader::parseFloat(const std::string& token, float& value) {
    const char* begin = token.c_str();
    char* end = nullptr;
    const float v = std::strtof(begin, &end);
    // strtof may read only a leading number, so "1.5x" gives 1.5. A token with no number at all
    // fails, and so does one whose result is infinite or NaN.
    if (end == begin || !std::isfinite(v)) return false;
    value = v;
    return true;
}

TokenReader::Result TokenReader::readInt(int& value) {
    std::string token;
    if (!next(token)) return End;
    return parseInt(token, value) ? Ok : Bad;
}

TokenReader::Result TokenReader::readFloat(float& value) {
    std::string token;
    if (!next(token)) return End;
    return parseFloat(token, value) ? Ok : Bad;
}

TokenReader::Result TokenReader::readWord(std::string& value, size_t maxLen, bool* clipped) {
    std::string token;
    if (clipped) *clipped = false;
    if (!next(token)) return End;
    // A longer word is cut to maxLen and still counts as Ok; only *clipped tells the caller that
    // it was cut.
    if (token.size() > maxLen) {
        token.resize(maxLen);
        if (clipped) *clipped = true;
    }
    value = token;
    return Ok;
}
