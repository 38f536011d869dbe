// TextureManager: hands out 2D textures from the packages (by asset name), from image files,
// from image bytes and from web addresses. A web picture is kept in the persistent
// textures folder under its key (the address's file name without extension) and read from
// there by later requests, so it shows again after a restart with the server gone.
// Textures it decodes itself are registered in the object reference cache, which is also
// its first lookup.
//
// Made on first use and never registered with the frame registry (its start call is made by
// whoever needs the folder). Not reachable from scripts: the UI's texture widgets and the
// characters' render part call it. Main thread only; downloads run as tracked routines.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/frame/HandleSingleton.h"
#include "engine/routine/Routine.h"

namespace Pellor {
class Texture2D;
}

namespace Varnix {

// One 2D texture, null on failure.
using DelegateTexture = std::function<void(std::shared_ptr<Pellor::Texture2D>)>;

class TextureManager : public HandleSingleton<TextureManager>, public IOnStart {
    PELLOR_CLASS(TextureManager)
public:
    std::shared_ptr<Pellor::Texture2D> VX_LoadTexture(const std::string& textureName);
    int VX_LoadTextureAsync(const std::string& textureName, DelegateTexture callback);
    std::shared_ptr<Pellor::Texture2D> VX_LoadTextureLocal(const std::string& filePath);
    std::shared_ptr<Pellor::Texture2D> VX_LoadTextureBytes(std::span<const uint8_t> bytes,
                                                           const std::string& alitsName);
    int VX_LoadTextureFromCacheOrDownload(const std::string& url, DelegateTexture methodCallback);
    void VX_AddMapWebToLocal(const std::string& key, const std::string& value);
    void VX_RemoveMapWebToLocal(const std::string& key);
    void VX_OnStart() override;

    // The key of a web address: its file name without the last extension; "" when it has
    // none ("." and ".." are none either).
    static std::string VX_WebKey(const std::string& url);
    // Tests: how many requests wait for the key's download.
    int PendingCount(const std::string& key) const;

private:
    friend class HandleSingleton<TextureManager>;
    TextureManager() = default;

    // Decodes and registers; null (logged) for bytes that are not a picture.
    std::shared_ptr<Pellor::Texture2D> VX_SerializeImageFormBytes(std::span<const uint8_t> bytes,
                                                                  const std::string& texName);
    Pellor::Routine VX_ILoadTextureFormWeb(std::string url);
    void VX_InvokeWebTextureRequestCallback(const std::string& fileName, std::shared_ptr<Pellor::Texture2D> texture);

    std::unordered_map<std::string, std::vector<DelegateTexture>> m_DicWebTextureRequeset;
    std::unordered_map<std::string, std::string> m_DicMapWebTextureToLocal;
};

}  // namespace Varnix
