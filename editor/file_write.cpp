/*
 * Reads the process umask by setting it to zero and restoring it at once, and writes a whole
 * buffer by looping until every byte is written or write fails.
 */
#include "file_write.h"

#include <cerrno>
#include <cstddef>

#include <sys/stat.h>
#include <unistd.h>

mode_t UserMask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
