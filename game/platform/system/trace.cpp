// The JSON Lines trace: one object per main-loop pass and one per event.
#include "platform/system/trace.h"
#include "platform/system/file_streams.h"
#include "platform/system/system.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
FILE* gTrace = nullptr;
std::string gTracePath;
int gTraceError = 0;  // the first write's failure
int gPass = 0;

// The length of the well-formed UTF-8 sequence at s[i], or 0 when the byte
// there starts none (a stray continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF, a cut-off sequence).
size_t utf8Sequence(const std::string& s, size_t i) {
    const auto at = [&](size_t k) { return k < s.size() ? (unsigned char)s[k] : 0u; };
    const unsigned c = at(i);
    const auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
        const unsigned b = at(k);
        return b >= lo && b <= hi;
    };
    if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

void noteWrite(size_t wanted, size_t wrote) {
    if (wrote != wanted && gTraceError == 0) gTraceError = errno ? errno : EIO;
}
}  // namespace

std::string JsonObject::quote(const std::string& s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = (unsigned char)s[i];
        if (c >= 0x80) {
            // Text passes through as UTF-8; a byte that is not part of a
            // well-formed sequence becomes U+FFFD, so the trace stays valid.
            const size_t n = utf8Sequence(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
            } else {
                out.append(s, i, n);
                i += n - 1;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

std::string JsonObject::number(float v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    // %.9g always reads back to the same float.
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

JsonObject& JsonObject::addRaw(const std::string& key, const std::string& json) {
    if (!body_.empty()) body_ += ',';
    body_ += quote(key);
    body_ += ':';
    body_ += json;
    return *this;
}
JsonObject& JsonObject::add(const std::string& key, int v) {
    return addRaw(key, std::to_string(v));
}
JsonObject& JsonObject::add(const std::string& key, unsigned v) {
    return addRaw(key, std::to_string(v));
}
JsonObject& JsonObject::add(const std::string& key, long long v) {
    return addRaw(key, std::to_string(v));
}
JsonObject& JsonObject::add(const std::string& key, float v) { return addRaw(key, number(v)); }
JsonObject& JsonObject::add(const std::string& key, double v) {
    if (!std::isfinite(v)) return addRaw(key, "null");
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return addRaw(key, buf);
}
JsonObject& JsonObject::add(const std::string& key, bool v) {
    return addRaw(key, v ? "true" : "false");
}
JsonObject& JsonObject::add(const std::string& key, const std::string& v) {
    return addRaw(key, quote(v));
}
JsonObject& JsonObject::add(const std::string& key, const char* v) { return addRaw(key, quote(v)); }
std::string JsonObject::str() const { return "{" + body_ + "}"; }

bool traceEnabled() { return gTrace != nullptr; }
int tracePass() { return gPass; }
void traceSetPass(int pass) { gPass = pass; }

void traceOpen(const std::string& path) {
    traceClose();
    // Written as it goes (a reader may follow it), straight into whatever the
    // path names: a plain file is truncated, a pipe or a device is streamed to.
    errno = 0;
    gTrace = std::fopen(path.c_str(), "w");
    gTracePath = path;
    gTraceError = 0;
    if (!gTrace) platformOutputFailed(path, std::strerror(errno ? errno : EIO));
}

void traceClose() {
    if (!gTrace) return;
    errno = 0;
    if (std::fflush(gTrace) != 0 && gTraceError == 0) gTraceError = errno ? errno : EIO;
    if (std::ferror(gTrace) && gTraceError == 0) gTraceError = EIO;
    if (std::fclose(gTrace) != 0 && gTraceError == 0) gTraceError = errno ? errno : EIO;
    gTrace = nullptr;
    if (gTraceError != 0) platformOutputFailed(gTracePath, std::strerror(gTraceError));
    gTraceError = 0;
}

void traceWrite(const JsonObject& obj) {
    if (!gTrace) return;
    std::string line = obj.str();
    line += '\n';
    errno = 0;
    noteWrite(line.size(), std::fwrite(line.data(), 1, line.size(), gTrace));
}

void traceEvent(const std::string& kind, JsonObject fields) {
    if (!gTrace) return;
    JsonObject head;
    head.add("event", kind).add("pass", gPass);
    std::string body = fields.str();
    std::string line = head.str();
    if (body.size() > 2) {
        line.pop_back();
        line += ',';
        line += body.substr(1);
    }
    line += '\n';
    errno = 0;
    noteWrite(line.size(), std::fwrite(line.data(), 1, line.size(), gTrace));
}
