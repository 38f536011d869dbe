/*
 * Reads packages from disk through a file descriptor, plainly or with a byte mask undone. Both
 * Open functions share OpenFile, and the stream then owns the descriptor until Close or
 * destruction. The length is taken once at opening and stays the reported size even after closing.
 */
#include "engine/assets/PackageStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Pellor {

// On success the caller owns the descriptor; on failure nothing stays open and size is not set.
// Only regular files pass, since st_size and positional reads are dependable for those.
int FilePackageStream::OpenFile(const std::string& path, uint64_t& size, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = std::string("cannot open: ") + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error) *error = "not a regular file";
        ::close(fd);
        return -1;
    }
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}

std::shared_ptr<FilePackageStream> FilePackageStream::Open(const std::string& path, std::string* error) {
    uint64_t size = 0;
    int fd = OpenFile(path, size, error);
    if (fd < 0) return nullptr;
    return std::shared_ptr<FilePackageStream>(new FilePackageStream(fd, size, path));
}

FilePackageStream::~FilePackageStream() { Close(); }

void FilePackageStream::Close() {
    std::lock_guard lock(m_Lock);
    if (m_Fd >= 0) ::close(m_Fd);
    // Marking it closed makes a second Close harmless, where the same number might by then belong
    // to another file, and makes later reads deliver 0 bytes.
    m_Fd = -1;
}

bool FilePackageStream::isOpen() const {
    std::lock_guard lock(m_Lock);
    return m_Fd >= 0;
}

size_t FilePackageStream::Read(uint64_t offset, std::span<uint8_t> out) {
    // Positional reads share no file position, so the worker and the main thread can
    // both read without seeking each other's place away.
    std::lock_guard lock(m_Lock);
    size_t done = 0;
    // pread may deliver less than asked, so the loop goes on until the buffer is full. A signal
    // interruption is retried; the end of the file or an error stops it, keeping what was already
    // read.
    while (m_Fd >= 0 && done < out.size()) {
        ssize_t n = ::pread(m_Fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

uint8_t ScrambledPackageStream::Mask(int32_t byteKey, int32_t byteOfs) {
    // For key 5 and offset 0x103, k is 0xFA and the offset contributes 0x03, giving a mask of
    // 0xF9. The test is on the whole key, so 256 is not 0 and gives k = 0xFF.
    uint8_t k = byteKey != 0 ? static_cast<uint8_t>(~static_cast<uint32_t>(byteKey) & 0xFF) : 0;
    return static_cast<uint8_t>((static_cast<uint32_t>(byteOfs) & 0xFF) ^ k);
}

void ScrambledPackageStream::Scramble(std::span<uint8_t> bytes, int32_t byteKey, int32_t byteOfs) {
    uint8_t m = Mask(byteKey, byteOfs);
    if (m == 0) return;
    for (uint8_t& b : bytes) b ^= m;
}

std::shared_ptr<ScrambledPackageStream> ScrambledPackageStream::Open(const std::string& path, int32_t byteKey,
                                                                     int32_t byteOfs, std::string* error) {
    uint64_t size = 0;
    int fd = OpenFile(path, size, error);
    if (fd < 0) return nullptr;
    return std::shared_ptr<ScrambledPackageStream>(new ScrambledPackageStream(fd, size, path, byteKey, byteOfs));
}

size_t ScrambledPackageStream::Read(uint64_t offset, std::span<uint8_t> out) {
    size_t n = FilePackageStream::Read(offset, out);
    // Only the n bytes delivered are unmasked; the rest of the buffer still holds the caller's
    // data.
    Scramble(out.first(n), m_ByteKey, m_ByteOfs);
    return n;
}

}  // namespace Pellor
