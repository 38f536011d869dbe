/*
 * Keeps a list of drag elements and, on a drop, compares the objects under the pointer with the
 * members' objects to send a message for a match. Adding and removing keep two sides in step: the
 * list here and the link each element gets through VX_SetDragGroup. Awake records the length of
 * the list, and VX_OnReset cuts the list back to that length.
 */
#include "ui/touch/UIDragGroup.h"

#include <algorithm>

#include "core/collections/Caches.h"
#include "core/message/MessageSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/toolkit/EventSystem.h"
#include "ui/touch/UIDrag.h"

namespace Varnix {

void UIDragGroup::Awake() {
    m_PtrSource = count();
    for (const auto& r : m_Drags)
        if (UIDrag* d = r.Get()) d->VX_SetDragGroup(this);
}

Pellor::ValueList UIDragGroup::drags() const {
    Pellor::ValueList out;
    // An element that is gone keeps its slot as a null object, so the result has as many entries
    // as count().
    for (const auto& r : m_Drags) out.emplace_back(static_cast<Pellor::Object*>(r.Get()));
    return out;
}

void UIDragGroup::VX_Add(UIDrag* drag) {
    if (!drag) return;
    // A second entry for one element would send its drop message twice with allowMultiCollision,
    // and VX_Remove would erase only the first of the two.
    if (std::any_of(m_Drags.begin(), m_Drags.end(), [drag](const auto& r) { return r.Get() == drag; })) return;
    m_Drags.emplace_back(drag);
    drag->VX_SetDragGroup(this);
}

void UIDragGroup::VX_Remove(UIDrag* drag) {
    if (!drag) return;
    auto it = std::find_if(m_Drags.begin(), m_Drags.end(), [drag](const auto& r) { return r.Get() == drag; });
    if (it == m_Drags.end()) return;
    m_Drags.erase(it);
    drag->VX_SetDragGroup(nullptr);
}

void UIDragGroup::VX_SetValue(const Pellor::Value& value) {
    if (auto* drag = dynamic_cast<UIDrag*>(value.AsObject())) VX_Add(drag);
}

void UIDragGroup::VX_OnReset() {
    size_t keep = static_cast<size_t>(std::max(m_PtrSource, 0));
    if (m_Drags.size() <= keep) return;
    // The surplus is copied out and the list cut first, so the list is already final when
    // VX_SetDragGroup runs on the leaving elements. With 2 entries at Awake and 5 now, entries 2
    // to 4 leave.
    std::vector<Pellor::Ref<UIDrag>> gone(m_Drags.begin() + static_cast<ptrdiff_t>(keep), m_Drags.end());
    m_Drags.resize(keep);
    for (const auto& r : gone)
        if (UIDrag* d = r.Get()) d->VX_SetDragGroup(nullptr);
}

void UIDragGroup::VX_UpdateCollision(UIDrag* target, const Pellor::PointerEventData& eventData) {
    if (m_Drags.empty() || !target) return;
    Pellor::EventSystem* events = Pellor::EventSystem::current();
    if (!events) return;
    auto& hits = *ListCache<Pellor::RaycastResult>::Acquire();
    events->RaycastAll(eventData, hits);
    // Copies: a drop message runs scripts, which may change the members or release anything.
    std::vector<Pellor::RaycastResult> under = hits;
    // Given back before the loop, which has early exits and runs handlers that may want a cached
    // list themselves.
    ListCache<Pellor::RaycastResult>::Release(&hits);
    std::vector<Pellor::Ref<UIDrag>> members = m_Drags;
    Pellor::Ref<UIDrag> source(target);
    Pellor::Ref<UIDragGroup> keep(this);
    Pellor::SceneObject* own = target->sceneObject();
    for (const auto& hit : under) {
        Pellor::SceneObject* obj = hit.sceneObject.Get();
        // The released element can itself lie under the pointer; without this test it would count
        // as dropped on itself. After this, own is only compared and never read through, as a
        // handler may destroy the target.
        if (!obj || obj == own) continue;
        for (const auto& r : members) {
            UIDrag* member = r.Get();
            // Only a hit on the member's own object matches; a hit on one of its child objects
            // does not.
            if (!member || member->sceneObject() != obj) continue;
            if (!eDragDown.empty())
                MessageSystem::VX_GetInstance()->VX_Send(
                    DefineEvent::E_UI_OPERA,
                    Pellor::ValueList{Pellor::Value(eDragDown),
                                      Pellor::Value(static_cast<Pellor::Object*>(source.Get())),
                                      Pellor::Value(static_cast<Pellor::Object*>(member)),
                                      Pellor::Value(static_cast<Pellor::Object*>(keep.Get()))});
            if (!allowMultiCollision || !keep) return;
        }
    }
}

void UIDragGroup::Describe(Pellor::Class<UIDragGroup>& c) {
    using G = UIDragGroup;
    c.Base<UIObject>()
        .Implements<IOnReset>()
        .Module("Varnix")
        .Authored("m_Drags", &G::m_Drags)
        .Field("eDragDown", &G::eDragDown)
        .Field("allowMultiCollision", &G::allowMultiCollision)
        .Property<&G::drags>("drags")
        .Property<&G::count>("count")
        .Method<&G::VX_Add>("Add")
        .Method<&G::VX_Remove>("Remove")
        .Method<&G::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(UIDragGroup)

}  // namespace Varnix
