// Whole runs of the game against odd paths: FIFOs and devices as inputs and
// outputs, a full disk, signals, and the command line's numbers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using support::readFile;
using support::runGame;
using support::TempDir;
using support::writeFile;

extern char** environ;

namespace {

constexpr auto kLimit = std::chrono::seconds(60);

// A short headless run of the shipped game folder; `extra` names the outputs.
support::ProgramResult shortRun(const TempDir& t, std::vector<std::string> extra, int frames = 20) {
    std::vector<std::string> args = {"--headless", "--skip-intro",        "--game-dir",
                                     TUK_GAMEDIR,  "--ms-root",           t.file("ms0"),
                                     "--frames",   std::to_string(frames)};
    args.insert(args.end(), extra.begin(), extra.end());
    support::ProgramRun how;
    how.timeLimit = kLimit;
    return runGame(args, how);
}

bool isCharDevice(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Starts the game without waiting for it; its output goes to /dev/null.
pid_t startGame(const std::vector<std::string>& args) {
    std::vector<std::string> argv{support::gameExe()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> ptrs;
    for (auto& a : argv) ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) env.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, ptrs[0], &actions, nullptr, ptrs.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits up to `limit` for the child; its status, or -1 (then it is killed).
int waitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

// A FIFO, /dev/zero and a file far larger than any map are refused at once:
// the run goes on with the fallback map and ends as asked.
TEST(RunOutputs, MapsThatAreNoPlainFilesEndQuickly) {
    TempDir t;
    ASSERT_EQ(::mkfifo(t.file("map.fifo").c_str(), 0644), 0);
    const int fd = ::open(t.file("huge.map").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
    ::close(fd);
    for (const std::string& map :
         {t.file("map.fifo"), std::string("/dev/zero"), t.file("huge.map")}) {
        const auto start = std::chrono::steady_clock::now();
        const auto r = shortRun(t, {"--map", map});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << map;
        EXPECT_FALSE(r.timedOut) << map;
        EXPECT_EQ(r.status, 0) << map << r.err;
        EXPECT_NE(r.err.find("cannot read " + map), std::string::npos) << r.err;
    }
}

// Device nodes named as outputs are written to, never replaced.
TEST(RunOutputs, DevicesStayDevices) {
    TempDir t;
    if (::mknod(t.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs root";
    const auto r = shortRun(t, {"--audio-out", t.file("null"), "--png-at", "5=" + t.file("null"),
                                "--trace", t.file("null")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(isCharDevice(t / "null"));
    for (const auto& e : fs::directory_iterator(t.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// Through a FIFO the reader gets a WAV as the run plays it, its length
// marked unknown.
TEST(RunOutputs, AudioStreamsIntoAFifo) {
    TempDir t;
    const std::string fifo = t.file("audio.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The reader is there before the run starts and never waits for ever.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    auto run = std::async(std::launch::async, [&] {
        return shortRun(t, {"--audio-out", fifo}, 30);
    });
    std::string wav;
    const auto until = std::chrono::steady_clock::now() + kLimit;
    bool ended = false;
    while (std::chrono::steady_clock::now() < until) {
        char buf[65536];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            wav.append(buf, size_t(n));
            continue;
        }
        if (ended) break;  // drained after the run ended
        ended = run.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready;
    }
    ::close(fd);
    const auto r = run.get();
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(wav.size(), 44u + 30 * 735 * 4);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(wav.substr(40, 4), std::string(4, '\xFF'));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// An output that cannot be written makes the run fail, with a message that
// names the path and the reason.
TEST(RunOutputs, FullDiskFailsTheRun) {
    TempDir t;
    writeFile(t / "script.txt", "CROSS x5\n");
    const std::vector<std::vector<std::string>> outputs = {
        {"--trace", "/dev/full"},
        {"--record", "/dev/full", "--input", t.file("script.txt")},
        {"--audio-out", "/dev/full"},
        {"--png-at", "3=/dev/full"},
    };
    for (const auto& o : outputs) {
        const auto r = shortRun(t, o);
        EXPECT_EQ(r.status, 1) << o[0] << r.err;
        EXPECT_NE(r.err.find("cannot write /dev/full: No space left on device"), std::string::npos)
            << o[0] << ": " << r.err;
    }
}

// On a file system that fills up, a recording that cannot be written whole
// leaves the earlier one as it was; the run fails.
TEST(RunOutputs, ARecordingIsReplacedWholeOrNotAtAll) {
    TempDir t;
    const fs::path disk = t / "disk";
    fs::create_directories(disk);
    if (::mount("tuk", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    std::string script;
    for (int i = 0; i < 1000; ++i) script += i % 2 ? "-\n" : "CROSS+UP+LEFT+TRIANGLE\n";
    writeFile(t / "script.txt", script);
    writeFile(disk / "run.rec", "# the old recording\n");
    // Fill what is left.
    {
        const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {}
        ::write(fd, block.data(), 1);
        ::close(fd);
    }
    const auto r = shortRun(
        t, {"--record", (disk / "run.rec").string(), "--input", t.file("script.txt")}, 1000);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write " + (disk / "run.rec").string()), std::string::npos)
        << r.err;
    EXPECT_EQ(readFile(disk / "run.rec"), "# the old recording\n");
    ::umount(disk.c_str());
}

// SIGTERM and SIGINT end a run at once, also one blocked opening a FIFO
// that nobody reads.
TEST(RunOutputs, SignalsEndARunBlockedAnywhere) {
    TempDir t;
    ASSERT_EQ(::mkfifo(t.file("out.fifo").c_str(), 0644), 0);
    const std::vector<std::string> base = {"--headless", "--skip-intro", "--game-dir",
                                           TUK_GAMEDIR,  "--ms-root",    t.file("ms0")};
    for (int sig : {SIGTERM, SIGINT}) {
        for (const bool blocked : {true, false}) {
            std::vector<std::string> args = base;
            if (blocked) args.insert(args.end(), {"--audio-out", t.file("out.fifo")});
            const pid_t pid = startGame(args);
            ASSERT_GT(pid, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            ASSERT_EQ(::kill(pid, sig), 0);
            const int status = waitFor(pid, std::chrono::milliseconds(1000));
            ASSERT_NE(status, -1) << "signal " << sig
                                  << (blocked ? " while blocked" : " while playing");
            EXPECT_TRUE(WIFEXITED(status)) << "ended by its own hand, outputs closed";
            // An audio output that never opened is an output not written.
            EXPECT_EQ(WEXITSTATUS(status), blocked ? 1 : 0);
        }
    }
}

// Numbers out of their range end the run with status 2 before anything
// starts; "--opt=value" is the same as "--opt value".
TEST(RunOutputs, CommandLineNumbersAreChecked) {
    TempDir t;
    const std::vector<std::vector<std::string>> refused = {
        {"--frames", "-5"},
        {"--frames=-1"},
        {"--frames", "99999999999999999999"},
        {"--png-at", "4294967297=x.png"},
        {"--png-at", "-1=x.png"},
        {"--png-at=2147483648=x.png"},
        {"--seed", "-1"},
        {"--seed=4294967296"},
        {"--difficulty=3"},
        {"--frames", " 5"},
        {"--headless=yes"},
    };
    for (const auto& args : refused) {
        std::vector<std::string> all = {"--headless", "--game-dir", TUK_GAMEDIR};
        all.insert(all.end(), args.begin(), args.end());
        support::ProgramRun how;
        how.timeLimit = kLimit;
        const auto r = runGame(all, how);
        EXPECT_EQ(r.status, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "") << r.err;
    }
    const auto r = shortRun(t, {"--frames=3", "--seed=4294967295", "--difficulty=0",
                                "--trace=" + t.file("t.jsonl"), "--png-at=3=" + t.file("p.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(t / "p.png"));
    const std::string trace = readFile(t / "t.jsonl");
    EXPECT_NE(trace.find("\"pass\":3"), std::string::npos);
    EXPECT_EQ(trace.find("\"pass\":4,"), std::string::npos) << "--frames=3 ends after pass 3";
}
