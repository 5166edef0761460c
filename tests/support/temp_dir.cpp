/*
 * Gives each test a fresh folder named from a label and the process id, and removes it with its
 * contents on destruction. The file helpers read a file whole or write one, creating parent
 * folders first.
 */
#include "temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace support {

TempDir::TempDir(std::string_view label) {
    std::string tmpl = (fs::temp_directory_path() /
                        (std::string(label) + "_" + std::to_string(::getpid()) + "_XXXXXX"))
                           .string();
    // mkdtemp overwrites the trailing XXXXXX of tmpl in place, so the name is read back from tmpl
    // only after it succeeds.
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot make a temporary folder " + tmpl + ": " +
                                 std::strerror(errno));
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind.
    fs::remove_all(path_, ec);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    // An unopened file streams no characters, so the result is empty.
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& p, std::string_view bytes) {
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open or write shows up at the flush and becomes an exception.
    if (!out.flush()) throw std::runtime_error("cannot write " + p.string());
}

}  // namespace support
