// UIObject: the base of the framework's UI elements, a toolkit behaviour addressed by its
// update key. Its scene object is its view's; the element only caches its rectangle.
#pragma once

#include <string>

#include "engine/math/Vector.h"
#include "engine/object/Object.h"
#include "engine/toolkit/UIBehaviour.h"
#include "ui/base/IUIUpdate.h"

namespace Varnix {

class UIObject : public Pellor::UIBehaviour, public virtual IUIUpdate {
    PELLOR_CLASS(UIObject)
public:
    UIObject() = default;

    const std::string& updateKey() const override { return m_UpdateKey; }
    void setUpdateKey(std::string key) override { m_UpdateKey = std::move(key); }
    Pellor::RectTransform* rectTransform() override;

    Pellor::Vector3 position() const;
    void setPosition(Pellor::Vector3 v);
    Pellor::Vector3 euler() const;
    void setEuler(Pellor::Vector3 v);
    Pellor::Vector3 localPosition() const;
    void setLocalPosition(Pellor::Vector3 v);
    Pellor::Vector3 localEuler() const;
    void setLocalEuler(Pellor::Vector3 v);
    Pellor::Vector3 localScale() const;
    void setLocalScale(Pellor::Vector3 v);
    Pellor::Vector3 anchoredPosition();
    void setAnchoredPosition(Pellor::Vector3 v);
    Pellor::Vector3 sizeDelta();
    void setSizeDelta(Pellor::Vector3 v);

    // Shows or hides the element's object; element kinds override both.
    void VX_SetActive(bool active) override;
    // Nothing here: each kind reads its value its own way.
    void VX_SetValue(const Pellor::Value& value) override;

protected:
    std::string m_UpdateKey;
    Pellor::Ref<Pellor::RectTransform> m_RectTransform;
};

}  // namespace Varnix
