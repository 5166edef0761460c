// Files written and read safely: outputs that never replace what is not a
// plain file, reads with a size limit that never block, and the record of
// outputs that could not be written. Shared by the platform's areas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An output named by the user or the game. A plain file (or a path with
// nothing there yet) is written to a hidden temporary ".NAME.tmpPID" beside
// it and renamed over it by commit; a link is followed to the file it names.
// Anything else that exists (a FIFO, a character device, /dev/stdout on a
// pipe) is opened and written as a stream, never replaced.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // abandons an output not committed
    bool open(const std::string& path, std::string* err);
    // False once any write failed; later writes are dropped.
    bool write(const void* data, size_t size);
    // Rewrites bytes already written (plain files only).
    bool writeAt(uint64_t offset, const void* data, size_t size);
    // Syncs, closes and renames into place; false with the reason of the
    // first failure (a failed write included).
    bool commit(std::string* err);
    void abandon();  // closes and removes the temporary
    bool isOpen() const { return fd_ >= 0; }
    bool streaming() const { return streaming_; }
    bool failed() const { return failed_; }
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    bool streaming_ = false;
    bool failed_ = false;
    int error_ = 0;
    std::string path_, target_, temporary_;
};

// Opens a plain file for reading without ever blocking: anything else (a
// FIFO, a device, a folder) and a file larger than `limit` bytes are refused
// with a reason. Returns the descriptor (blocking again) or -1.
int openRegularForReading(const std::string& path, size_t limit, std::string* err, uint64_t* size);
// A whole plain file of at most `limit` bytes.
bool readFileLimited(const std::string& path, size_t limit, std::vector<uint8_t>& out,
                     std::string* err);
// True for a temporary's name (".NAME.tmpPID"), with its writer's PID.
bool isTemporaryFor(const std::string& name, long* pid);

// An output that could not be written: the message names the path and the
// reason, and the run's exit status becomes non-zero.
void platformOutputFailed(const std::string& path, const std::string& reason);
bool platformAnyOutputFailed();
void platformResetOutputFailures();  // tests
// Calls the exit hook a tool set (platformSetExitHook), if any.
void platformCallExitHook(int status);
