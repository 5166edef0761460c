/*
 * Greedy word wrap: each pass cuts the remaining text at its last space within maxChars, or at
 * maxChars itself, and starts the rest with indent.
 */
#include "platform/desktop/text_wrap.h"

std::vector<std::string> wrapText(const std::string& text, size_t maxChars,
                                  const std::string& indent) {
    std::vector<std::string> out;
    std::string rest = text;
    while (rest.size() > maxChars) {
        size_t cut = rest.rfind(' ', maxChars);
        if (cut == std::string::npos || cut == 0) cut = maxChars;
        out.push_back(rest.substr(0, cut));
        rest = indent + rest.substr(cut + (rest[cut] == ' ' ? 1 : 0));
    }
    out.push_back(rest);
    return out;
}
