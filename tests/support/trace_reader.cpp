/*
 * Reads the game's trace records and looks up top-level fields without building a tree. rawValue
 * walks a record key by key, stepping over each value with skipString and skipValue, and returns
 * the raw text of the matching value. The public readers turn that text into a decoded string, an
 * integer or a double. The throwing readers go through requireValue and fail. Splitting keeps one
 * line per record, and the pass and event filters use the same lookups.
 */
#include "trace_reader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace support {

namespace {

// Quotes at most 200 characters of the record, plus "..." when it is longer.
[[noreturn]] void fail(std::string_view what, std::string_view record) {
    constexpr size_t kShown = 200;
    std::string shown(record.substr(0, kShown));
    if (record.size() > kShown) shown += "...";
    throw std::runtime_error(std::string(what) + " in trace record " + shown);
}

size_t skipSpace(std::string_view s, size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    return i;
}

// From the opening quote at `i` to just past the closing one.
size_t skipString(std::string_view s, size_t i, std::string_view record) {
    // A backslash skips the character after it, so an escaped quote never ends the string; in
    // "a\"b" only the quote after b closes it.
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return i + 1;
    }
    // The text ran out before a closing quote.
    fail("unterminated string", record);
}

// Past one value starting at `i`: a string, a bracketed array or object, or
// a bare token (number, true, false, null).
size_t skipValue(std::string_view s, size_t i, std::string_view record) {
    if (i >= s.size()) fail("missing value", record);
    if (s[i] == '"') return skipString(s, i, record);
    if (s[i] == '[' || s[i] == '{') {
        // Brackets of either kind are counted without being matched, and strings are skipped whole
        // so brackets inside them do not count; [1,[2]] goes to depth 1, 2, 1, 0 and returns just
        // past the last ].
        int depth = 0;
        while (i < s.size()) {
            const char c = s[i];
            if (c == '"') {
                i = skipString(s, i, record);
                continue;
            }
            if (c == '[' || c == '{') ++depth;
            if (c == ']' || c == '}') --depth;
            ++i;
            if (depth == 0) return i;
        }
        fail("unterminated array", record);
    }
    const size_t start = i;
    while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ' ') ++i;
    if (i == start) fail("missing value", record);
    return i;
}

// Two bytes up to 0x7FF and three above; e.g. 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The text of a quoted string with its escapes decoded. The game writes
// every byte outside printable ASCII as \u00XX, so those decode back to the
// single byte it stood for.
std::string decodeString(std::string_view quoted, std::string_view record) {
    std::string out;
    // Runs between the opening and closing quotes; an escape at the last inner position reads the
    // closing quote as its character.
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        const char e = quoted[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            unsigned cp = 0;
            const auto hex = quoted.substr(i + 1, 4);
            const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), cp, 16);
            if (ec != std::errc() || end != hex.data() + 4) fail("bad \\u escape", record);
            if (cp < 0x100)
                out += char(cp);
            else
                appendUtf8(out, cp);
            i += 4;
            break;
        }
        default: out += e;  // \" \\ \/
        }
    }
    return out;
}

// The raw text of the value of a top-level key, if the record has it.
std::optional<std::string_view> rawValue(std::string_view record, std::string_view key) {
    size_t i = skipSpace(record, 0);
    // Leading whitespace is allowed, but the record must be an object; {} has no fields.
    if (i >= record.size() || record[i] != '{') fail("not a JSON object", record);
    i = skipSpace(record, i + 1);
    if (i < record.size() && record[i] == '}') return std::nullopt;
    while (true) {
        if (i >= record.size() || record[i] != '"') fail("missing key", record);
        const size_t keyEnd = skipString(record, i, record);
        const std::string_view quotedKey = record.substr(i, keyEnd - i);
        i = skipSpace(record, keyEnd);
        if (i >= record.size() || record[i] != ':') fail("missing ':'", record);
        i = skipSpace(record, i + 1);
        const size_t valueEnd = skipValue(record, i, record);
        const std::string_view value = record.substr(i, valueEnd - i);
        const bool plainKey = quotedKey.find('\\') == std::string_view::npos;
        if (plainKey ? quotedKey.substr(1, quotedKey.size() - 2) == key
                     : decodeString(quotedKey, record) == key)
            return value;
        // After each value only ',' or '}' may follow; anything else throws, while reaching '}'
        // means the key is absent.
        i = skipSpace(record, valueEnd);
        if (i < record.size() && record[i] == ',') {
            i = skipSpace(record, i + 1);
            continue;
        }
        if (i < record.size() && record[i] == '}') return std::nullopt;
        fail("missing ',' or '}'", record);
    }
}

