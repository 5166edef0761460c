// Reading the game's JSON Lines trace back. A record is one line: a flat
// object whose values are numbers, strings, true/false/null or arrays. Pass
// records carry "pass" and no "event"; event records start with "event".
// Fields are looked up among the record's own keys only, never inside a
// string or an array value.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// Every record of a trace file in order; empty when the file is missing.
std::vector<std::string> readTraceFile(const std::filesystem::path& p);
// Every record of trace text in order.
std::vector<std::string> splitTrace(std::string_view text);

bool hasField(std::string_view record, std::string_view key);
// A field as text: strings unquoted with their escapes decoded, any other
// value as written ("true", "12", "[1,2]"). Empty when the record has no
// such field.
std::string jsonField(std::string_view record, std::string_view key);
// A field that must be an integer or a number (null reads as NaN). Throws
// std::runtime_error naming the key when it is missing or of another kind,
// so the test reports it instead of comparing a made-up value.
int intField(std::string_view record, std::string_view key);
double numberField(std::string_view record, std::string_view key);
// An integer field when present and an integer.
std::optional<long long> findInt(std::string_view record, std::string_view key);

bool isPassRecord(std::string_view record);
std::vector<std::string> passRecords(const std::vector<std::string>& records);
// The event records of one kind ("file", "messageBox", "sound", ...).
std::vector<std::string> eventsOf(const std::vector<std::string>& records, std::string_view kind);

}  // namespace support
