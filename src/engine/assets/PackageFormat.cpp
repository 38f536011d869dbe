/*
 * Turns the front of a package stream into a checked PackageIndex and finds assets in it by name.
 * ReadIndex works from the outside in: the header, then its sizes against the stream's length,
 * then the index checksum, and only then the index fields, taken in order through a Cursor. The
 * search in Find relies on the strict name order that ReadIndex enforces at the end. Asset bytes
 * are not read here; their checksums are just carried into the entries.
 */
#include "engine/assets/PackageFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/assets/PackageStream.h"

namespace Pellor {

const PackageEntry* PackageIndex::Find(std::string_view n) const {
    // lower_bound gives the first entry not less than the key, which may be a later name or the
    // end, hence the equality test below. The pointer returned goes into entries and lasts only
    // while that vector is unchanged.
    auto it = std::lower_bound(entries.begin(), entries.end(), n,
                               [](const PackageEntry& e, std::string_view key) { return e.name < key; });
    return it != entries.end() && it->name == n ? &*it : nullptr;
}

namespace PackageFormat {

uint32_t Checksum(std::span<const uint8_t> bytes) {
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) {
        // The xor comes before the multiplication; swapping them would give other sums than those
        // stored in packages. Empty input yields the starting value.
        h ^= b;
        h *= 16777619u;
    }
    return h;
}

namespace {
// Reads fields off the index bytes; every read checks what is left first.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}
    size_t left() const { return m_Bytes.size() - m_Pos; }
    bool U8(uint8_t& v) { return Fixed(&v, 1); }
    bool U16(uint16_t& v) { return Fixed(&v, 2); }
    bool U32(uint32_t& v) { return Fixed(&v, 4); }
    bool U64(uint64_t& v) { return Fixed(&v, 8); }
    bool Str(std::string& s) {
        uint16_t n = 0;
        // When the length is read but too few bytes follow, the two length bytes are already
        // consumed, so a caller must give up after a failure.
        if (!U16(n) || n > left()) return false;
        s.assign(reinterpret_cast<const char*>(m_Bytes.data() + m_Pos), n);
        m_Pos += n;
        return true;
    }

private:
    // Builds the value byte by byte, lowest first, so neither alignment nor the host's byte order
    // matters: 34 12 read as two bytes gives 0x1234. A failed read changes neither the value nor
    // the position.
    template <typename T>
    bool Fixed(T* v, size_t n) {
        if (left() < n) return false;
        uint64_t x = 0;
        for (size_t i = 0; i < n; ++i) x |= static_cast<uint64_t>(m_Bytes[m_Pos + i]) << (8 * i);
        *v = static_cast<T>(x);
        m_Pos += n;
        return true;
    }
    std::span<const uint8_t> m_Bytes;
    size_t m_Pos = 0;
};

uint64_t Le(const uint8_t* p, int n) {
    uint64_t x = 0;
    for (int i = 0; i < n; ++i) x |= static_cast<uint64_t>(p[i]) << (8 * i);
    return x;
}

// The smallest an index record can be, so that a count can be checked against the bytes
// left before anything is reserved for it.
constexpr size_t kMinDependency = 2;
// An empty name's length, the kind, offset, size and checksum make 23 bytes; with 100 bytes left,
// a count above 4 is refused.
constexpr size_t kMinEntry = 2 + 1 + 8 + 8 + 4;
}  // namespace

bool ReadIndex(PackageStream& stream, PackageIndex& index, std::string& error) {
    uint64_t total = stream.Size();
    if (total < kHeaderSize) {
        error = fmt::format("not a package: {0} bytes, shorter than the header", total);
        return false;
    }
    uint8_t header[kHeaderSize];
    if (stream.Read(0, header) != kHeaderSize) {
        error = "the header cannot be read";
        return false;
    }
    if (std::memcmp(header, kMagic, 4) != 0) {
        error = "not a package: wrong magic";
        return false;
    }
    uint32_t version = static_cast<uint32_t>(Le(header + 4, 4));
    if (version != kVersion) {
        error = fmt::format("package version {0} is not supported (this engine reads {1})", version, kVersion);
        return false;
    }
    uint64_t indexSize = Le(header + 8, 4);
    uint32_t indexSum = static_cast<uint32_t>(Le(header + 12, 4));
    uint64_t dataSize = Le(header + 16, 8);
    uint64_t body = total - kHeaderSize;
    // The first test keeps body - indexSize from wrapping below zero. With 124 bytes in all, body
    // is 100, so an index of 40 needs a data size of exactly 60.
    if (indexSize > body || dataSize != body - indexSize) {
        error = fmt::format("truncated or padded: the header announces {0} + {1} bytes, the file holds {2}", indexSize,
                            dataSize, body);
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(indexSize));
    if (stream.Read(kHeaderSize, bytes) != bytes.size()) {
        error = "the index cannot be read";
        return false;
    }
    if (Checksum(bytes) != indexSum) {
        error = "the index is corrupt (checksum mismatch)";
        return false;
    }

    Cursor c(bytes);
    // Parsing fills a local index, so a failure at any later field leaves the caller's untouched.
    PackageIndex out;
    out.dataStart = kHeaderSize + indexSize;
    uint32_t count = 0;
    if (!c.Str(out.name) || !c.U32(count) || count > c.left() / kMinDependency) {
        error = "the index is malformed (dependencies)";
        return false;
    }
    out.dependencies.resize(count);
    for (std::string& d : out.dependencies)
        if (!c.Str(d) || d.empty()) {
            error = "the index is malformed (a dependency)";
            return false;
        }
    if (!c.U32(count) || count > c.left() / kMinEntry) {
        error = "the index is malformed (asset count)";
        return false;
    }
    out.entries.resize(count);
    for (PackageEntry& e : out.entries) {
        uint8_t kind = 0;
        if (!c.Str(e.name) || !c.U8(kind) || !c.U64(e.offset) || !c.U64(e.size) || !c.U32(e.checksum)) {
            error = "the index is malformed (an asset)";
            return false;
        }
        if (e.name.empty() || kind > static_cast<uint8_t>(AssetKind::Shader)) {
            error = fmt::format("the index is malformed (asset \"{0}\", kind {1})", e.name, kind);
            return false;
        }
        e.kind = static_cast<AssetKind>(kind);
        // Compared by subtraction because offset + size could overflow 64 bits. With 100 bytes of
        // data, offset 90 and size 20 fail, as 20 > 10; an empty asset at offset 100 passes.
        if (e.offset > dataSize || e.size > dataSize - e.offset) {
            error = fmt::format("asset \"{0}\" lies outside the data", e.name);
            return false;
        }
    }
    if (c.left() != 0) {
        error = "the index is malformed (trailing bytes)";
        return false;
    }
    // Strictly ascending names rule out duplicates as well as disorder.
    for (size_t i = 1; i < out.entries.size(); ++i)
        if (!(out.entries[i - 1].name < out.entries[i].name)) {
            error = fmt::format("the index is malformed (asset \"{0}\" out of order or twice)", out.entries[i].name);
            return false;
        }
    index = std::move(out);
    return true;
}

}  // namespace PackageFormat
}  // namespace Pellor
