// The package file format, shared by the reader (Package) and the packing tool's writer
// (PackageWriter). All integers are little-endian.
//
//     header  "VXPK", u32 version, u32 index size, u32 index checksum, u64 data size
//     index   str package name
//             u32 dependency count, str per direct dependency
//             u32 asset count, per asset: str full name ("@" kept), u8 kind,
//                                         u64 offset in the data, u64 size, u32 checksum
//     data    the assets' bytes
//
// A str is a u16 byte count and UTF-8 bytes. Checksums are 32-bit FNV-1a. The file is exactly
// header + index + data long; anything else is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Pellor {

class PackageStream;

// What the bytes of an asset are. A template and a data asset are both JSON; a data asset
// has a top-level "type". A model is a glTF file, loaded as a Model template. A picture (PNG,
// JPEG), a sound (WAV, OGG) and a shader's source are decoded into a texture, a clip and a
// shader when loaded.
enum class AssetKind : uint8_t { Bytes = 0, Template = 1, Data = 2, Model = 3, Texture = 4, Audio = 5, Shader = 6 };

struct PackageEntry {
    std::string name;
    AssetKind kind = AssetKind::Bytes;
    uint64_t offset = 0;  // from the start of the data
    uint64_t size = 0;
    uint32_t checksum = 0;
};

struct PackageIndex {
    std::string name;
    std::vector<std::string> dependencies;
    std::vector<PackageEntry> entries;  // in name order
    uint64_t dataStart = 0;             // where the data begins in the stream

    // Binary search by full name; null when absent.
    const PackageEntry* Find(std::string_view name) const;
};

namespace PackageFormat {
inline constexpr char kMagic[4] = {'V', 'X', 'P', 'K'};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 24;

uint32_t Checksum(std::span<const uint8_t> bytes);
// Reads and checks the header and the index. False with the reason in `error` for
// anything but a whole, well-formed package; nothing is allocated beyond the stream's size.
bool ReadIndex(PackageStream& stream, PackageIndex& index, std::string& error);
}  // namespace PackageFormat

}  // namespace Pellor
