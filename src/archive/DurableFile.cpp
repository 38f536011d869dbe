/*
 * Replaces files so that a reader finds either the old or the new content, and hashes them.
 * WriteFile chains the other steps: WriteAll and fsync on a temporary file, Rename over the
 * target, then Sync on the folder that FolderOf names. That order matters, since a rename made
 * durable before the data could leave an empty file under the final name.
 */
#include "archive/DurableFile.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace Varnix::Durable {

bool WriteAll(int fd, const void* data, size_t n) {
    auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, or the loop could spin for ever.
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    // "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives "".
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Sync(const std::string& path) {
    // An empty path means the current folder, matching what FolderOf returns for a bare name.
    int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool SyncFileSystem(const std::string& path) {
    int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

bool Rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool WriteFile(const std::string& path, std::string_view bytes) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // close() stands on the left so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = Rename(tmp, path);
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Makes the new folder entry durable; fsync on the file did not cover its name.
    return Sync(FolderOf(path));
}

std::string Sha256File(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
    std::vector<char> buf(1 << 16);
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        // Errors and end of file both leave the loop; `ok` tells them apart, so a partial hash is
        // not returned.
        if (n < 0) ok = false;
        if (n <= 0) break;
        EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) return "";
    unsigned char md[32];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx.get(), md, &len);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

}  // namespace Varnix::Durable
