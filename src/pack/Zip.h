// Zip: the packing tool's archives. ZipWriter builds one archive whose bytes depend only
// on what was added: entries in the order given, a fixed time stamp and fixed attributes.
// ReadZip gives an archive's entries back, for checks and the patch tool. Whoever packs
// owns the writer; nothing here is shared between threads.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Varnix::Pack {

class ZipWriter {
public:
    // Compressed entries shrink the archive; stored ones suit what is compressed already
    // (an archive inside an archive).
    enum class Method { Deflate, Store };

    void Add(std::string name, std::vector<uint8_t> bytes, Method method = Method::Deflate);
    // A folder entry ("assets/").
    void AddFolder(std::string name);
    // Writes the archive to `path`; false with the reason in `error`.
    bool Write(const std::string& path, std::string& error) const;

private:
    struct Entry {
        std::string name;
        std::shared_ptr<std::vector<uint8_t>> bytes;  // null for a folder
        Method method;
    };
    std::vector<Entry> m_Entries;
};

// Entry name to bytes (folders left out); none when the file is no readable archive.
std::optional<std::map<std::string, std::vector<uint8_t>>> ReadZip(const std::string& path,
                                                                   std::string* error = nullptr);

}  // namespace Varnix::Pack
