// Reads that refuse what is not a plain file of a sane size, outputs that
// never replace a device or a link, the streamed audio capture, the trace's
// text, script line ends and the stale temporaries of every folder written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_internal.h"
#include "platform/desktop/settings.h"
#include "platform/kit.h"
#include "platform/system/file_streams.h"
#include "platform/system/run_options.h"
#include "platform/system/trace.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using support::readFile;
using support::TempDir;
using support::writeFile;

namespace {

// A file of `size` bytes that takes no room on disk.
void sparseFile(const fs::path& p, uint64_t size) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
    ::close(fd);
}

// A character device like /dev/null, private to the test; false when this
// process may not make one (not root).
bool makeNullDevice(const fs::path& p) {
    return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

}  // namespace

// Every kind of file has a limit far above any real one; a plain file over
// it is refused with the reason, one at it is read whole, and nothing but a
// plain file is read at all.
TEST(FileSafety, ReadsRefuseOversizedAndNonRegularFiles) {
    TempDir t;
    platformConfigureForTests(t.path().string(), t.path().string(), {});
    const FileKind kinds[] = {FileKind::Map,     FileKind::Save,  FileKind::Settings,
                              FileKind::Config,  FileKind::Name,  FileKind::InputScript,
                              FileKind::Picture, FileKind::Sound, FileKind::Mp3};
    for (FileKind kind : kinds) {
        const size_t limit = sysFileLimit(kind);
        EXPECT_GE(limit, size_t(64 * 1024));
        if (kind == FileKind::InputScript || kind == FileKind::Mp3)
            continue;  // streamed, not read whole
        sparseFile(t / "at", limit);
        sparseFile(t / "over", uint64_t(limit) + 1);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(sysReadFile("at", bytes, kind)) << int(kind);
        EXPECT_EQ(bytes.size(), limit);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(sysReadFile("over", bytes, kind)) << int(kind);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("larger than " + std::to_string(limit) + " bytes"), std::string::npos)
            << err;
        EXPECT_TRUE(bytes.empty());
    }

    // A FIFO with a writer that never writes, and a link to it: the read is
    // refused at once instead of waiting for data.
    ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0644), 0);
    const int holder = ::open((t / "fifo").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    fs::create_symlink(t / "fifo", t / "slot_1.sav");
    fs::create_directories(t / "folder.map");
    std::vector<uint8_t> bytes;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(sysReadFile("slot_1.sav", bytes, FileKind::Save));
    EXPECT_FALSE(sysReadFile("fifo", bytes, FileKind::Map));
    EXPECT_FALSE(sysReadFile("folder.map", bytes, FileKind::Map));
    EXPECT_EQ(sysOpen("fifo", "rb"), nullptr);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("slot_1.sav: not a regular file"), std::string::npos) << err;
    EXPECT_NE(err.find("folder.map: is a folder"), std::string::npos) << err;
    // A missing file is an ordinary answer and says nothing.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(sysReadFile("missing.map", bytes, FileKind::Map));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::close(holder);
}

// A plain file is replaced through a temporary; a link is followed to the
// file it names (made when missing) and stays a link; a device is written
// as it is and stays a device.
TEST(FileSafety, OutputsFollowLinksAndNeverReplaceDevices) {
    TempDir t;
    fs::create_directories(t / "real");
    writeFile(t / "real" / "target.png", "old");
    fs::create_symlink("real/target.png", t / "link.png");
    fs::create_symlink(t / "real" / "made.png", t / "dangling.png");
    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    std::string err;
    for (const char* name : {"link.png", "dangling.png"}) {
        ASSERT_TRUE(writePng((t / name).string(), pixels, 2, 2, 2, 0, &err)) << name << ": " << err;
        EXPECT_TRUE(fs::is_symlink(t / name)) << name;
    }
    EXPECT_EQ(readFile(t / "real" / "target.png").substr(1, 3), "PNG");
    EXPECT_EQ(readFile(t / "real" / "made.png").substr(1, 3), "PNG");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(t / "real")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"made.png", "target.png"}))
        << "no temporary is left";

    if (!makeNullDevice(t / "null")) GTEST_SKIP() << "making a device node needs root";
    ASSERT_TRUE(writePng((t / "null").string(), pixels, 2, 2, 2, 0, &err)) << err;
    struct stat st;
    ASSERT_EQ(::lstat((t / "null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still a device";
}

// A dotfile manager's settings.ini is a link into its own folder: the game
// writes through it, and the link stays.
TEST(FileSafety, SettingsWrittenThroughALink) {
    TempDir t;
    platformConfigureForTests((t / "game").string(), (t / "ms0").string(), {});
    fs::create_directories(t / "cfg");
    fs::create_directories(t / "dotfiles");
    writeFile(t / "dotfiles" / "tuk.ini", "[game]\nmusic = on\n");
    fs::create_symlink(t / "dotfiles" / "tuk.ini", t / "cfg" / "settings.ini");
    runOptionsMutable().configDir = (t / "cfg").string();
    settingsLoad();
    GameSettings off;
    off.effects = false;
    sysStoreGameSettings(off);
    EXPECT_TRUE(fs::is_symlink(t / "cfg" / "settings.ini"));
    EXPECT_NE(readFile(t / "dotfiles" / "tuk.ini").find("effects = off\n"), std::string::npos);
    runOptionsMutable().configDir.clear();
    settingsLoad();
}

// Temporaries that a killed write left: settings.ini's (in the old and the
// hidden form) go when the settings are read; a live writer's stays.
TEST(FileSafety, StaleSettingsTemporariesAreRemoved) {
    TempDir t;
    platformConfigureForTests((t / "game").string(), (t / "ms0").string(), {});
    const std::string live = ".settings.ini.tmp" + std::to_string(::getppid());
    for (const std::string n : {"settings.ini.tmp4999999", ".settings.ini.tmp4999998", live.c_str(),
                                "settings.ini.tmpx", "notes.tmp4999999"})
        writeFile(t / "cfg" / n, "x");
    runOptionsMutable().configDir = (t / "cfg").string();
    settingsLoad();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(t / "cfg")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{live, "notes.tmp4999999", "settings.ini.tmpx"}));
    runOptionsMutable().configDir.clear();
    settingsLoad();
}

