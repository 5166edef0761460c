// The first blank-delimited word of a small text file (the pilot name file).
#include "shell/first_word.h"

#include <vector>

#include "platform/kit.h"

bool readFirstWord(const std::string& path, std::string& out, size_t maxLen) {
    std::vector<uint8_t> bytes;
    if (!sysReadFile(path, bytes, FileKind::Name)) return false;
    auto blank = [](uint8_t c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    size_t i = 0;
    while (i < bytes.size() && blank(bytes[i])) ++i;
    out.clear();
    // A longer word is cut at maxLen; the rest of it is dropped.
    for (; i < bytes.size() && !blank(bytes[i]); ++i)
        if (out.size() < maxLen) out.push_back((char)bytes[i]);
    return true;
}
