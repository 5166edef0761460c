// Exports a level pack zip with the editor's writer, outside the editor's
// windows, and reads it back with the tests' own zip reader: the pack the
// game's --install-pack is checked against.
//
//   make_test_pack OUT.zip ID TITLE MAP[:PASSES]...
//
// PASSES, when given, is the level's target time. Exit 0 when the zip was
// written and reads back to the same bytes; 1 with the reason otherwise.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pack_export.h"
#include "zip_reader.h"

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "make_test_pack: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return Fail("usage: make_test_pack OUT.zip ID TITLE MAP[:PASSES]...");
    PackRequest request;
    request.meta.id = argv[2];
    request.meta.version = 1;
    request.meta.title = argv[3];
    request.meta.author = "Tuk Lander tests";
    request.meta.licence = "GPL-3.0-or-later";
    for (int i = 4; i < argc; ++i) {
        std::string arg = argv[i];
        PackLevel level;
        const std::size_t colon = arg.rfind(':');
        if (colon != std::string::npos) {
            level.target = std::atoll(arg.c_str() + colon + 1);
            arg.resize(colon);
        }
        level.mapPath = arg;
        request.levels.push_back(level);
    }
    const std::string zipPath = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(zipPath).parent_path(), ec);
    const PackWriteResult written = WritePackZip(request, zipPath);
    if (!written.ok()) return Fail(written.message);

    std::vector<ziptest::Entry> entries;
    std::string error;
    if (!ziptest::ReadZip(ReadBytes(zipPath), entries, error)) return Fail(zipPath + ": " + error);
    if (entries.size() != request.levels.size() + 1) return Fail("the zip holds the wrong number of files");
    const std::string top = request.meta.id + "/";
    if (entries[0].name != top + "pack.ini" || entries[0].bytes != PackIniText(request))
        return Fail("pack.ini did not read back");
    for (std::size_t i = 0; i < request.levels.size(); ++i) {
        const ziptest::Entry& e = entries[i + 1];
        if (e.name != top + PackLevelName(int(i + 1)) || e.bytes != ReadBytes(request.levels[i].mapPath))
            return Fail(e.name + " did not read back as " + request.levels[i].mapPath);
    }
    std::printf("%s: %zu levels, %zu files, read back whole\n", zipPath.c_str(), request.levels.size(), entries.size());
    return 0;
}
