// The editor's map reader, then the text its Save would write.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "map_file.h"

namespace {
// One temporary file per process, made on the first input and unlinked at exit. Each input
// overwrites it.
std::string gPath;
void removeScratch() { ::unlink(gPath.c_str()); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (gPath.empty()) {
        char tmpl[] = "/tmp/tukfuzz-editor.XXXXXX";
        const int fd = ::mkstemp(tmpl);
        if (fd < 0) std::abort();
        ::close(fd);
        gPath = tmpl;
        std::atexit(removeScratch);
    }
    const std::string& path = gPath;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    // An empty input leaves the file empty, because "wb" has already truncated it.
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    MapDocument doc;
    ReadMapFile(path, doc);
    const std::string text = BuildSaveText(doc);
    // Whatever ReadMapFile left in doc, read or not, must give a non-empty save text.
    if (text.empty()) __builtin_trap();
    return 0;
}
