// Whitespace-separated tokens over a file's bytes, converted the way the
// text formats of map files and saved games expect ("%d", "%f", "%s").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TokenReader {
public:
    enum Result {
        Ok,   // the token converted; the variable was written
        Bad,  // a token was there but did not convert; the variable is unchanged
        End,  // no token left; the variable is unchanged
    };

    explicit TokenReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // The next token, or false at the end of the data.
    bool next(std::string& token);
    bool atEnd();

    // An optional sign and decimal digits at the start of the token; the rest
    // of the token is dropped. Values beyond the int range saturate.
    Result readInt(int& value);
    // A decimal floating-point number at the start of the token. Infinities and
    // NaN are refused so they never reach the game's arithmetic.
    Result readFloat(float& value);
    // The whole token, clipped to maxLen characters (clipped says so).
    Result readWord(std::string& value, size_t maxLen, bool* clipped = nullptr);

    // Parsing helpers, shared with the readers above.
    static bool parseInt(const std::string& token, int& value);
    static bool parseFloat(const std::string& token, float& value);

private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};
