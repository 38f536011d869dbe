// PerformActionClip and AssetPerformAction. A perform action is a named timeline of clip
// events that the perform-action manager plays; the authored asset "obj_perform_action"
// holds the game's list of them and answers lookups by name. The manager loads the asset
// through the object reference cache and copies the clip it plays, so a play outlives the
// asset's unloading.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "resources/ClipEvent.h"

namespace Varnix {

// One perform action (the field names are those the game's data uses).
struct PerformActionClip {
    PELLOR_RECORD(PerformActionClip)
    std::string name;                     // the key actions are played by
    std::string detialName;               // descriptive; the manager does not read it
    bool loop = true;                     // start again at the end instead of finishing
    std::string param;                    // authored; the manager does not read it
    float length = 10;                    // seconds
    std::vector<ClipEvent> m_ClipEvents;  // in ascending order of trigger

    const std::vector<ClipEvent>& clipEvents() const { return m_ClipEvents; }
};

namespace Assets {

class AssetPerformAction : public Pellor::Asset {
    PELLOR_CLASS(AssetPerformAction)
public:
    const std::vector<PerformActionClip>& listClips() const { return m_ListClips; }
    void setListClips(std::vector<PerformActionClip> clips);

    // The first clip of that name, or null. Valid until the list changes or the asset's
    // contents are destroyed.
    const PerformActionClip* VX_Get(const std::string& strName);
    // The scripts' form: a copy of the clip, nil when there is none.
    Pellor::Value ScriptGet(const std::string& strName);

protected:
    void OnDestroyContents() override { setListClips({}); }

private:
    std::vector<PerformActionClip> m_ListClips;
    // Name to list position, built at the first lookup; the first clip of a name wins.
    std::unordered_map<std::string, size_t> m_MapPerforms;
    bool m_Mapped = false;
};

}  // namespace Assets
}  // namespace Varnix
