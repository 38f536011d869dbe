// Whole writes and reads on a file descriptor: each call goes on through short transfers and
// interrupted calls, and fails on an error, or, for a read, on the end of the file before `n`
// bytes.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace Pellor {

inline bool WriteAll(int fd, const void* data, size_t n) {
    auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

inline bool ReadAll(int fd, void* data, size_t n) {
    auto* p = static_cast<char*>(data);
    while (n > 0) {
        ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

}  // namespace Pellor