// The capture is on disk as the run plays, not held until the end, and a
// capture that would outgrow a WAV's 32-bit sizes is refused: the run fails
// with a message saying so.
TEST(FileSafety, AudioCaptureStreamsAndRefusesPastFourGigabytes) {
    TempDir t;
    platformConfigureForTests(t.path().string(), t.path().string(), {});
    const fs::path wav = t / "out.wav";
    audioStart(true, wav.string());
    for (int i = 0; i < 10; ++i) audioHeadlessPump(735);
    const fs::path temporary = t / (".out.wav.tmp" + std::to_string(::getpid()));
    ASSERT_TRUE(fs::exists(temporary));
    EXPECT_EQ(fs::file_size(temporary), 44u + 10 * 735 * 4);
    EXPECT_FALSE(fs::exists(wav)) << "the name appears whole, at the end";
    audioShutdown();
    const std::string bytes = readFile(wav);
    ASSERT_EQ(bytes.size(), 44u + 10 * 735 * 4);
    auto le32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(le32(4), 36u + 10 * 735 * 4);
    EXPECT_EQ(le32(40), 10u * 735 * 4);
    EXPECT_FALSE(platformAnyOutputFailed());

    audioStart(true, wav.string());
    audioSetCapturedBytesForTests(audioCaptureLimitBytes() - 4 * 100);
    ::testing::internal::CaptureStderr();
    audioHeadlessPump(735);
    audioHeadlessPump(735);
    audioShutdown();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(platformAnyOutputFailed());
    EXPECT_NE(err.find(wav.string() + ": longer than a WAV file can hold"), std::string::npos)
        << err;
    EXPECT_EQ(fs::file_size(wav), 44u + 100 * 4) << "only what fits is written";
    platformResetOutputFailures();
}

// Text passes through the trace as UTF-8; bytes that are no UTF-8 become
// U+FFFD; ASCII is escaped as it always was.
TEST(FileSafety, TraceTextIsValidUtf8) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain ascii ~", "\"plain ascii ~\""},
        {"\x01\x7f\t", "\"\\u0001\\u007f\\t\""},
        {"M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x9A\x80",
         "\"M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x9A\x80\""},
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},                                                       // never a UTF-8 byte
        {"\xC3", "\"\xEF\xBF\xBD\""},                                  // cut short
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong '/'
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
        {"\xF4\x90\x80\x80",
         "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // past U+10FFFF
        {"\x80z", "\"\xEF\xBF\xBDz\""},                            // stray continuation
    };
    for (const auto& c : cases) EXPECT_EQ(JsonObject::quote(c.in), c.out) << c.in;
}

// LF, CR LF and CR alone all end a line of an input script, in memory and
// streamed from a file.
TEST(FileSafety, InputScriptsReadAnyLineEnd) {
    TempDir t;
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        const std::string text =
            std::string("CROSS x2") + eol + "-" + eol + "# note" + eol + "UP+L" + eol;
        std::vector<PadSample> samples;
        std::string err;
        ASSERT_TRUE(inputParseScript(text, samples, &err)) << err;
        EXPECT_EQ(samples, (std::vector<PadSample>{PAD_CROSS, PAD_CROSS, 0, PAD_UP | PAD_L}));

        writeFile(t / "script.txt", text);
        ASSERT_TRUE(inputStreamScript((t / "script.txt").string(), &err)) << err;
        std::vector<PadSample> streamed;
        sysQuitRequested = 0;
        while (!sysQuitRequested) streamed.push_back(inputNextSample());
        streamed.pop_back();  // the sample given with the quit request
        EXPECT_EQ(streamed, samples);
    }
    sysQuitRequested = 0;
    inputSetScript({}, false);
}
