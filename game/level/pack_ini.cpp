// Reading pack.ini: "key = value" lines in [sections], ';' or '#' comments.
#include "level/pack_ini.h"

#include <cctype>
#include <cstdint>
#include <set>

namespace {

constexpr size_t kMaxIdLength = 40;
constexpr size_t kMaxTitleLength = 60;
constexpr size_t kMaxTextLength = 200;  // author, licence
constexpr size_t kMaxFileNameLength = 200;
// This bounds both version and [targets] values, since both are read through wholeNumber.
constexpr long long kMaxWholeNumber = 1000000000;

// '\r' is stripped only at the end, so a file with CRLF line ends reads like one with LF line
// ends.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A whole number from 1 to kMaxWholeNumber written in plain digits, or -1.
long long wholeNumber(std::string_view s) {
    // At most ten digits keeps v far inside long long before the range check. "0" and "000" give 0
    // and so -1; that is why finish() can take a version of 0 to mean no version was given.
    if (s.empty() || s.size() > 10) return -1;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= kMaxWholeNumber ? v : -1;
}

// Only ASCII control bytes and DEL count. Bytes from 0x80 up pass, so UTF-8 titles and names are
// accepted.
bool hasControl(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// A value ends at a ';' that follows a blank, as in most INI files, so
// "id = x  ; note" reads "x". A '#' starts a comment only at the start of a
// line: titles such as "Caves #2" keep theirs.
std::string_view stripInlineComment(std::string_view v) {
    // The scan starts at 1 because a ';' needs a blank before it. "a;b" is kept whole, while "a
    // ;b" gives "a ", which the caller trims.
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] == ';' && (v[i - 1] == ' ' || v[i - 1] == '\t')) return v.substr(0, i);
    return v;
}

// Holds the pack as it is built, plus the sets that catch duplicate keys. line is advanced by
// parsePackIni before each dispatch, so fail() reports the current line. Each key method returns
// false once it has called fail().
struct Parser {
    PackIni pack;
    int line = 0;
    std::set<std::string> seenPackKeys;
    std::set<int> seenLevels, seenTargets, seenBonus;
    std::map<int, std::string> levelsByNumber;
    bool sawLevels = false;

    bool fail(const std::string& why) {
        // Only the first fault is kept; later calls leave the message as it is.
        if (pack.error.empty()) pack.error = "pack.ini line " + std::to_string(line) + ": " + why;
        return false;
    }

    bool packKey(const std::string& key, std::string_view value) {
        // Unknown keys return before the duplicate check, so an unknown key given twice is no
        // fault.
        if (key != "id" && key != "version" && key != "title" && key != "author" &&
            key != "licence")
            return true;  // unknown: a later version's
        if (!seenPackKeys.insert(key).second) return fail(key + " is given twice");
        if (key == "id") {
            if (!isValidPackId(value)) return fail("id must be 1 to 40 of a-z, 0-9, '_' and '-'");
            pack.id = value;
        } else if (key == "version") {
            const long long v = wholeNumber(value);
            if (v < 0) return fail("version must be a whole number from 1");
            pack.version = int(v);
        } else if (key == "title") {
            if (value.empty() || value.size() > kMaxTitleLength || hasControl(value))
                return fail("title must be 1 to 60 characters on one line");
            pack.title = value;
        } else {
            if (value.size() > kMaxTextLength || hasControl(value))
                return fail(key + " must be at most 200 characters on one line");
            (key == "author" ? pack.author : pack.licence) = value;
        }
        return true;
    }

    // "N = ..." in [levels], [targets] and [bonus]: the level number.
    int levelNumber(const std::string& key, const char* section) {
        const long long n = wholeNumber(key);
        // "0", "-3", "1000" and "01x" are all refused here.
        if (n < 0 || n > kMaxPackLevels) {
            fail(std::string("[") + section + "] keys must be level numbers from 1 to " +
                 std::to_string(kMaxPackLevels) + ", not '" + key + "'");
            return -1;
        }
        return int(n);
    }

    bool levelKey(const std::string& key, std::string_view value) {
        const int n = levelNumber(key, "levels");
        if (n < 0) return false;
        if (!seenLevels.insert(n).second) return fail("level " + key + " is given twice");
        if (!isPlainPackFileName(value))
            return fail("level " + key + " must name a file in the pack's folder");
        // Kept in a map because [levels] may list numbers in any order; finish() turns it into the
        // ordered vector.
        levelsByNumber[n] = value;
        return true;
    }

    bool targetKey(const std::string& key, std::string_view value) {
        const int n = levelNumber(key, "targets");
        if (n < 0) return false;
        if (!seenTargets.insert(n).second) return fail("target " + key + " is given twice");
        const long long v = wholeNumber(value);
        if (v < 0) return fail("target " + key + " must be a whole number of passes above 0");
        pack.targets[n] = int(v);
        return true;
    }

    bool bonusKey(const std::string& key, std::string_view value) {
        const int n = levelNumber(key, "bonus");
        if (n < 0) return false;
        if (!seenBonus.insert(n).second) return fail("bonus " + key + " is given twice");
        // The size above 4 requires a name before the extension, so ".png" alone is refused. Only
        // all-lower or all-upper ".png" is accepted, not ".Png".
        const bool png = value.size() > 4 && (value.substr(value.size() - 4) == ".png" ||
                                              value.substr(value.size() - 4) == ".PNG");
        if (!isPlainPackFileName(value) || !png)
            return fail("bonus " + key + " must name a .png file in the pack's folder");
        pack.bonus[n] = value;
        return true;
    }

