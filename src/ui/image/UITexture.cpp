#include "ui/image/UITexture.h"

#include <fmt/format.h>

#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"
#include "core/util/GHelper.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Texture.h"
#include "resources/RefObjectManager.h"
#include "resources/ShaderManager.h"
#include "resources/TextureManager.h"

namespace Varnix {

void UITexture::VX_SetActive(bool active) { sceneObject()->SetActive(active); }

void UITexture::VX_SetValue(const Pellor::Value& value) {
    if (value.isString())
        VX_SetTexture(value.AsString());
    else
        VX_Clear();
}

void UITexture::VX_SetRawTexture(std::shared_ptr<Pellor::Texture2D> t) {
    if (t == m_Shown) return;
    if (m_Shown) RefObjectManager::VX_GetInstance()->VX_ReleaseRef(m_Shown.get());
    m_Shown = t;
    setTexture(t);
    if (!t) return;
    RefObjectManager::VX_GetInstance()->VX_RetainRef(t);
    if (autoNativeSize) SetNativeSize();
}

void UITexture::VX_SetTexture(const std::string& textureName) {
    Supersede();
    if (textureName.empty()) {
        VX_SetRawTexture(nullptr);
        return;
    }
    VX_SetRawTexture(TextureManager::VX_GetInstance()->VX_LoadTexture(textureName));
}

void UITexture::VX_SetLocalTexture(const std::string& textureFile) {
    Supersede();
    VX_SetRawTexture(TextureManager::VX_GetInstance()->VX_LoadTextureLocal(textureFile));
}

int32_t UITexture::VX_SetWebTextureWithCallback(const std::string& url, DelegateBoolMethod callback) {
    setColor({1, 1, 1, 0});
    Supersede();
    if (url.empty()) {
        VX_SetRawTexture(nullptr);
        return 0;
    }
    m_OnWebTextureLoaded = std::move(callback);
    uint64_t request = m_Request;
    return TextureManager::VX_GetInstance()->VX_LoadTextureFromCacheOrDownload(
        url, [self = Pellor::Ref<UITexture>(this), request](std::shared_ptr<Pellor::Texture2D> tex) {
            UITexture* t = self.Get();
            // Ignored once the element is gone, or when a newer request has been made.
            if (!t || t->IsDestroying() || request != t->m_Request) return;
            t->VX_OnWebTextureLoaded(std::move(tex));
        });
}

void UITexture::VX_OnWebTextureLoaded(std::shared_ptr<Pellor::Texture2D> tex2d) {
    Pellor::Ref<UITexture> keep(this);
    if (tex2d) {
        setColor({1, 1, 1, 1});
        tex2d->setFilterMode(Pellor::FilterMode::Bilinear);
    }
    bool failed = !tex2d;
    VX_SetRawTexture(std::move(tex2d));
    m_MarkChanged = true;
    DelegateBoolMethod callback = std::move(m_OnWebTextureLoaded);
    m_OnWebTextureLoaded = nullptr;
    if (callback) callback(failed);
}

void UITexture::VX_Clear() {
    Supersede();
    VX_SetRawTexture(nullptr);
}

void UITexture::VX_Clear(bool alphaZero) {
    if (alphaZero) setColor({1, 1, 1, 0});
    VX_Clear();
    m_OnWebTextureLoaded = nullptr;
}

void UITexture::VX_OnReset() {
    if (!m_MarkChanged) return;
    if (m_Shown) VX_SetRawTexture(nullptr);
    m_MarkChanged = false;
}

void UITexture::OnDestroy() {
    Supersede();
    VX_SetRawTexture(nullptr);
    m_OnWebTextureLoaded = nullptr;
}

void UITexture::VX_SetGrey(bool opera) {
    m_IsGrey = opera;
    setSharedMaterial(opera ? ShaderManager::VX_GetInstance()->VX_GetUIGreyMaterial(true) : DefaultMaterial());
}

void UITexture::VX_SetAlpha(float value) {
    Pellor::Color c = color();
    c.a = value;
    setColor(c);
}

void UITexture::VX_SetColor(Pellor::Color value) { setColor(value); }

Pellor::Vector3 UITexture::anchoredPosition() const {
    Pellor::RectTransform* r = Graphic::rectTransform();
    if (!r) return {};
    return {r->anchoredPosition().x, r->anchoredPosition().y, 0};
}
void UITexture::setAnchoredPosition(Pellor::Vector3 v) {
    if (Pellor::RectTransform* r = Graphic::rectTransform()) r->setAnchoredPosition({v.x, v.y});
}
Pellor::Vector3 UITexture::sizeDelta() const {
    Pellor::RectTransform* r = Graphic::rectTransform();
    if (!r) return {};
    return {r->sizeDelta().x, r->sizeDelta().y, 0};
}
void UITexture::setSizeDelta(Pellor::Vector3 v) {
    if (Pellor::RectTransform* r = Graphic::rectTransform()) r->setSizeDelta({v.x, v.y});
}

void UITexture::Describe(Pellor::Class<UITexture>& c) {
    using T = UITexture;
    c.Base<Pellor::RawImage>()
        .Implements<IUIUpdate, IUIColorable, IOnReset>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &T::m_UpdateKey)
        .Field("autoNativeSize", &T::autoNativeSize)
        .Property<&T::updateKey, &T::setUpdateKey>("updateKey")
        .Property<&T::rectTransform>("rectTransform")
        .Property<&T::anchoredPosition, &T::setAnchoredPosition>("anchoredPosition")
        .Property<&T::sizeDelta, &T::setSizeDelta>("sizeDelta")
        .Property<&T::grey, &T::VX_SetGrey>("grey")
        .Property<&T::markChanged>("markChanged")
        .Method<&T::VX_SetActive>("SetActive")
        .Method<&T::VX_SetValue>("SetValue")
        .Method<&T::VX_SetGrey>("SetGrey")
        .Method<&T::VX_SetAlpha>("SetAlpha")
        .Method<&T::VX_SetColor>("SetColor")
        .Method<&T::VX_SetRect>("SetRect")
        .Method<&T::VX_SetTexture>("SetTexture")
        .Method<&T::VX_SetLocalTexture>("SetLocalTexture")
        .Method<&T::VX_SetWebTexture>("SetWebTexture")
        .Method<&T::VX_SetWebTextureWithCallback>("SetWebTextureWithCallback")
        .Method<static_cast<void (T::*)()>(&T::VX_Clear)>("Clear")
        .Method<static_cast<void (T::*)(bool)>(&T::VX_Clear)>("Clear")
        .Method<&T::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(UITexture)

// ---- the auto loader ------------------------------------------------------------------------------

const Pellor::EnumInfo& DescribeEnum(UITextureAutoLoader::FolderType*) {
    static const Pellor::EnumInfo e("FolderType", {{"ShippedAssets", 0}, {"Persistent", 1}, {"ResourcePackage", 2}});
    return e;
}

void UITextureAutoLoader::Awake() {
    if (!target) target = Pellor::Ref<UITexture>(sceneObject()->GetComponent<UITexture>());
    if (UITexture* t = target.Get(); t && enableOnAccessable) t->setEnabled(false);
}

void UITextureAutoLoader::Start() {
    if (!target || fileName.empty()) return;
    for (const std::string& name : GHelper::VX_SplitString(fileName, ';'))
        if (VX_LoadTexture(name)) {
            Debugger::VX_Log(fmt::format("Auto Load Texture[{0}] Success", name));
            return;
        }
}

bool UITextureAutoLoader::VX_LoadTexture(const std::string& fName) {
    UITexture* t = target.Get();
    if (!t || fName.empty()) return false;
    std::shared_ptr<Pellor::Texture2D> tex;
    TextureManager* tm = TextureManager::VX_GetInstance();
    switch (folderType) {
        case FolderType::ShippedAssets:
            if (auto bytes = GHelper::VX_LoadAndroidAssetFile(fName); bytes && !bytes->empty()) {
                std::string alias = fName.substr(0, fName.rfind('.'));
                if (size_t slash = alias.find_last_of('/'); slash != std::string::npos) alias = alias.substr(slash + 1);
                tex = tm->VX_LoadTextureBytes(*bytes, alias);
            }
            break;
        case FolderType::Persistent:
            tex = tm->VX_LoadTextureLocal(GlobalPath::PersistentPath() + "/" + fName);
            break;
        case FolderType::ResourcePackage:
            tex = tm->VX_LoadTexture(fName);
            break;
    }
    if (!tex) return false;
    // Put on directly: the loader takes no reference of its own.
    t->setTexture(tex);
    if (enableOnAccessable) t->setEnabled(true);
    return true;
}

void UITextureAutoLoader::Describe(Pellor::Class<UITextureAutoLoader>& c) {
    using L = UITextureAutoLoader;
    c.Base<Pellor::Behaviour>()
        .Module("Varnix")
        .Field("target", &L::target)
        .Field("folderType", &L::folderType)
        .Field("fileName", &L::fileName)
        .Field("enableOnAccessable", &L::enableOnAccessable);
}
PELLOR_DEFINE_CLASS(UITextureAutoLoader)

}  // namespace Varnix
