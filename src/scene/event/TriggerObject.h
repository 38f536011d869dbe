// TriggerObject and TriggerSprite. A TriggerObject is a pooled trigger-volume entity: when an
// object whose tag matches its mask enters its volume, it sends message 104
// (E_TRIGGER_CONTROLLER) with [event name, itself, the other object, its parameters...],
// invokes its authored event, plays its sound and, when asked to, releases itself. It can
// follow another object each simulation step. It lives on layer 2, which touch rays do not
// test. A TriggerSprite is the same with a sprite renderer whose sprite scripts set by atlas
// name. The entity system owns their place in the pool; the scene owns the objects.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/frame/Lifecycle.h"
#include "engine/object/AuthoredEvent.h"
#include "engine/object/SceneObject.h"
#include "resources/EntityObject.h"

namespace Pellor {
class Collider;
class Sprite;
class SpriteRenderer;
}  // namespace Pellor

namespace Varnix {

class TriggerObject : public EntityObject, public IOnAwake, public IOnSyncUpdate, public IOnReset {
    PELLOR_CLASS(TriggerObject)
public:
    // A parameter index beyond this is refused: the list grows to the index.
    static constexpr int MAX_EPARAMS = 1024;

    std::string eTrigger;  // the event name; empty: silent
    std::vector<std::string> eParams{std::string()};
    std::string eSound;
    std::string triggerMask = "Player";  // ';'-separated pieces; the other's tag must contain one
    bool autoRelese = false;

    // The parameter at the index held within the list; "" for an empty list.
    std::string VX_GetParam(int index) const;
    void VX_SetEParam(int index, const std::string& param);
    void VX_SetEParam(const std::string& param) { VX_SetEParam(0, param); }
    void VX_SetAttachTarget(Pellor::SceneObject* go) { m_AttachTarget = Pellor::Ref<Pellor::SceneObject>(go); }
    Pellor::SceneObject* attachTarget() const { return m_AttachTarget.Get(); }

    void VX_OnAwake() override;
    void VX_OnSyncUpdate() override;
    void VX_OnReset() override;
    void OnTriggerEnter(Pellor::Collider* other) override;

protected:
    Pellor::AuthoredEvent m_EventTrigger;
    Pellor::Ref<Pellor::SceneObject> m_AttachTarget;
};

class TriggerSprite : public TriggerObject {
    PELLOR_CLASS(TriggerSprite)
public:
    // How sprite names ("atlas@sprite") become sprites: the view manager's lookup, which
    // the application fills in; null leaves sprites cleared.
    static inline std::function<std::shared_ptr<Pellor::Sprite>(const std::string&)> s_FindSprite;

    Pellor::Ref<Pellor::SpriteRenderer> render;

    int sortingOrder() const;
    void setSortingOrder(int order);
    // An unknown name clears the sprite.
    void VX_SetSprite(const std::string& spName);

    // Finds its renderer when none is authored; keeps its layer.
    void VX_OnAwake() override;
};

}  // namespace Varnix
