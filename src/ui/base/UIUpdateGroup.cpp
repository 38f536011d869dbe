/*
 * Keeps a group's elements in two key maps and routes values, visibility and resets to them. The
 * static map is built on first use from the authored element list, while the dynamic one is filled
 * by VX_AddUI and emptied on reset. Both maps are borrowed from a pool and go back to it in
 * OnDestroy. Keyed calls look in the static map first, then in the dynamic one. UIUpdateTools, at
 * the end, builds the authored lists so that each element belongs to its nearest enclosing group.
 */
#include "ui/base/UIUpdateGroup.h"

#include <fmt/format.h>

#include "core/collections/Caches.h"
#include "core/collections/ListPool.h"
#include "core/log/Debugger.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/toolkit/RectTransform.h"
#include "resources/IEntityHnadle.h"
#include "ui/color/UIColorTools.h"

namespace Varnix {

using MapPool = CollectionPool<UIMap>;

namespace {
// Pairs the interface pointer with an object reference to the same element, because the interface
// alone can't tell whether the element still exists.
UIMapEntry EntryOf(IUIUpdate* ui) { return {Pellor::Ref<Pellor::Object>(dynamic_cast<Pellor::Object*>(ui)), ui}; }
IUIUpdate* Lookup(UIMap* map, const std::string& key) {
    // A null map, an unknown key and an entry whose element is gone all give null, so callers need
    // a single check.
    if (!map) return nullptr;
    const UIMapEntry* e = map->Find(key);
    return e ? e->Get() : nullptr;
}
}  // namespace

UIMap& UIUpdateGroup::MapStaticUI() {
    if (m_MapStaticUI) return *m_MapStaticUI;
    // The map is stored before it is filled, and later calls return it as it is. Changes to the
    // authored list or to an element's key after this point don't reach it.
    setMapStaticUI(MapPool::Get());
    for (const auto& ref : m_ListUpdateUI) {
        Pellor::Object* o = ref.Get();
        IUIUpdate* ui = o ? dynamic_cast<IUIUpdate*>(o) : nullptr;
        if (!ui) continue;
        // The first element with a key wins. If two elements in the list share "hp", the later one
        // can't be reached by key, and a warning is given only while the debugger is active.
        if (!m_MapStaticUI->Contains(ui->updateKey())) {
            m_MapStaticUI->Set(ui->updateKey(), EntryOf(ui));
        } else if (Debugger::IsActive) {
            Debugger::VX_Warn(fmt::format("Same Update Key [{0}] in UI[{1}]", ui->updateKey(), sceneObject()->name()));
        }
    }
    return *m_MapStaticUI;
}

UIMap& UIUpdateGroup::MapDynamicUI() {
    if (!m_MapDynamicUI) setMapDynamicUI(MapPool::Get());
    return *m_MapDynamicUI;
}

void UIUpdateGroup::setMapStaticUI(UIMap* map) {
    // Only a null argument gives the current map back to the pool. A non-null one just replaces
    // the pointer.
    if (!map && m_MapStaticUI) MapPool::Release(m_MapStaticUI);
    m_MapStaticUI = map;
}
void UIUpdateGroup::setMapDynamicUI(UIMap* map) {
    if (!map && m_MapDynamicUI) MapPool::Release(m_MapDynamicUI);
    m_MapDynamicUI = map;
}

IUIUpdate* UIUpdateGroup::VX_GetUI(const std::string& key) {
    UIMap& s = MapStaticUI();
    // A static key hides a dynamic one of the same name. This holds even when the static element
    // is gone: the result is then null and the dynamic map is not tried.
    if (s.Contains(key)) return Lookup(&s, key);
    return Lookup(&MapDynamicUI(), key);
}
IUIUpdate* UIUpdateGroup::VX_GetStaticUI(const std::string& key) { return Lookup(&MapStaticUI(), key); }
IUIUpdate* UIUpdateGroup::VX_GetDynamicUI(const std::string& key) { return Lookup(&MapDynamicUI(), key); }

bool UIUpdateGroup::VX_SetKValue(const std::string& key, const Pellor::Value& value) {
    IUIUpdate* ui = VX_GetUI(key);
    // The return value says only whether the key led to a live element, not whether the element
    // could use the value.
    if (!ui) return false;
    ui->VX_SetValue(value);
    return true;
}
bool UIUpdateGroup::VX_SetKActive(const std::string& key, bool value) {
    IUIUpdate* ui = VX_GetUI(key);
    if (!ui) return false;
    ui->VX_SetActive(value);
    return true;
}

Pellor::Vector2 UIUpdateGroup::VX_GetUIPosition(const std::string& key) {
    IUIUpdate* ui = VX_GetUI(key);
    Pellor::RectTransform* r = ui ? ui->rectTransform() : nullptr;
    // An unknown key, a vanished element and a missing rectangle all give the zero position.
    return r ? r->anchoredPosition() : Pellor::Vector2{};
}

void UIUpdateGroup::VX_AddUI(IUIUpdate* ui, bool firstSibling) {
    auto* object = dynamic_cast<Pellor::Component*>(ui);
    if (!ui || !object || object->IsDestroying()) return;
    // Only the dynamic map is checked for a clash. An element whose key is also static is
    // accepted, but VX_GetUI keeps finding the static one; VX_GetDynamicUI reaches the new one.
    UIMap& map = MapDynamicUI();
    const std::string& key = ui->updateKey();
    if (key.empty() || map.Contains(key)) {
        std::string id = std::to_string(object->GetInstanceID());
        // The same element twice under its id is refused before anything changes.
        if (map.Contains(id)) throw Pellor::ScriptError(fmt::format("the key {0} is already mapped", id));
        Debugger::VX_Warn(fmt::format("UI Update Key[{0}] Is Same Or Empty,Map With Instance ID:{1}", key, id));
        // The element keeps its own update key and only the map uses the ID. If "item" is taken
        // and the newcomer has instance ID 4021, it is found under "4021", and that is also the
        // key for removing it.
        map.Set(id, EntryOf(ui));
    } else {
        map.Set(key, EntryOf(ui));
    }
    Pellor::Transform* t = object->transform();
    t->SetParent(transform(), false);
    // Whatever scale the element had before is overwritten once it is under the group.
    t->setLocalScale({1, 1, 1});
    if (firstSibling) t->SetAsFirstSibling();
}

void UIUpdateGroup::VX_RemoveUI(const std::string& key) {
    UIMap& map = MapDynamicUI();
    const UIMapEntry* e = map.Find(key);
    if (!e) return;
    // Copied because removing the key may invalidate the pointer into the map.
    UIMapEntry entry = *e;
    map.Remove(key);
    // Given back after it is unmapped, so that a release that re-enters the group sees it gone.
    if (IUIUpdate* ui = entry.Get()) {
        // Release takes precedence and VX_OnReset is the fallback, so an element that has both
        // gets only Release. One with neither is just unmapped and stays where it is in the
        // hierarchy.
        if (auto* r = dynamic_cast<IReleasable*>(ui))
            r->Release();
        else if (auto* reset = dynamic_cast<IOnReset*>(ui))
            reset->VX_OnReset();
    }
}

bool UIUpdateGroup::VX_ChangeUIUpdateKey(const std::string& source, const std::string& target) {
    UIMap& map = MapDynamicUI();
    const UIMapEntry* e = map.Find(source);
    if (!e) {
        Debugger::VX_Warn(fmt::format("Change UI UpdateKey Failed,Can not find UI[{0}] in Dynamic", source));
        return false;
    }
    // This also refuses a target equal to the source, since that key is already in the map.
    if (map.Contains(target)) {
        Debugger::VX_Warn(fmt::format("Change UI UpdateKey Failed,Same UI UpdateKey{0}] Has Exist", target));
        return false;
    }
    // The entry is copied out before the map changes. The element's own key and its map key are
    // then both set to the target, so they agree afterwards. An entry whose element is gone is
    // still moved.
    UIMapEntry entry = *e;
    if (IUIUpdate* ui = entry.Get()) ui->setUpdateKey(target);
    map.Remove(source);
    map.Set(target, entry);
    return true;
}

void UIUpdateGroup::VX_ResetMapUI(UIMap* mapUI, bool needClear, bool needDisable) {
    if (!mapUI) return;
    // A snapshot: releasing may add, remove or destroy elements of this very map.
    auto& snapshot = *ListCache<UIMapEntry>::Acquire();
    for (const auto& [key, entry] : *mapUI) snapshot.push_back(entry);
    try {
        for (const UIMapEntry& entry : snapshot) {
            IUIUpdate* ui = entry.Get();
            // Skips elements destroyed by an earlier step of this loop, and the group itself,
            // whose own reset would otherwise call back into this one.
            if (!ui || ui == static_cast<IUIUpdate*>(this)) continue;
            if (auto* r = dynamic_cast<IReleasable*>(ui)) {
                r->Release();
                // The entry is asked again because Release may have destroyed the element. Only
                // releasable elements are hidden; those that are merely reset keep their
                // visibility.
                if (needDisable && entry.Get()) ui->VX_SetActive(false);
            } else if (auto* reset = dynamic_cast<IOnReset*>(ui)) {
                reset->VX_OnReset();
            }
        }
    } catch (...) {
        // The pooled list has to go back on the failure path too. The error is passed on, and the
        // map is then left uncleared.
        ListCache<UIMapEntry>::Release(&snapshot);
        throw;
    }
    ListCache<UIMapEntry>::Release(&snapshot);
    // Clearing last also drops entries that were added to this map while the elements were being
    // released.
    if (needClear) mapUI->clear();
}

void UIUpdateGroup::VX_OnReset() {
    // Passes the members rather than the accessors, so a map that was never used is not created
    // just to be reset. Static elements stay mapped and visible, while dynamic ones are unmapped
    // and the releasable ones hidden.
    VX_ResetMapUI(m_MapStaticUI, false, false);
    VX_ResetMapUI(m_MapDynamicUI, true, true);
}

void UIUpdateGroup::OnDestroy() {
    // Null makes the setters return the maps to the pool. The static one holds references to
    // authored elements, which this does not release or reset.
    setMapStaticUI(nullptr);
    setMapDynamicUI(nullptr);
}

// These colour calls all pass the group's scene object to UIColorTools and don't use the key maps.
void UIUpdateGroup::VX_SetGrey(bool opera) { UIColorTools::VX_SetGrey(sceneObject(), opera); }
void UIUpdateGroup::VX_SetAlpha(float value) { UIColorTools::VX_SetAlpha(sceneObject(), value); }
void UIUpdateGroup::VX_SetColor(Pellor::Color value) { UIColorTools::VX_SetColor(sceneObject(), value); }
void UIUpdateGroup::VX_SetRenderAlpha(float value) { UIColorTools::VX_SetRenderAlpha(sceneObject(), value); }
void UIUpdateGroup::VX_SetRenderColor(Pellor::Color value) { UIColorTools::VX_SetRenderColor(sceneObject(), value); }
int UIUpdateGroup::VX_CrossAlpha(float vfrom, float vto, float duration, bool ingoreTimeScale) {
    return UIColorTools::VX_CrossAlpha(sceneObject(), vfrom, vto, duration, ingoreTimeScale);
}
int UIUpdateGroup::VX_CrossColor(Pellor::Color vfrom, Pellor::Color vto, float duration, bool ingoreTimeScale) {
    return UIColorTools::VX_CrossColor(sceneObject(), vfrom, vto, duration, ingoreTimeScale);
}
int UIUpdateGroup::VX_CrossRenderAlpha(float vfrom, float vto, float duration, bool ingoreTimeScale) {
    return UIColorTools::VX_CrossRenderAlpha(sceneObject(), vfrom, vto, duration, ingoreTimeScale);
}
int UIUpdateGroup::VX_CrossRenderColor(Pellor::Color vfrom, Pellor::Color vto, float duration, bool ingoreTimeScale) {
    return UIColorTools::VX_CrossRenderColor(sceneObject(), vfrom, vto, duration, ingoreTimeScale);
}

Pellor::Object* UIUpdateGroup::ScriptGetUI(const Pellor::Value& key) {
    // A number key is taken as its text.
    return dynamic_cast<Pellor::Object*>(static_cast<IUIUpdateGroup*>(this)->VX_GetUI(Pellor::ToText(key)));
}
bool UIUpdateGroup::ScriptSetUI(const Pellor::Value& key, const Pellor::Value& value) {
    IUIUpdate* ui = static_cast<IUIUpdateGroup*>(this)->VX_GetUI(Pellor::ToText(key));
    if (!ui) return false;
    // The kind of the value picks the action: true or false shows or hides the element, and
    // anything else is its value. A boolean therefore can't reach VX_SetValue this way;
    // VX_SetKValue passes it through.
    if (value.kind() == Pellor::Value::Kind::Bool)
        ui->VX_SetActive(value.AsBool());
    else
        ui->VX_SetValue(value);
    return true;
}

Pellor::Value UIUpdateGroup::MapTable(bool dynamic) {
    // Builds a separate table, so changing it does not alter the group's map. A key whose element
    // is gone is listed with a null object.
    Pellor::ValueTable t;
    for (const auto& [key, entry] : dynamic ? MapDynamicUI() : MapStaticUI())
        t.emplace_back(key, Pellor::Value(dynamic_cast<Pellor::Object*>(entry.Get())));
    return Pellor::Value(std::move(t));
}

// ---- the packing tool's element lists --------------------------------------------------------

void UIUpdateTools::VX_BuildUpdateList(UIUpdateGroup* headGroup, std::vector<Pellor::Ref<Pellor::Object>>& ret) {
    ret.clear();
    if (!headGroup) return;
    std::vector<UIUpdateGroup*> groups;
    std::vector<IUIUpdate*> candidates;
    // Collects keyed elements at every depth, including those inside nested groups; the parent
    // test below sorts out which belong here.
    VX_searchSubUIUpdatables(headGroup->sceneObject(), candidates);
    for (IUIUpdate* ui : candidates) {
        if (ui == static_cast<IUIUpdate*>(headGroup)) continue;
        auto* component = dynamic_cast<Pellor::Component*>(ui);
        if (auto* group = dynamic_cast<UIUpdateGroup*>(ui)) {
            groups.push_back(group);
            // A nested group's own list is overwritten here. Deeper groups are rebuilt once for
            // each group above them, with the same result each time.
            VX_BuildUpdateList(group, group->m_ListUpdateUI);
        }
        // Say head A holds group B and B holds label C. B goes into A's list, while C has B as its
        // parent group and appears only in B's. The test knows just the groups met so far, so a
        // group must come before its contents among the candidates.
        if (VX_findParentGroup(component->transform(), groups, headGroup) == headGroup)
            ret.emplace_back(static_cast<Pellor::Object*>(component));
    }
}

void UIUpdateTools::VX_searchSubUIUpdatables(Pellor::SceneObject* go, std::vector<IUIUpdate*>& ret) {
    std::vector<Pellor::Component*> found;
    go->GetComponentsInChildren(IUIUpdate::StaticClass(), true, found);
    for (Pellor::Component* c : found) {
        if (!dynamic_cast<Pellor::Behaviour*>(c)) continue;
        // Elements without a key are left out. A nested group without one is therefore not treated
        // as a group, and its elements go to the next group above.
        if (auto* ui = dynamic_cast<IUIUpdate*>(c); ui && !ui->updateKey().empty()) ret.push_back(ui);
    }
}

UIUpdateGroup* UIUpdateTools::VX_findParentGroup(Pellor::Transform* current,
                                                 const std::vector<UIUpdateGroup*>& uigroups,
                                                 UIUpdateGroup* rootGroup) {
    // The walk starts at the parent, so a group is never its own parent, and a component on the
    // same object as a nested group belongs to the group outside it. The first match going up is
    // the nearest one.
    for (Pellor::Transform* t = current->parent(); t && t != rootGroup->transform(); t = t->parent())
        for (auto it = uigroups.rbegin(); it != uigroups.rend(); ++it)
            if ((*it)->transform() == t) return *it;
    return rootGroup;
}

PELLOR_DEFINE_CLASS(UIUpdateGroup)
void UIUpdateGroup::Describe(Pellor::Class<UIUpdateGroup>& c) {
    using G = UIUpdateGroup;
    // Both forms of AddUI share one script name, so the casts are needed to pick each overload.
    // ".gui" and ".sui" are the entries that accept a key of any value kind.
    c.Base<UIObject>()
        .Implements<IUIUpdateGroup, IUIUpdate, IOnReset>()
        .Module("Varnix")
        .Authored("m_ListUpdateUI", &G::m_ListUpdateUI)
        .Property<static_cast<const std::vector<Pellor::Ref<Pellor::Object>>& (G::*)() const>(&G::ListUpdateUI)>(
            "ListUpdateUI")
        .Property<&G::staticCount>("staticCount")
        .Property<&G::dynamicCount>("dynamicCount")
        .Method<&G::ScriptGetUI>(".gui")
        .Method<&G::ScriptSetUI>(".sui")
        .Method<&G::VX_GetUI>("GetUI")
        .Method<&G::VX_GetStaticUI>("GetStaticUI")
        .Method<&G::VX_GetDynamicUI>("GetDynamicUI")
        .Method<&G::VX_CheckUI>("CheckUI")
        .Method<&G::VX_CheckDynamicUI>("CheckDynamicUI")
        .Method<&G::VX_SetKValue>("SetKValue")
        .Method<&G::VX_SetKActive>("SetKActive")
        .Method<&G::VX_GetUIPosition>("GetUIPosition")
        .Method<static_cast<void (G::*)(IUIUpdate*)>(&G::VX_AddUI)>("AddUI")
        .Method<static_cast<void (G::*)(IUIUpdate*, bool)>(&G::VX_AddUI)>("AddUI")
        .Method<&G::VX_RemoveUI>("RemoveUI")
        .Method<&G::VX_ChangeUIUpdateKey>("ChangeUIUpdateKey")
        .Method<&G::VX_OnReset>("OnReset")
        .Method<&G::VX_SetGrey>("SetGrey")
        .Method<&G::VX_SetAlpha>("SetAlpha")
        .Method<&G::VX_SetColor>("SetColor")
        .Method<&G::VX_SetRenderAlpha>("SetRenderAlpha")
        .Method<&G::VX_SetRenderColor>("SetRenderColor")
        .Method<&G::VX_CrossAlpha>("CrossAlpha")
        .Method<&G::VX_CrossColor>("CrossColor")
        .Method<&G::VX_CrossRenderAlpha>("CrossRenderAlpha")
        .Method<&G::VX_CrossRenderColor>("CrossRenderColor")
        .Property<&G::MapStaticTable>("MapStaticUI")
        .Property<&G::MapDynamicTable>("MapDynamicUI");
}

// Registered with its module only; the list-building functions are not bound as methods.
PELLOR_DEFINE_CLASS(UIUpdateTools)
void UIUpdateTools::Describe(Pellor::Class<UIUpdateTools>& c) { c.Module("Varnix"); }

}  // namespace Varnix
