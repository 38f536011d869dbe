// Fuzz target: a package file. The first byte chooses what the rest is: with its top bit set,
// a whole package file, read through a stream that serves the bytes as they are (the index
// reader's refusals); otherwise one asset of the kind the byte names, wrapped in a package
// with good checksums, so that the template, data, model, picture, sound and shader readers
// meet the bytes. Nothing may crash, hang or allocate beyond what the input holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/FrameworkClasses.h"
#include "engine/EngineClasses.h"
#include "engine/assets/Package.h"
#include "engine/assets/PackageWriter.h"

namespace {

// The input's bytes as a seekable package stream.
class MemoryStream : public Pellor::PackageStream {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    size_t Read(uint64_t offset, std::span<uint8_t> out) override {
        if (!m_Open || offset >= m_Bytes.size()) return 0;
        size_t n = std::min<uint64_t>(out.size(), m_Bytes.size() - offset);
        std::memcpy(out.data(), m_Bytes.data() + offset, n);
        return n;
    }
    uint64_t Size() const override { return m_Bytes.size(); }
    void Close() override { m_Open = false; }
    bool isOpen() const override { return m_Open; }
    const std::string& label() const override { return m_Label; }

private:
    std::vector<uint8_t> m_Bytes;
    bool m_Open = true;
    std::string m_Label = "fuzz.pkg";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        Pellor::RegisterEngineClasses();
        Varnix::App::RegisterFrameworkClasses();
        return true;
    }();
    (void)registered;
    if (size == 0) return 0;
    std::vector<uint8_t> bytes;
    if (data[0] & 0x80) {
        bytes.assign(data + 1, data + size);
    } else {
        Pellor::PackageWriter writer("fuzz");
        writer.AddDependency("other");
        writer.AddAsset("fuzz@asset", static_cast<Pellor::AssetKind>(data[0] % 7),
                        std::vector<uint8_t>(data + 1, data + size));
        bytes = writer.Build();
    }
    std::string error;
    auto package = Pellor::Package::LoadFromStream(std::make_shared<MemoryStream>(std::move(bytes)), &error);
    if (!package) return 0;
    for (const std::string& name : package->GetAllAssetNames()) {
        // Twice: the second request is served from what the first one built.
        (void)package->LoadAsset(name);
        (void)package->LoadAsset(name);
    }
    package->Unload(true);
    return 0;
}
