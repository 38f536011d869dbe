// UIUpdateGroup: a UI element that maps update keys to the elements inside it: the base of
// items, views and grids. The static map holds the elements authored inside the group (its
// element list, filled when the template was packed); the dynamic map the elements added at
// run time (grid cells, generated items), which are pooled entities the group gives back by
// Release and never destroys. Lookups try the static map first. Both maps are pooled and
// made on first need; they go back to the pool with the group.
#pragma once

#include <string>
#include <vector>

#include "core/data/InsertionMap.h"
#include "core/frame/Lifecycle.h"
#include "ui/base/UIObject.h"

namespace Pellor {
class SceneObject;
}

namespace Varnix {

// One mapped element: a checked handle and the interface it is used through.
struct UIMapEntry {
    Pellor::Ref<Pellor::Object> object;
    IUIUpdate* ui = nullptr;  // the same object; used only while `object` resolves
    IUIUpdate* Get() const {
        Pellor::Object* o = object.Get();
        return o && !o->IsDestroying() ? ui : nullptr;
    }
};
using UIMap = InsertionMap<UIMapEntry>;

class UIUpdateGroup : public UIObject, public IUIUpdateGroup, public IOnReset {
    PELLOR_CLASS(UIUpdateGroup)
public:
    UIUpdateGroup() = default;

    const std::vector<Pellor::Ref<Pellor::Object>>& ListUpdateUI() const { return m_ListUpdateUI; }
    std::vector<Pellor::Ref<Pellor::Object>>& ListUpdateUI() { return m_ListUpdateUI; }
    UIMap& MapStaticUI();
    UIMap& MapDynamicUI();
    int staticCount() const { return m_MapStaticUI ? static_cast<int>(m_MapStaticUI->size()) : 0; }
    int dynamicCount() const { return m_MapDynamicUI ? static_cast<int>(m_MapDynamicUI->size()) : 0; }

    IUIUpdate* VX_GetUI(const std::string& key) override;
    IUIUpdate* VX_GetStaticUI(const std::string& key);
    IUIUpdate* VX_GetDynamicUI(const std::string& key);
    bool VX_CheckUI(const std::string& key) { return VX_GetUI(key) != nullptr; }
    bool VX_CheckDynamicUI(const std::string& key) { return MapDynamicUI().Contains(key); }
    bool VX_SetKValue(const std::string& key, const Pellor::Value& value) override;
    bool VX_SetKActive(const std::string& key, bool value) override;
    Pellor::Vector2 VX_GetUIPosition(const std::string& key);

    void VX_AddUI(IUIUpdate* ui) { VX_AddUI(ui, false); }
    virtual void VX_AddUI(IUIUpdate* ui, bool firstSibling);
    virtual void VX_RemoveUI(const std::string& key);
    bool VX_ChangeUIUpdateKey(const std::string& source, const std::string& target);
    // Authored elements are released or reset and stay mapped; run-time ones are released,
    // hidden and forgotten.
    void VX_OnReset() override;

    void VX_SetGrey(bool opera);
    void VX_SetAlpha(float value);
    void VX_SetColor(Pellor::Color value);
    void VX_SetRenderAlpha(float value);
    void VX_SetRenderColor(Pellor::Color value);
    int VX_CrossAlpha(float vfrom, float vto, float duration, bool ingoreTimeScale);
    int VX_CrossColor(Pellor::Color vfrom, Pellor::Color vto, float duration, bool ingoreTimeScale);
    int VX_CrossRenderAlpha(float vfrom, float vto, float duration, bool ingoreTimeScale);
    int VX_CrossRenderColor(Pellor::Color vfrom, Pellor::Color vto, float duration, bool ingoreTimeScale);

    // The script binding's key accessors: the element under a key (nil when absent), and
    // showing (a boolean) or giving a value (anything else) to it.
    Pellor::Object* ScriptGetUI(const Pellor::Value& key);
    bool ScriptSetUI(const Pellor::Value& key, const Pellor::Value& value);

    void OnDestroy() override;

protected:
    // Releases (or resets) one map's elements; with `needClear` the map is emptied after.
    void VX_ResetMapUI(UIMap* mapUI, bool needClear, bool needDisable);

    UIMap* m_MapStaticUI = nullptr;
    UIMap* m_MapDynamicUI = nullptr;

private:
    friend class UIUpdateTools;
    void setMapStaticUI(UIMap* map);
    void setMapDynamicUI(UIMap* map);
    Pellor::Value MapTable(bool dynamic);
    Pellor::Value MapStaticTable() { return MapTable(false); }
    Pellor::Value MapDynamicTable() { return MapTable(true); }

    std::vector<Pellor::Ref<Pellor::Object>> m_ListUpdateUI;
};

// Where the packing tool fills a group's element list from its hierarchy.
class UIUpdateTools {
    PELLOR_INTERFACE(UIUpdateTools)
public:
    static void VX_BuildUpdateList(UIUpdateGroup* headGroup, std::vector<Pellor::Ref<Pellor::Object>>& ret);

private:
    static void VX_searchSubUIUpdatables(Pellor::SceneObject* go, std::vector<IUIUpdate*>& ret);
    static UIUpdateGroup* VX_findParentGroup(Pellor::Transform* current, const std::vector<UIUpdateGroup*>& uigroups,
                                             UIUpdateGroup* rootGroup);
};

}  // namespace Varnix
