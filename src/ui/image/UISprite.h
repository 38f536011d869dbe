// UISprite: the framework's image of one atlas sprite, chosen by name through the view
// manager's atlas lookup. It can grey out (one shared grey material), draw nothing while
// keeping its rectangle, size itself to its sprite, return to its authored sprite on reset,
// and animate its fill amount as a tracked routine. Views own it through their templates.
#pragma once

#include <string>

#include "core/frame/Lifecycle.h"
#include "engine/toolkit/Image.h"
#include "ui/base/IUIUpdate.h"
#include "ui/color/IUIColorable.h"

namespace Varnix {

class UISprite : public Pellor::Image, public virtual IUIUpdate, public IUIColorable, public IOnReset {
    PELLOR_CLASS(UISprite)
public:
    UISprite() = default;

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override { return Pellor::Graphic::rectTransform(); }
    void VX_SetActive(bool active) override;
    // Nil: nothing; text: that sprite; anything else clears the sprite.
    void VX_SetValue(const Pellor::Value& value) override;
    void VX_SetGrey(bool opera) override;
    void VX_SetAlpha(float value) override;
    void VX_SetColor(Pellor::Color value) override;
    void VX_OnReset() override;
    virtual void VX_SetSprite(const std::string& spriteName);

    int32_t VX_SmoothFillAmount(float to, float duration) {
        return VX_SmoothFillAmount(fillAmount(), to, duration, false);
    }
    int32_t VX_SmoothFillAmount(float from, float to, float duration) {
        return VX_SmoothFillAmount(from, to, duration, false);
    }
    // `ingoreTimeScale` true steps by the scaled frame time, false by the unscaled one. A
    // duration of 0 or less fills at once.
    int32_t VX_SmoothFillAmount(float from, float to, float duration, bool ingoreTimeScale);
    void VX_StopFillAmount();
    int32_t handleFillAmount() const { return m_HandleFillAmount; }

    Pellor::Vector3 anchoredPosition() const;
    void setAnchoredPosition(Pellor::Vector3 v);
    Pellor::Vector3 sizeDelta() const;
    void setSizeDelta(Pellor::Vector3 v);
    bool hideGraphic() const { return m_HideGraphic; }
    void setHideGraphic(bool h);
    bool autoNativeSize() const { return m_AutoNativeSize; }
    void setAutoNativeSize(bool a);
    bool autoRevert() const { return m_AutoRevert; }
    void setAutoRevert(bool a) { m_AutoRevert = a; }
    bool grey() const { return m_IsGrey; }

    void Awake() override;
    void OnEnable() override;

protected:
    void OnPopulateMesh(Pellor::VertexHelper& vh) override;

private:
    int32_t m_HandleFillAmount = 0;
    std::shared_ptr<Pellor::Sprite> m_RevertSprite;
    std::string m_UpdateKey;
    bool m_AutoNativeSize = false;
    bool m_AutoRevert = false;
    bool m_HideGraphic = false;
    bool m_IsGrey = false;
};

}  // namespace Varnix
