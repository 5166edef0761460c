// A folder of its own for one test: made fresh under the system's temporary
// folder, removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace support {

class TempDir {
public:
    // The folder's name starts with `label` and the process id, so folders
    // of test processes running side by side never collide and a leftover
    // one says which run made it.
    explicit TempDir(std::string_view label = "tuk");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }
    // The path of `name` inside the folder, as text.
    std::string file(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A whole file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& p);
// Writes `bytes` to `p`, making the folders on the way; throws when it cannot.
void writeFile(const std::filesystem::path& p, std::string_view bytes);

}  // namespace support
