// Low-level helpers the editor's file writers share.
#pragma once

#include <string>

#include <sys/types.h>

// The process's umask, read without changing it.
mode_t UserMask();
// Writes all of `bytes` to `fd`, retrying short and interrupted writes; false
// with errno set on a failure.
bool WriteAll(int fd, const std::string& bytes);
