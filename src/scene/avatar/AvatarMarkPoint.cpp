/*
 * Finds a character's attachment points by object name and hangs pooled widgets on them. Each
 * widget entry keeps the names it was added under, and lookup, removal and clearing go by those
 * names, not by where the widget sits in the scene. Entries leave the list before their widgets
 * are released, so code called by a release finds the list already up to date.
 */
#include "scene/avatar/AvatarMarkPoint.h"

#include <fmt/format.h>

#include "core/log/Debugger.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "resources/EntityObject.h"
#include "scene/avatar/AvatarController.h"

namespace Varnix {

using Pellor::Vector3;

// The arguments run mark point, then widget name, the reverse of the field order; both are
// strings, so a swap would still compile.
AvatarMarkPoint::WidgetPoint::WidgetPoint(EntityObject* w, std::string m, std::string n)
    : name(std::move(n)), mpName(std::move(m)), target(w) {}

void AvatarMarkPoint::WidgetPoint::Dispose() {
    // A widget destroyed meanwhile has nothing left to give back.
    if (EntityObject* t = target.Get()) t->Release();
    // With the handle emptied, a second Dispose releases nothing.
    target.Reset();
}

void AvatarMarkPoint::VX_OnAwake(AvatarController* avatar) { m_Avatar = Pellor::Ref<AvatarController>(avatar); }

// "ROOT" is reserved for the character's own object and is tested first, so an authored point of
// that name is not reached. Otherwise the first live match in list order wins, and objects being
// destroyed are passed over.
Pellor::SceneObject* AvatarMarkPoint::VX_Find(const std::string& strName) const {
    if (strName == "ROOT") {
        AvatarController* a = m_Avatar.Get();
        return a ? a->sceneObject() : nullptr;
    }
    for (const auto& ref : m_MarkPoints) {
        Pellor::SceneObject* o = ref.Get();
        if (o && !o->IsDestroying() && o->name() == strName) return o;
    }
    return nullptr;
}

// An unknown name gives the zero vector, as in the three getters below. A caller that must tell
// this from a real zero asks Exist first.
Vector3 AvatarMarkPoint::VX_GetPosition(const std::string& strName) const {
    Pellor::SceneObject* o = VX_Find(strName);
    return o ? o->transform()->position() : Vector3{};
}
Vector3 AvatarMarkPoint::VX_GetLocalPosition(const std::string& strName) const {
    Pellor::SceneObject* o = VX_Find(strName);
    return o ? o->transform()->localPosition() : Vector3{};
}
Vector3 AvatarMarkPoint::VX_GetEuler(const std::string& strName) const {
    Pellor::SceneObject* o = VX_Find(strName);
    return o ? o->transform()->eulerAngles() : Vector3{};
}
Vector3 AvatarMarkPoint::VX_GetLocalEuler(const std::string& strName) const {
    Pellor::SceneObject* o = VX_Find(strName);
    return o ? o->transform()->localEulerAngles() : Vector3{};
}

// Entries whose widget has been destroyed stay in the list but are skipped, so a later live widget
// under the same two names is still found.
EntityObject* AvatarMarkPoint::VX_GetWidgetObject(const std::string& markPointName, const std::string& spName) const {
    for (const WidgetPoint& w : m_ListWidgetPoint) {
        EntityObject* t = w.target.Get();
        if (t && w.mpName == markPointName && w.name == spName) return t;
    }
    return nullptr;
}

// Uses the widget object's current name as its key. The name is copied into the entry, so renaming
// the object later does not change what VX_RemoveWidget has to be given.
void AvatarMarkPoint::VX_AddWidget(EntityObject* widget, const std::string& markPointName) {
    if (!widget || !widget->sceneObject()) return;
    VX_AddWidget(widget, markPointName, widget->sceneObject()->name());
}

void AvatarMarkPoint::VX_AddWidget(EntityObject* widget, const std::string& markPointName, const std::string& spName) {
    if (!widget || widget->IsDestroying()) return;
    Pellor::SceneObject* point = VX_Find(markPointName);
    if (!point) {
        // A missing point is logged, and the widget goes onto the character's root instead of
        // being lost.
        Debugger::VX_Error(fmt::format("Can not find markPoint[{0}] in Avatar", markPointName));
        AvatarController* a = m_Avatar.Get();
        point = a ? a->sceneObject() : nullptr;
    }
    // Stored under the name asked for even when the root stands in, so removal with that same name
    // works. The entry is also kept when there is no parent at all, which lets a reset release the
    // widget. Duplicate names are not rejected.
    m_ListWidgetPoint.emplace_back(widget, markPointName, spName);
    if (!point) return;
    widget->VX_SetParent(point->transform(), true);
    // Set after parenting, so the widget has unit scale relative to its new parent.
    widget->setLocalScale(Vector3{1, 1, 1});
}

// Removes the first match only; a widget added twice under the same names needs two calls.
void AvatarMarkPoint::VX_RemoveWidget(const std::string& markPointName, const std::string& spName) {
    for (size_t i = 0; i < m_ListWidgetPoint.size(); ++i) {
        if (m_ListWidgetPoint[i].mpName == markPointName && m_ListWidgetPoint[i].name == spName) {
            // Copied out before the erase, which would otherwise destroy the entry Dispose needs.
            // The return directly after Dispose matters too, as the release may have changed the
            // list being walked.
            WidgetPoint w = m_ListWidgetPoint[i];
            m_ListWidgetPoint.erase(m_ListWidgetPoint.begin() + static_cast<std::ptrdiff_t>(i));
            w.Dispose();
            return;
        }
    }
}

void AvatarMarkPoint::VX_ClearWidget(const std::string& markPointName) {
    std::vector<WidgetPoint> gone;
    std::erase_if(m_ListWidgetPoint, [&](const WidgetPoint& w) {
        if (w.mpName != markPointName) return false;
        // Only collected here: releasing inside the predicate could change the vector while
        // erase_if is still compacting it.
        gone.push_back(w);
        return true;
    });
    for (WidgetPoint& w : gone) w.Dispose();
}

void AvatarMarkPoint::VX_OnReset() {
    // Taken out first: a release may reach back into this list.
    std::vector<WidgetPoint> gone = std::move(m_ListWidgetPoint);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_ListWidgetPoint.clear();
    for (WidgetPoint& w : gone) w.Dispose();
}

void AvatarMarkPoint::Describe(Pellor::Class<AvatarMarkPoint>& c) {
    using Self = AvatarMarkPoint;
    using Add2 = void (Self::*)(EntityObject*, const std::string&);
    using Add3 = void (Self::*)(EntityObject*, const std::string&, const std::string&);
    // VX_AddWidget has two overloads under one script name; the casts pick which one each line
    // registers.
    c.Module("Varnix")
        .Authored("m_MarkPoints", &Self::m_MarkPoints)
        .Property<&Self::listMarkPoint, &Self::setListMarkPoint>("listMarkPoint")
        .Method<&Self::VX_Find>("Find")
        .Method<&Self::Exist>("Exist")
        .Method<&Self::VX_GetPosition>("GetPosition")
        .Method<&Self::VX_GetLocalPosition>("GetLocalPosition")
        .Method<&Self::VX_GetEuler>("GetEuler")
        .Method<&Self::VX_GetLocalEuler>("GetLocalEuler")
        .Method<&Self::VX_GetWidgetObject>("GetWidgetObject")
        .Method<static_cast<Add2>(&Self::VX_AddWidget)>("AddWidget")
        .Method<static_cast<Add3>(&Self::VX_AddWidget)>("AddWidget")
        .Method<&Self::VX_RemoveWidget>("RemoveWidget")
        .Method<&Self::VX_ClearWidget>("ClearWidget")
        .Method<&Self::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(AvatarMarkPoint)

}  // namespace Varnix
