#include "ui/image/UISprite.h"

#include <algorithm>
#include <cmath>

#include "core/frame/FrameHandle.h"
#include "core/time/GTime.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "resources/ShaderManager.h"
#include "ui/root/UIManager.h"

namespace Varnix {

namespace {

// The fill routine.
Pellor::Routine VX_ISmoothToValue(Pellor::Ref<UISprite> sprite, float from, float to, float duration,
                                  bool ingoreTimeScale) {
    float elapsed = 0, progress = 0;
    while (true) {
        UISprite* s = sprite.Get();
        if (!s) co_return;
        elapsed += ingoreTimeScale ? GTime::DeltaTime() : GTime::UnscaleDeltaTime();
        // A duration of 0 or less (or none at all) fills at once.
        progress = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        s->setFillAmount(from + (to - from) * progress);
        co_await Pellor::NextFrame{};
        if (progress >= 1) co_return;
    }
}

}  // namespace

void UISprite::Awake() {
    Image::Awake();
    if (m_AutoRevert) m_RevertSprite = sprite();
}

void UISprite::OnEnable() {
    Image::OnEnable();
    if (m_AutoNativeSize) SetNativeSize();
}

void UISprite::OnPopulateMesh(Pellor::VertexHelper& vh) {
    if (m_HideGraphic) {
        vh.Clear();
        return;
    }
    Image::OnPopulateMesh(vh);
}

void UISprite::VX_SetActive(bool active) { sceneObject()->SetActive(active); }

void UISprite::VX_SetValue(const Pellor::Value& value) {
    if (value.isNil()) return;
    VX_SetSprite(value.isString() ? value.AsString() : std::string());
}

void UISprite::VX_SetSprite(const std::string& spriteName) {
    setSprite(spriteName.empty() ? nullptr : UIManager::VX_GetInstance()->VX_GetSprite(spriteName));
    if (m_AutoNativeSize) SetNativeSize();
}

void UISprite::VX_SetGrey(bool opera) {
    m_IsGrey = opera;
    setSharedMaterial(opera ? ShaderManager::VX_GetInstance()->VX_GetUIGreyMaterial(true) : DefaultMaterial());
}

void UISprite::VX_SetAlpha(float value) {
    Pellor::Color c = color();
    c.a = value;
    setColor(c);
}

void UISprite::VX_SetColor(Pellor::Color value) { setColor(value); }

void UISprite::VX_OnReset() {
    if (m_AutoRevert) setSprite(m_RevertSprite);
}

int32_t UISprite::VX_SmoothFillAmount(float from, float to, float duration, bool ingoreTimeScale) {
    VX_StopFillAmount();
    if (!sceneObject()->activeInHierarchy()) return m_HandleFillAmount;
    m_HandleFillAmount = FrameHandle::VX_AddCoroutine(
        VX_ISmoothToValue(Pellor::Ref<UISprite>(this), from, to, duration, ingoreTimeScale), false);
    return m_HandleFillAmount;
}

void UISprite::VX_StopFillAmount() {
    if (m_HandleFillAmount == 0) return;
    int32_t h = m_HandleFillAmount;
    m_HandleFillAmount = 0;
    FrameHandle::VX_RemoveCouroutine(h, false);
}

Pellor::Vector3 UISprite::anchoredPosition() const {
    Pellor::RectTransform* r = Graphic::rectTransform();
    if (!r) return {};
    return {r->anchoredPosition().x, r->anchoredPosition().y, 0};
}
void UISprite::setAnchoredPosition(Pellor::Vector3 v) {
    if (Pellor::RectTransform* r = Graphic::rectTransform()) r->setAnchoredPosition({v.x, v.y});
}
Pellor::Vector3 UISprite::sizeDelta() const {
    Pellor::RectTransform* r = Graphic::rectTransform();
    if (!r) return {};
    return {r->sizeDelta().x, r->sizeDelta().y, 0};
}
void UISprite::setSizeDelta(Pellor::Vector3 v) {
    if (Pellor::RectTransform* r = Graphic::rectTransform()) r->setSizeDelta({v.x, v.y});
}

void UISprite::setHideGraphic(bool h) {
    m_HideGraphic = h;
    SetVerticesDirty();
}

void UISprite::setAutoNativeSize(bool a) {
    m_AutoNativeSize = a;
    if (a) SetNativeSize();
}

void UISprite::Describe(Pellor::Class<UISprite>& c) {
    using S = UISprite;
    c.Base<Pellor::Image>()
        .Implements<IUIUpdate, IUIColorable, IOnReset>()
        .Module("Varnix")
        .Authored("m_UpdateKey", &S::m_UpdateKey)
        .Authored("m_AutoNativeSize", &S::m_AutoNativeSize)
        .Authored("m_AutoRevert", &S::m_AutoRevert)
        .Authored("m_HideGraphic", &S::m_HideGraphic)
        .Property<&S::updateKey, &S::setUpdateKey>("updateKey")
        .Property<&S::rectTransform>("rectTransform")
        .Property<&S::anchoredPosition, &S::setAnchoredPosition>("anchoredPosition")
        .Property<&S::sizeDelta, &S::setSizeDelta>("sizeDelta")
        .Property<&S::hideGraphic, &S::setHideGraphic>("hideGraphic")
        .Property<&S::autoNativeSize, &S::setAutoNativeSize>("autoNativeSize")
        .Property<&S::autoRevert, &S::setAutoRevert>("autoRevert")
        .Property<&S::grey, &S::VX_SetGrey>("grey")
        .Property<&S::handleFillAmount>("handleFillAmount")
        .Method<&S::VX_SetActive>("SetActive")
        .Method<&S::VX_SetValue>("SetValue")
        .Method<&S::VX_SetGrey>("SetGrey")
        .Method<&S::VX_SetAlpha>("SetAlpha")
        .Method<&S::VX_SetColor>("SetColor")
        .Method<&S::VX_SetSprite>("SetSprite")
        .Method<static_cast<int32_t (S::*)(float, float)>(&S::VX_SmoothFillAmount)>("SmoothFillAmount")
        .Method<static_cast<int32_t (S::*)(float, float, float)>(&S::VX_SmoothFillAmount)>("SmoothFillAmount")
        .Method<static_cast<int32_t (S::*)(float, float, float, bool)>(&S::VX_SmoothFillAmount)>("SmoothFillAmount")
        .Method<&S::VX_StopFillAmount>("StopFillAmount")
        .Method<&S::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(UISprite)

}  // namespace Varnix
