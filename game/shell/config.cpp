// The key=value configuration store. Its trace on standard output is part of
// how the game reports start-up, so the lines keep their exact wording.
#include "shell/config.h"

#include <climits>
#include <cstdio>
#include <vector>

#include "platform/kit.h"

namespace {

// Only space, tab and line feed are skipped in front of a line; any other character, a carriage
// return included, starts the line.
bool isLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void warn(const std::string& path, int lineNo, const char* what) {
    std::fprintf(stderr, "confLoad: %s:%d: %s\n", path.c_str(), lineNo, what);
}

}  // namespace

std::unique_ptr<ConfDb> confLoad(const std::string& path) {
    std::printf("Loading started\n");
    std::vector<uint8_t> bytes;
    if (!sysReadFile(path, bytes, FileKind::Config)) {
        std::printf("Failed to open file \n");
        return nullptr;
    }
    std::printf("File Opened = [%s]\n", path.c_str());
    std::printf("File Size = [%ibytes]\n", (int)bytes.size());

    auto db = std::make_unique<ConfDb>();
    db->sourcePath = path;

    const std::string text(bytes.begin(), bytes.end());
    size_t pos = 0;
    int lineNo = 1;  // for warnings
    while (pos < text.size()) {
        // One line, without its line feed; blank characters in front of it
        // (line feeds included) are skipped first, so blank lines vanish.
        while (pos < text.size() && isLeadingBlank(text[pos])) {
            // The line feed that ended the previous line is counted here, since each line stops
            // just short of it.
            if (text[pos] == '\n') ++lineNo;
            ++pos;
        }
        if (pos >= text.size()) break;
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end;

        // The line is cut before the comment and key=value checks, so a long line is still parsed
        // from its first 1999 characters.
        if (line.size() > (size_t)CONF_MAX_LINE) {
            warn(path, lineNo, "line too long, truncated");
            line.resize(CONF_MAX_LINE);
        }
        // line is never empty here, because the skip above stopped on a non-blank character, so
        // line[0] exists.
        if (line[0] == '#') continue;

        const size_t eq = line.find('=');
        // Nothing is trimmed: "speed = 3" stores the key "speed " and the value " 3". A line
        // starting with '=' has an empty key and is refused.
        if (eq == std::string::npos || eq == 0) {
            warn(path, lineNo, "not a key=value line, skipped");
            continue;
        }
        // This is checked only after the line proved to be key=value, so comments and malformed
        // lines beyond the limit are not reported as surplus entries.
        if (db->entryCount == CONF_MAX_ENTRIES) {
            warn(path, lineNo, "too many entries, ignored");
            continue;
        }
        std::string key = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        if (key.size() > (size_t)CONF_MAX_TEXT) {
            warn(path, lineNo, "key too long, truncated");
            key.resize(CONF_MAX_TEXT);
        }
        if (value.size() > (size_t)CONF_MAX_TEXT) {
            warn(path, lineNo, "value too long, truncated");
            value.resize(CONF_MAX_TEXT);
        }
        // A repeated key is stored again, and confGetInt returns the first one stored.
        const int n = db->entryCount++;
        db->keys[n] = key;
        db->values[n] = value;
        std::printf("Conf %i)[%s]=[%s]\n", n + 1, key.c_str(), value.c_str());
    }
    std::printf("DB made with %i configs\n", db->entryCount);
    std::fflush(stdout);
    return db;
}

namespace {
// atoi's rules (leading white space, a sign, digits) without its undefined
// overflow: out-of-range values saturate.
int toInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    // Digits stop being added once v passes INT_MAX + 1, so v stays well inside long long:
    // "99999999999" stops at 9999999999 and saturates to INT_MAX.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (v <= (long long)INT_MAX + 1) v = v * 10 + (s[i] - '0');
    // "-2147483649" gives v = 2147483649, which is below INT_MIN once negated, so INT_MIN is
    // returned; "12abc" gives 12 and an empty string gives 0.
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}
}  // namespace

int confGetInt(const std::string& key, const ConfDb* db) {
    // A missing store and a missing key both give 0, the same as a stored "0".
    if (!db) return 0;
    for (int i = 0; i < db->entryCount; ++i)
        if (db->keys[i] == key) return toInt(db->values[i]);
    return 0;
}