    // After the last line: what is missing, gaps, references past the end.
    void finish() {
        // A fault found on a line stays the reason; the checks below never overwrite it.
        if (!pack.error.empty()) return;
        auto missing = [this](const char* what) {
            pack.error = std::string("pack.ini has no ") + what;
        };
        if (pack.id.empty()) return missing("id");
        if (pack.version == 0) return missing("version");
        if (pack.title.empty()) return missing("title");
        // A [levels] section with no keys counts as missing.
        if (!sawLevels || levelsByNumber.empty()) return missing("[levels]");
        int expect = 1;
        // The map yields keys in ascending order, so each key must equal its position. With levels
        // 1, 2 and 4, key 4 meets expect 3 and the error names level 3.
        for (const auto& [n, file] : levelsByNumber) {
            if (n != expect) {
                pack.error = "pack.ini: level " + std::to_string(expect) +
                             " is missing from [levels] (levels are numbered from 1 without gaps)";
                return;
            }
            pack.levels.push_back(file);
            ++expect;
        }
        const int count = int(pack.levels.size());
        // After the gap check, count equals the highest level number, so any larger key here
        // points past the last level.
        for (const auto& [n, t] : pack.targets)
            if (n > count) {
                pack.error = "pack.ini: [targets] names level " + std::to_string(n) +
                             " of a pack of " + std::to_string(count);
                return;
            }
        for (const auto& [n, b] : pack.bonus)
            if (n > count) {
                pack.error = "pack.ini: [bonus] names level " + std::to_string(n) +
                             " of a pack of " + std::to_string(count);
                return;
            }
    }
};

}  // namespace

bool isValidPackId(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

bool isPlainPackFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxFileNameLength) return false;
    // ".." is refused anywhere in the name, so "a..b.map" fails too. ':' also rules out drive
    // letters and similar prefixes.
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos || name.find(':') != std::string_view::npos)
        return false;
    return !hasControl(name) && name != ".";
}

PackIni parsePackIni(std::string_view text) {
    Parser p;
    // A byte-order mark some editors put first.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string section;
    size_t pos = 0;
    // One pass per line. After a final '\n', pos equals text.size(), so one last empty line is
    // read and counted before the break.
    while (pos <= text.size() && p.pack.error.empty()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++p.line;
        std::string_view l = trim(raw);
        // A comment is recognised only when ';' or '#' is the first character after trimming.
        if (l.empty() || l.front() == ';' || l.front() == '#') {
            if (end == text.size()) break;
            continue;
        }
        if (l.front() == '[') {
            l = trim(stripInlineComment(l));
            // Stripping the comment first lets "[levels]  ; note" end in ']'.
            if (l.back() != ']') {
                p.fail("a section name must end with ']'");
                break;
            }
            // The name is trimmed inside the brackets, so "[ pack ]" is "pack". Names are compared
            // case-sensitively.
            section = std::string(trim(l.substr(1, l.size() - 2)));
            if (section == "levels") {
                // Only [levels] may not reopen. Other sections may appear again, because duplicate
                // keys are caught one by one.
                if (p.sawLevels) {
                    p.fail("[levels] is given twice");
                    break;
                }
                p.sawLevels = true;
            }
        } else {
            const size_t eq = l.find('=');
            if (eq == std::string_view::npos) {
                p.fail("expected \"key = value\"");
                break;
            }
            const std::string key(trim(l.substr(0, eq)));
            // The split is at the first '=', so "title = a = b" gives the title "a = b".
            const std::string_view value = trim(stripInlineComment(trim(l.substr(eq + 1))));
            if (key.empty()) {
                p.fail("a key is missing before '='");
                break;
            }
            // The results are not checked here: a fault sets pack.error, and the loop condition
            // stops at it.
            if (section == "pack")
                p.packKey(key, value);
            else if (section == "levels")
                p.levelKey(key, value);
            else if (section == "targets")
                p.targetKey(key, value);
            else if (section == "bonus")
                p.bonusKey(key, value);
            // keys outside the known sections (or before any) are ignored
        }
        if (end == text.size()) break;
    }
    p.finish();
    PackIni out = std::move(p.pack);
    // On failure the lists are emptied, so a caller that skips ok() gets no levels. id, title and
    // the other scalars may still hold what was read.
    if (!out.ok()) {
        out.levels.clear();
        out.targets.clear();
        out.bonus.clear();
    }
    return out;
}

std::string missingPackFile(const PackIni& pack,
                            const std::function<bool(const std::string&)>& exists) {
    // Levels are checked in order, then bonus pictures by ascending level; only the first missing
    // file is reported.
    for (size_t i = 0; i < pack.levels.size(); ++i)
        if (!exists(pack.levels[i]))
            return "level " + std::to_string(i + 1) + ": " + pack.levels[i] + " is missing";
    for (const auto& [n, file] : pack.bonus)
        if (!exists(file)) return "bonus " + std::to_string(n) + ": " + file + " is missing";
    return "";
}
