// The contracts of key-addressed UI. Scripts never hold a view's labels and images: they
// ask the view, an item or a grid for the element under a short text key (its update key)
// and give it a value or show or hide it. IUIUpdate is every such element, IUIUpdateGroup
// every container that maps keys to elements.
#pragma once

#include <string>

#include "engine/object/Class.h"
#include "engine/object/Value.h"

namespace Pellor {
class RectTransform;
}

namespace Varnix {

class IUIUpdate {
public:
    virtual ~IUIUpdate() = default;
    virtual const std::string& updateKey() const = 0;
    virtual void setUpdateKey(std::string key) = 0;
    virtual Pellor::RectTransform* rectTransform() = 0;
    virtual void VX_SetActive(bool active) = 0;
    // Each kind reads the value its own way: a label takes text, an image a sprite name, a
    // content slot a view name.
    virtual void VX_SetValue(const Pellor::Value& value) = 0;
    PELLOR_INTERFACE(IUIUpdate)
};

class IUIUpdateGroup : public virtual IUIUpdate {
public:
    virtual IUIUpdate* VX_GetUI(const std::string& key) = 0;
    virtual bool VX_SetKActive(const std::string& key, bool value) = 0;
    virtual bool VX_SetKValue(const std::string& key, const Pellor::Value& value) = 0;
    PELLOR_INTERFACE(IUIUpdateGroup)
};

}  // namespace Varnix
