// UITweenElement: what every UI tween adds to its timeline base: it is a UI element whose
// update key is the effect's name, with its rectangle transform found on first use. The
// tween classes derive from it over their timeline base; it owns nothing.
#pragma once

#include <string>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/toolkit/RectTransform.h"
#include "ui/base/IUIUpdate.h"

namespace Varnix {

template <typename TweenBase>
class UITweenElement : public TweenBase, public virtual IUIUpdate {
public:
    const std::string& updateKey() const override { return this->effectName; }
    void setUpdateKey(std::string key) override { this->effectName = std::move(key); }
    // An object with a plain transform has none, and is looked at again next time.
    Pellor::RectTransform* rectTransform() override {
        if (!m_RectTransform && !this->IsDestroying() && this->sceneObject())
            m_RectTransform =
                Pellor::Ref<Pellor::RectTransform>(dynamic_cast<Pellor::RectTransform*>(this->transform()));
        return m_RectTransform.Get();
    }
    // Switching the object on restarts the tween when it plays on activation.
    void VX_SetActive(bool active) override { this->sceneObject()->SetActive(active); }
    // A tween takes no value.
    void VX_SetValue(const Pellor::Value&) override {}

protected:
    Pellor::Ref<Pellor::RectTransform> m_RectTransform;
};

// The element members every UI tween shows scripts.
template <typename T, typename C>
void DescribeUITweenElement(C& c) {
    c.template Property<&T::updateKey, &T::setUpdateKey>("updateKey")
        .template Property<&T::rectTransform>("rectTransform")
        .template Method<&T::VX_SetActive>("SetActive")
        .template Method<&T::VX_SetValue>("SetValue");
}

}  // namespace Varnix
