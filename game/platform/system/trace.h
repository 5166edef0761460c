// JSON Lines trace. The trace is a public interface: fields are only ever
// added, never renamed or removed.
#pragma once

#include <string>

// Builds one JSON object. Floats are written with %.9g so they read back to
// the same float.
class JsonObject {
public:
    JsonObject& add(const std::string& key, int v);
    JsonObject& add(const std::string& key, unsigned v);
    JsonObject& add(const std::string& key, long long v);
    JsonObject& add(const std::string& key, float v);
    JsonObject& add(const std::string& key, double v);
    JsonObject& add(const std::string& key, bool v);
    JsonObject& add(const std::string& key, const std::string& v);
    JsonObject& add(const std::string& key, const char* v);
    JsonObject& addRaw(const std::string& key, const std::string& json);
    std::string str() const;

    static std::string quote(const std::string& s);
    static std::string number(float v);

private:
    std::string body_;
};

bool traceEnabled();
// The number of the main-loop pass in progress (0 during start-up).
int tracePass();
void traceSetPass(int pass);
// Writes one line. Call from the main thread only.
void traceWrite(const JsonObject& obj);
// Convenience for event objects: {"event":kind,"pass":N, ...fields}.
void traceEvent(const std::string& kind, JsonObject fields);

// Opens the trace file (--trace); closing flushes it.
void traceOpen(const std::string& path);
void traceClose();
