// Pieces of the platform layer shared between its own files only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Window (absent in headless runs).
bool windowOpen();
void windowInit();
void windowShutdown();
void windowPresent(const uint32_t* frame);
void windowPumpEvents();
uint32_t windowLiveButtons();  // buttons held on keyboard and controllers
// Holds the main thread while the window is unfocused or minimised (audio
// paused); returns at once when it is not, and in headless runs.
void windowHoldWhileUnfocused();
// Whether the window is unfocused or minimised.
bool windowUnfocused();

// The notice layer, drawn over the scaled picture.
void platformNotice(const std::string& text);
struct SDL_Renderer;
void noticeShow(const std::string& text);
bool noticeVisible();
std::string noticeText();  // the notice showing, its lines joined by blanks (tests)
void noticeDraw(SDL_Renderer* r);
void noticeShutdown();
SDL_Renderer* windowRenderer();  // tests read back what the window shows

// Audio device paused (true) or running.
void audioDevicePause(bool paused);

// Controller samples: scripted, live, recorded.
// A whole script text expanded into samples (small texts: tests).
bool inputParseScript(const std::string& text, std::vector<uint32_t>& out, std::string* err);
// The script file at path as the sample source, read a line at a time as the
// game asks; nothing is expanded in memory. Every line is checked first:
// false, with err naming the first bad line, when one is malformed.
bool inputStreamScript(const std::string& path, std::string* err);
std::string inputFormatSample(uint32_t buttons);
uint32_t inputNextSample();  // the next sample for padReadKeys
void inputSetScript(std::vector<uint32_t> samples, bool scripted);
void inputFlushRecording();
// False in headless runs with no script: nobody can answer a message box.
bool inputCanAnswer();

// Text colours in force, so a modal screen can put them back.
uint32_t textColor();
uint32_t textBackground();

// Writes a file (a path as the system takes it) through a hidden temporary in
// the same folder: the data is synced before the rename and the folder after
// it. On failure err holds the system's reason and no temporary is left. A
// path that is a device or a pipe is written directly (see OutputFile).
bool writeFileAtomic(const std::string& target, const void* data, size_t size, std::string* err);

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

// The path a link (or a chain of them) finally names; the path itself when it
// is no link.
std::string followLinks(const std::string& path);
// Opens a plain file for reading without ever blocking: anything else (a
// FIFO, a device, a folder) and a file larger than `limit` bytes are refused
// with a reason. Returns the descriptor (blocking again) or -1.
int openRegularForReading(const std::string& path, size_t limit, std::string* err, uint64_t* size);
// A whole plain file of at most `limit` bytes.
bool readFileLimited(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string* err);
// True for a temporary's name (".NAME.tmpPID"), with its writer's PID.
bool isTemporaryFor(const std::string& name, long* pid);

// An output that could not be written: the message names the path and the
// reason, and the run's exit status becomes non-zero.
void platformOutputFailed(const std::string& path, const std::string& reason);
bool platformAnyOutputFailed();
void platformResetOutputFailures();  // tests
// Calls the exit hook a tool set (platformSetExitHook), if any.
void platformCallExitHook(int status);

// Frame pacing.
void pacingReset();
void pacingWaitNextFrame();

// Run state.
struct RunOptions;
RunOptions& runOptionsMutable();
void traceOpen(const std::string& path);
void traceClose();
