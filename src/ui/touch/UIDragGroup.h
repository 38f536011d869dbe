// UIDragGroup: a set of drag elements. When a member is released over another member, the
// group sends one drop message naming the released element, the one under the finger and
// the group (or one per member under it, topmost first, with `allowMultiCollision`). The
// authored members stay through a reset; members added at run time go. Views own groups
// through their templates; the group refers to its members, never owns them.
#pragma once

#include <string>
#include <vector>

#include "core/frame/Lifecycle.h"
#include "ui/base/UIObject.h"

namespace Pellor {
class PointerEventData;
}

namespace Varnix {

class UIDrag;

class UIDragGroup : public UIObject, public IOnReset {
    PELLOR_CLASS(UIDragGroup)
public:
    UIDragGroup() = default;

    std::string eDragDown;
    bool allowMultiCollision = false;

    Pellor::ValueList drags() const;
    int32_t count() const { return static_cast<int32_t>(m_Drags.size()); }
    // A member once; it then belongs to this group.
    void VX_Add(UIDrag* drag);
    void VX_Remove(UIDrag* drag);
    // A drag element joins as with VX_Add; other values do nothing.
    void VX_SetValue(const Pellor::Value& value) override;
    // Keeps the authored members, in their order; the others leave the group.
    void VX_OnReset() override;
    // The drop test of a released member, at the event's screen position.
    void VX_UpdateCollision(UIDrag* target, const Pellor::PointerEventData& eventData);

    void Awake() override;

private:
    std::vector<Pellor::Ref<UIDrag>> m_Drags;
    int32_t m_PtrSource = 0;
};

}  // namespace Varnix