std::string_view requireValue(std::string_view record, std::string_view key) {
    const auto raw = rawValue(record, key);
    // The exception names the missing key.
    if (!raw) fail("no field \"" + std::string(key) + "\"", record);
    return *raw;
}

}  // namespace

std::vector<std::string> readTraceFile(const std::filesystem::path& p) {
    std::vector<std::string> records;
    std::ifstream in(p, std::ios::binary);
    // getline drops each '\n', but a '\r' before it stays in the record.
    for (std::string line; std::getline(in, line);) records.push_back(line);
    return records;
}

std::vector<std::string> splitTrace(std::string_view text) {
    std::vector<std::string> records;
    while (!text.empty()) {
        // A trailing newline adds no empty record; "a\n\nb" gives three records, the middle one
        // empty.
        const size_t end = text.find('\n');
        records.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return records;
}

bool hasField(std::string_view record, std::string_view key) {
    return rawValue(record, key).has_value();
}

std::string jsonField(std::string_view record, std::string_view key) {
    const auto raw = rawValue(record, key);
    if (!raw) return "";
    // skipValue never returns empty text, so front() always has a character.
    if (raw->front() == '"') return decodeString(*raw, record);
    return std::string(*raw);
}

std::optional<long long> findInt(std::string_view record, std::string_view key) {
    const auto raw = rawValue(record, key);
    if (!raw) return std::nullopt;
    long long v = 0;
    // The whole text must be an integer, so 12.5 or 1e3 gives nullopt.
    const auto [end, ec] = std::from_chars(raw->data(), raw->data() + raw->size(), v);
    if (ec != std::errc() || end != raw->data() + raw->size()) return std::nullopt;
    return v;
}

int intField(std::string_view record, std::string_view key) {
    const std::string_view raw = requireValue(record, key);
    int v = 0;
    // A value outside int's range makes from_chars fail and throws, as does any leftover text.
    const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
    if (ec != std::errc() || end != raw.data() + raw.size())
        fail("field \"" + std::string(key) + "\" is no integer", record);
    return v;
}

double numberField(std::string_view record, std::string_view key) {
    const std::string raw(requireValue(record, key));
    // null is handled before strtod, which would reject it.
    if (raw == "null") return NAN;
    char* end = nullptr;
    const double v = std::strtod(raw.c_str(), &end);
    // Leftover text after the number throws, and so does a quoted value; true leaves end at the
    // start.
    if (raw.empty() || end != raw.c_str() + raw.size() || raw.front() == '"')
        fail("field \"" + std::string(key) + "\" is no number", record);
    return v;
}

bool isPassRecord(std::string_view record) {
    // Pass records are recognised by having "pass" and lacking "event".
    return !hasField(record, "event") && hasField(record, "pass");
}

std::vector<std::string> passRecords(const std::vector<std::string>& records) {
    std::vector<std::string> out;
    for (const auto& r : records)
        if (isPassRecord(r)) out.push_back(r);
    return out;
}

std::vector<std::string> eventsOf(const std::vector<std::string>& records, std::string_view kind) {
    std::vector<std::string> out;
    for (const auto& r : records)
        if (rawValue(r, "event") && jsonField(r, "event") == kind) out.push_back(r);
    return out;
}

}  // namespace support
