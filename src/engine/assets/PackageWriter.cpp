/*
 * Collects dependencies and assets in memory, lays them out as one package image and puts it on
 * disk. AddAsset keeps the assets sorted as they arrive, so Build can walk them twice in the same
 * order, once for the index and once for the data. Build changes nothing in the writer, so it can
 * be called repeatedly.
 */
#include "engine/assets/PackageWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Pellor {

namespace {
// The largest length that the two-byte count before a string can hold.
constexpr size_t kMaxName = 0xFFFF;

// Emits the low bytes of v, lowest first, and drops the rest: 0x1234 in two bytes becomes 34 12.
void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutStr(std::vector<uint8_t>& out, const std::string& s) {
    Put(out, s.size(), 2);
    out.insert(out.end(), s.begin(), s.end());
}
}  // namespace

void PackageWriter::AddDependency(std::string name) {
    if (name.empty() || name.size() > kMaxName) return;
    if (std::find(m_Dependencies.begin(), m_Dependencies.end(), name) == m_Dependencies.end())
        m_Dependencies.push_back(std::move(name));
}

bool PackageWriter::AddAsset(std::string name, AssetKind kind, std::vector<uint8_t> bytes) {
    if (name.empty() || name.size() > kMaxName) return false;
    // The position found serves both as the duplicate test and as the insertion point. The order
    // is std::string's byte order, the same one the reader checks and searches by.
    auto it = std::lower_bound(m_Assets.begin(), m_Assets.end(), name,
                               [](const Item& i, const std::string& n) { return i.name < n; });
    if (it != m_Assets.end() && it->name == name) return false;
    m_Assets.insert(it, Item{std::move(name), kind, std::move(bytes)});
    return true;
}

std::vector<uint8_t> PackageWriter::Build() const {
    std::vector<uint8_t> index;
    PutStr(index, m_Name.size() > kMaxName ? std::string() : m_Name);  // too long to name: unnamed
    Put(index, m_Dependencies.size(), 4);
    for (const std::string& d : m_Dependencies) PutStr(index, d);
    Put(index, m_Assets.size(), 4);
    // Running total of the asset sizes: assets of 10 and 5 bytes get offsets 0 and 10, and the
    // final 15 becomes the header's data size.
    uint64_t offset = 0;
    for (const Item& a : m_Assets) {
        PutStr(index, a.name);
        Put(index, static_cast<uint8_t>(a.kind), 1);
        Put(index, offset, 8);
        Put(index, a.bytes.size(), 8);
        Put(index, PackageFormat::Checksum(a.bytes), 4);
        offset += a.bytes.size();
    }
    // The header needs the index's size and checksum, so it is written after the index is
    // complete. Its fields add up to kHeaderSize, 24 bytes.
    std::vector<uint8_t> out(PackageFormat::kMagic, PackageFormat::kMagic + 4);
    Put(out, PackageFormat::kVersion, 4);
    Put(out, index.size(), 4);
    Put(out, PackageFormat::Checksum(index), 4);
    Put(out, offset, 8);
    out.reserve(out.size() + index.size() + offset);
    out.insert(out.end(), index.begin(), index.end());
    for (const Item& a : m_Assets) out.insert(out.end(), a.bytes.begin(), a.bytes.end());
    return out;
}

bool PackageWriter::WriteFile(const std::string& path, std::string& error) const {
    std::vector<uint8_t> bytes = Build();
    // The temporary file sits beside the target, so the rename stays within one directory and
    // replaces an older package in one step.
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot write ") + temp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Syncing before the rename puts the contents on disk before the final name points at them.
    // The error text is made before close, which could change errno.
    bool ok = done == bytes.size() && ::fsync(fd) == 0;
    if (!ok) error = std::string("cannot write ") + temp + ": " + std::strerror(errno);
    ::close(fd);
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::string("cannot rename ") + temp + ": " + std::strerror(errno);
        ok = false;
    }
    // After any failure the temporary file is removed, and a package already at path is left as it
    // was.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace Pellor
