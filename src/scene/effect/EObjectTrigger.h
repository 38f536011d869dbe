// EObjectTrigger: a timed effect element on an object with a trigger volume. Objects that
// enter the volume (tag in `triggerMask`, not on the ray-hit layer) are triggered: message
// 104 with the trigger name, its own object, the entering object and its parameter texts,
// then its authored event and its sound. With an `interval`, an object that stays inside
// is triggered again every `interval` seconds while the element runs. The element reacts
// to entries whether or not its timeline plays; the run step only repeats. The scene
// object owns it.
#pragma once

#include <string>
#include <vector>

#include "engine/object/AuthoredEvent.h"
#include "scene/effect/EffectBase.h"

namespace Varnix {

class EObjectTrigger : public EffectBase {
    PELLOR_CLASS(EObjectTrigger)
public:
    // Element `index` of the parameters; "" when there is none or it is unset.
    std::string GetEParam(int index) const;
    // Grows the list as needed, leaving unset texts between.
    void SetEParam(int index, const std::string& param);
    void SetEParam(const std::string& param) { SetEParam(0, param); }

    // What the trigger volume reports.
    void VX_OnObjectEnter(Pellor::SceneObject* other);
    void VX_OnObjectExit(Pellor::SceneObject* other);

    int triggerCount() const { return static_cast<int>(m_MapTriggerCache.size()); }

    std::string eTrigger;
    // Texts; a nil entry is an unset text, sent as an unset argument.
    std::vector<Pellor::Value> eParams{Pellor::Value(std::string())};
    bool useFixedTime = false;
    float interval = 0;
    std::string eSound;
    std::string triggerMask = "Player";
    Pellor::AuthoredEvent m_EventTrigger;
    Pellor::AuthoredEvent m_EventOnPlay;

    void OnDisable() override;

protected:
    void VX_OnPlay() override;
    void VX_OnRun(float progress) override;
    void VX_VX_OnReset() override;
    float time() const;

private:
    struct Entry {
        Pellor::Ref<Pellor::SceneObject> object;
        float time = 0;
    };
    Entry* Find(const Pellor::SceneObject* o);
    void Trigger(Pellor::SceneObject* other);
    std::vector<Entry> m_MapTriggerCache;
};

}  // namespace Varnix
