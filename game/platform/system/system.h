// The system services of the kit: maths, random numbers, the quit request and
// the exit, files and folders, and PNG output. The lowest area of the
// platform: it includes no other.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Maths
float mathCosDeg(float angle, float radius);
// A world or screen position as a whole pixel: (int)v, truncated towards
// zero, for every v within +-2^30; beyond that the nearest end of the range,
// and 0 for NaN. The plain conversion is undefined out of the int range, and
// the margin leaves room for the sizes added to a position.
constexpr int MAX_PIXEL_COORD = 1 << 30;
constexpr int mathPixel(float v) {
    if (!(v == v)) return 0;
    if (v >= float(MAX_PIXEL_COORD)) return MAX_PIXEL_COORD;
    if (v <= -float(MAX_PIXEL_COORD)) return -MAX_PIXEL_COORD;
    return int(v);
}
float mathSinDeg(float angle, float radius);
int mathCosInt(int angle, int radius);
int mathSinInt(int angle, int radius);

// Mersenne twister (std::mt19937 semantics).
void sysMtInit(uint32_t seed);
uint32_t sysMtUInt();
// Where the generator stands: its seed and how many numbers were drawn since.
struct MtPosition {
    uint32_t seed = 0;
    uint64_t drawn = 0;
};
MtPosition sysMtPosition();
void sysMtRestore(const MtPosition& at);
// Seed source for the game's random numbers: the calendar time in seconds,
// or the --seed value when one was given.
uint32_t sysRandomSeed();

// ---------------------------------------------------------------------------
// System
// The game's version ("1.0.0"), as --version prints it.
const char* sysGameVersion();
extern std::atomic<int> sysQuitRequested;

// Ends the program at once.
[[noreturn]] void sysExit(int status);

// Files. A path beginning "ms0:/" (any case) maps into the memory-stick
// folder; every other relative path names a file of the game folder, which the
// user's data folder (when the run has one) overlays: reads find the user's
// copy first, writes always go to the user's folder.
std::string sysResolvePath(const std::string& path);       // where a read looks
std::string sysResolveWritePath(const std::string& path);  // where a write goes (folders made)
// Whether the run has a user's data folder: an interactive run's own, or one
// --user-dir names. Scripted and headless runs have none otherwise.
bool sysHasUserFolder();
// What a file read holds; each kind has its own size limit (sysFileLimit).
enum class FileKind {
    Map,
    Save,
    Settings,
    Config,
    Name,
    InputScript,
    Picture,
    Sound,
    Mp3,
    PackIni,
    Zip,
    Record
};
size_t sysFileLimit(FileKind kind);
// Traces a file event. A read opens plain files only, never blocking on a
// FIFO or a device.
FILE* sysOpen(const std::string& path, const char* mode);
// A whole plain file of at most sysFileLimit(kind) bytes; false for anything
// else (a message on stderr says why when the file exists).
bool sysReadFile(const std::string& path, std::vector<uint8_t>& out, FileKind kind);
// Writes via a hidden temporary file in the same folder and a rename. On
// failure err holds the system's reason.
bool sysWriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* err);
// True for the name of such a temporary; listings never show one.
bool sysIsTemporaryName(const std::string& name);
// Removes the temporaries that writes killed part-way left in a folder.
void sysRemoveStaleTemporaries(const std::string& folder);
struct DirEntry {
    std::string name;
    bool isDir = false;
};
// Lists a folder without "." and "..", sorted by name; a game-relative folder
// lists the user's and the game folder's entries together. False when it
// cannot be opened.
bool sysListDir(const std::string& path, std::vector<DirEntry>& out);

// The game folder and the user's data folder as real paths; the user's is ""
// when the run has none.
std::string sysGameFolder();
std::string sysUserFolder();
// Whether a real path names a plain file (links followed) or a folder.
bool sysIsFile(const std::string& path);
bool sysIsFolder(const std::string& path);
// A whole plain file at a real path, not traced: for what the game reads
// about its level packs before any of them is played. why says what failed.
bool sysReadFileQuiet(const std::string& path, std::vector<uint8_t>& out, FileKind kind,
                      std::string* why);
// Folders at real paths. Each returns false with the system's reason in err.
bool sysMakeFolders(const std::string& path, std::string* err);
bool sysRenamePath(const std::string& from, const std::string& to, std::string* err);
// Where `path` lies inside `folder`, as a relative path ("data/maps/a.map"),
// or "" when it lies outside it; both are made real first.
std::string sysPathInside(const std::string& folder, const std::string& path);
// Every plain file called `name` anywhere under `folder`, in the order the
// folder walk finds them.
std::vector<std::string> sysFindFilesNamed(const std::string& folder, const std::string& name);
// Removes a file or a folder with everything in it (links are removed, never
// followed); true when nothing is left.
bool sysRemoveTree(const std::string& path);
// This process's id: names scratch folders that two games running at once
// must not share.
long sysProcessId();

// PNG writer: rows `stride` pixels apart; alpha 0 writes RGB, 1 RGBA.
// Atomic (hidden temporary file then rename). Returns false on any failure,
// with the reason in err when given.
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
              int alpha, std::string* err = nullptr);

// Writes a file (a path as the system takes it) through a hidden temporary in
// the same folder: the data is synced before the rename and the folder after
// it. On failure err holds the system's reason and no temporary is left. A
// path that is a device or a pipe is written directly (see OutputFile).
bool writeFileAtomic(const std::string& target, const void* data, size_t size, std::string* err);

// What sysExit runs before the process ends: the run's shutdown, registered
// by the layer that brought the platform up (system knows nothing above it).
void sysSetShutdownHook(void (*hook)());
