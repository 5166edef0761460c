// The command line: arguments separated by NUL bytes. Whatever is accepted
// must be in range; everything else ends with status 2 (help and version 0).
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/system/file_streams.h"
#include "platform/system/run_options.h"

namespace {
// Caps args at the program name plus 63 arguments. Bytes past the cap are dropped, along with any
// argument still being built.
constexpr size_t kMaxArgs = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::initPlatform();
    std::vector<std::string> args = {"tuklander"};
    std::string cur;
    // Each NUL closes an argument, so "a\0b" gives {"tuklander","a","b"}. An empty input still
    // gives one empty argument.
    for (size_t i = 0; i < size && args.size() < kMaxArgs; ++i) {
        if (data[i] == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(char(data[i]));
        }
    }
    if (args.size() < kMaxArgs) args.push_back(cur);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Parsing writes the global options. Restoring them afterwards keeps one input's flags out of
    // the next.
    const RunOptions saved = runOptions();
    try {
        platformParseArgs(int(args.size()), argv.data());
        const RunOptions& o = runOptions();
        if (o.frames < -1) __builtin_trap();
        if (o.difficulty < 0 || o.difficulty > 2) __builtin_trap();
        for (const auto& [pass, path] : o.pngAt)
            if (pass < 0 || path.empty()) __builtin_trap();
    } catch (const fuzz::GameExited& e) {
        // An exit reaches here as GameExited from the exit hook; any status but 0 or 2 traps.
        if (e.status != 0 && e.status != 2) __builtin_trap();
    }
    runOptionsMutable() = saved;
    return 0;
}
