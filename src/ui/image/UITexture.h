// UITexture: the framework's image of a whole texture, loaded by asset name, from a file or
// from the web through the texture manager. It holds one reference in the reference-object
// cache on the texture it shows, so that textures no element shows can be unloaded, and the
// texture itself by a shared pointer while it shows it. Only the newest web request may
// deliver its picture and call its callback. A web texture is cleared by the next reset.
// Views own it through their templates. UITextureAutoLoader fills one once at start.
#pragma once

#include <memory>
#include <string>

#include "core/frame/Lifecycle.h"
#include "core/settings/GlobalSettings.h"
#include "engine/toolkit/Image.h"
#include "ui/base/IUIUpdate.h"
#include "ui/color/IUIColorable.h"

namespace Pellor {
class Texture2D;
}

namespace Varnix {

class UITexture : public Pellor::RawImage, public virtual IUIUpdate, public IUIColorable, public IOnReset {
    PELLOR_CLASS(UITexture)
public:
    UITexture() = default;

    bool autoNativeSize = false;

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override { return Pellor::Graphic::rectTransform(); }
    void VX_SetActive(bool active) override;
    // Text: that texture; anything else, nil included, clears it.
    void VX_SetValue(const Pellor::Value& value) override;
    void VX_SetGrey(bool opera) override;
    void VX_SetAlpha(float value) override;
    void VX_SetColor(Pellor::Color value) override;
    // Clears a web texture that arrived since the last reset.
    void VX_OnReset() override;

    void VX_SetRect(float x, float y, float w, float h) { setUvRect({x, y, w, h}); }
    void VX_SetTexture(const std::string& textureName);
    void VX_SetLocalTexture(const std::string& textureFile);
    int32_t VX_SetWebTexture(const std::string& url) { return VX_SetWebTextureWithCallback(url, nullptr); }
    // Invisible until the picture arrives; the callback hears true when none came.
    int32_t VX_SetWebTextureWithCallback(const std::string& url, DelegateBoolMethod callback);
    void VX_Clear();
    void VX_Clear(bool alphaZero);

    Pellor::Vector3 anchoredPosition() const;
    void setAnchoredPosition(Pellor::Vector3 v);
    Pellor::Vector3 sizeDelta() const;
    void setSizeDelta(Pellor::Vector3 v);
    bool grey() const { return m_IsGrey; }
    bool markChanged() const { return m_MarkChanged; }
    bool waitingWeb() const { return static_cast<bool>(m_OnWebTextureLoaded); }

    void OnDestroy() override;

private:
    void VX_SetRawTexture(std::shared_ptr<Pellor::Texture2D> texture);
    void VX_OnWebTextureLoaded(std::shared_ptr<Pellor::Texture2D> tex2d);
    // A newer request of any kind: web pictures asked for before it are no longer wanted.
    void Supersede() { ++m_Request; }

    std::string m_UpdateKey;
    DelegateBoolMethod m_OnWebTextureLoaded;
    bool m_MarkChanged = false;
    bool m_IsGrey = false;
    uint64_t m_Request = 0;
    std::shared_ptr<Pellor::Texture2D> m_Shown;
};

class UITextureAutoLoader : public Pellor::Behaviour {
    PELLOR_CLASS(UITextureAutoLoader)
public:
    enum class FolderType { ShippedAssets = 0, Persistent = 1, ResourcePackage = 2 };

    Pellor::Ref<UITexture> target;
    FolderType folderType = FolderType::ShippedAssets;
    std::string fileName;  // one or more names separated by ';', tried in order
    bool enableOnAccessable = false;

    void Awake() override;
    void Start() override;

private:
    bool VX_LoadTexture(const std::string& fName);
};

const Pellor::EnumInfo& DescribeEnum(UITextureAutoLoader::FolderType*);

}  // namespace Varnix
