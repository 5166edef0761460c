// The JSON Lines trace: one object per main-loop pass and one per event.
#include "platform/system/system.h"
#include "platform/system/trace.h"

#include <cmath>
#include <cstdio>


namespace {
FILE* gTrace = nullptr;
int gPass = 0;
}  // namespace

std::string JsonObject::quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c >= 0x7f) {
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
JsonObject& JsonObject::add(const std::string& key, int v) { return addRaw(key, std::to_string(v)); }
JsonObject& JsonObject::add(const std::string& key, unsigned v) { return addRaw(key, std::to_string(v)); }
JsonObject& JsonObject::add(const std::string& key, long long v) { return addRaw(key, std::to_string(v)); }
JsonObject& JsonObject::add(const std::string& key, float v) { return addRaw(key, number(v)); }
JsonObject& JsonObject::add(const std::string& key, double v) {
    if (!std::isfinite(v)) return addRaw(key, "null");
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return addRaw(key, buf);
}
JsonObject& JsonObject::add(const std::string& key, bool v) { return addRaw(key, v ? "true" : "false"); }
JsonObject& JsonObject::add(const std::string& key, const std::string& v) { return addRaw(key, quote(v)); }
JsonObject& JsonObject::add(const std::string& key, const char* v) { return addRaw(key, quote(v)); }
std::string JsonObject::str() const { return "{" + body_ + "}"; }

bool traceEnabled() { return gTrace != nullptr; }
int tracePass() { return gPass; }
void traceSetPass(int pass) { gPass = pass; }

void traceOpen(const std::string& path) {
    traceClose();
    gTrace = std::fopen(path.c_str(), "w");
    if (!gTrace) std::fprintf(stderr, "tuklander: cannot write the trace %s\n", path.c_str());
}

void traceClose() {
    if (gTrace) std::fclose(gTrace);
    gTrace = nullptr;
}

void traceWrite(const JsonObject& obj) {
    if (!gTrace) return;
    const std::string line = obj.str();
    std::fwrite(line.data(), 1, line.size(), gTrace);
    std::fputc('\n', gTrace);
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
    std::fwrite(line.data(), 1, line.size(), gTrace);
    std::fputc('\n', gTrace);
}
