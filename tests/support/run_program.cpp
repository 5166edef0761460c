#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

extern char** environ;

namespace support {

namespace {

// Both ends close on exec, so a program started later by another thread
// does not keep a pipe open and delay the end of its output.
bool makePipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC) == 0; }

std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& extra) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        const std::string kv = *e;
        const size_t eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : extra) vars[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
    return out;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

ProgramResult runProgram(const std::vector<std::string>& argv, const ProgramRun& how) {
    ProgramResult r;
    if (argv.empty()) return r;
    int outPipe[2], errPipe[2];
    if (!makePipe(outPipe)) return r;
    if (!makePipe(errPipe)) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return r;
    }

    // Everything the child needs is built before it starts: posix_spawn
    // leaves no window in which a multithreaded test process could run
    // allocations in a copy of itself.
    std::vector<std::string> args = argv, env = environmentWith(how.env);
    std::vector<char*> argPtrs = pointers(args), envPtrs = pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawnattr_t attrs;
    posix_spawnattr_init(&attrs);
    // Its own process group, so the time limit also stops what it started.
    posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attrs, 0);

    pid_t pid = -1;
    const int spawned =
        argv[0].find('/') == std::string::npos
            ? ::posix_spawnp(&pid, argPtrs[0], &actions, &attrs, argPtrs.data(), envPtrs.data())
            : ::posix_spawn(&pid, argPtrs[0], &actions, &attrs, argPtrs.data(), envPtrs.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attrs);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        r.err = "cannot start " + argv[0] + ": " + std::strerror(spawned);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return r;
    }

    // Read both outputs as they come, so a program that writes a lot never
    // blocks on a full pipe, until both are closed or the time is up.
    const auto deadline = std::chrono::steady_clock::now() + how.timeLimit;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            r.timedOut = true;
            break;
        }
        const int ready = ::poll(fds, 2, int(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);

    int raw = 0;
    if (!r.timedOut) {
        // The outputs are closed; the program is ending. It may still have
        // a moment of work left, which the same time limit covers.
        while (true) {
            const pid_t done = ::waitpid(pid, &raw, WNOHANG);
            if (done == pid) break;
            if (done < 0 && errno != EINTR) return r;
            if (std::chrono::steady_clock::now() >= deadline) {
                r.timedOut = true;
                break;
            }
            ::usleep(10 * 1000);
        }
    }
    if (r.timedOut) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &raw, 0);
        r.status = -1;
        return r;
    }
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    return r;
}

const char* gameExe() { return TUK_GAME_EXE; }

ProgramResult runGame(const std::vector<std::string>& args, ProgramRun how) {
    std::vector<std::string> argv{gameExe()};
    argv.insert(argv.end(), args.begin(), args.end());
    how.env.insert(how.env.begin(), {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    return runProgram(argv, how);
}

}  // namespace support
