// Asset: the base of engine objects that are loaded from packages or built-in resources and
// are not scene objects: templates, data assets, raw bytes, the package manifest. Assets are
// held by shared pointers: the package that loaded one keeps it while loaded, and whoever
// else holds it keeps it alive. Unloading a package "with its objects" destroys its assets
// even while they are held: they then read as destroying and give up their contents.
//
// BytesAsset: an asset kept as its bytes (a script, a shader's source, a file the engine has
// no decoder for yet).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Class.h"

namespace Pellor {

class Sprite;

class Asset : public Object {
    PELLOR_CLASS(Asset)
public:
    // Gives up the contents and marks the asset destroyed. Main thread only.
    void DestroyContents();

    // The sprites an asset holds (an atlas's), which a template's sprite field may name;
    // none for most.
    virtual std::vector<std::shared_ptr<Sprite>> SpritesOf() { return {}; }

protected:
    // What a subclass lets go of when destroyed while held.
    virtual void OnDestroyContents() {}
};

class BytesAsset : public Asset {
    PELLOR_CLASS(BytesAsset)
public:
    BytesAsset() = default;
    explicit BytesAsset(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    std::span<const uint8_t> bytes() const { return m_Bytes; }
    std::string text() const { return std::string(m_Bytes.begin(), m_Bytes.end()); }
    int32_t length() const { return static_cast<int32_t>(m_Bytes.size()); }

protected:
    void OnDestroyContents() override { std::vector<uint8_t>().swap(m_Bytes); }

private:
    std::vector<uint8_t> m_Bytes;
};

}  // namespace Pellor
