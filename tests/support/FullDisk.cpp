// Preloaded into a player started by a test, it makes the disk fill up: once the process has
// written VARNIX_DISK_BUDGET bytes to regular files, every further write to a regular file
// fails with ENOSPC (a write that crosses the budget writes the part that fits, as a full
// disk does). Pipes, sockets, terminals and standard output and error are not counted, so
// the test still reads the player's output.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

std::atomic<int64_t> g_Left{-1};
std::atomic<bool> g_Ready{false};

void Init() {
    if (g_Ready.load(std::memory_order_acquire)) return;
    const char* v = std::getenv("VARNIX_DISK_BUDGET");
    g_Left = v ? std::strtoll(v, nullptr, 10) : -1;
    g_Ready.store(true, std::memory_order_release);
}

bool IsFile(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// How many of `want` bytes may go to fd; -1 with errno set when none.
ssize_t Allow(int fd, size_t want) {
    Init();
    // Standard output and error stay writable even when a test sends them to files.
    if (want == 0 || fd <= 2 || !IsFile(fd)) return static_cast<ssize_t>(want);
    int64_t left = g_Left.load();
    if (left < 0) return static_cast<ssize_t>(want);  // no budget set
    while (true) {
        if (left == 0) {
            errno = ENOSPC;
            return -1;
        }
        int64_t take = static_cast<int64_t>(want) < left ? static_cast<int64_t>(want) : left;
        if (g_Left.compare_exchange_weak(left, left - take)) return static_cast<ssize_t>(take);
    }
}

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
    static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    ssize_t ok = Allow(fd, n);
    if (ok < 0) return -1;
    return real(fd, buf, static_cast<size_t>(ok));
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    ssize_t ok = Allow(fd, n);
    if (ok < 0) return -1;
    return real(fd, buf, static_cast<size_t>(ok), at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
    static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    ssize_t ok = Allow(fd, n);
    if (ok < 0) return -1;
    return real(fd, buf, static_cast<size_t>(ok), at);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
    static auto real = Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    size_t total = 0;
    for (int i = 0; i < count; ++i) total += iov[i].iov_len;
    ssize_t ok = Allow(fd, total);
    if (ok < 0) return -1;
    if (static_cast<size_t>(ok) == total) return real(fd, iov, count);
    // Only a part fits: write the leading bytes that do.
    static auto one = Next<ssize_t (*)(int, const void*, size_t)>("write");
    size_t done = 0;
    for (int i = 0; i < count && done < static_cast<size_t>(ok); ++i) {
        size_t n = iov[i].iov_len < static_cast<size_t>(ok) - done ? iov[i].iov_len : static_cast<size_t>(ok) - done;
        ssize_t w = one(fd, iov[i].iov_base, n);
        if (w < 0) return done ? static_cast<ssize_t>(done) : -1;
        done += static_cast<size_t>(w);
        if (static_cast<size_t>(w) < n) break;
    }
    return static_cast<ssize_t>(done);
}

}  // extern "C"
