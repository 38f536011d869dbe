// EntityObject: the base of the pooled scene entities (characters, projectiles, effects,
// scene elements ...), a behaviour on the entity's root object. Users never destroy one:
// they mark it released (Release, a timed release, a layer release or `isReleased`) and the
// entity system takes it back into its pool on its next walk. The scene owns the object;
// the entity system owns its place in the active list or the pool.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Vector.h"
#include "engine/object/Component.h"
#include "resources/IEntityHnadle.h"

namespace Varnix {

class EntityObject : public Pellor::Behaviour, public IEntityHnadle, public IReleasable {
    PELLOR_CLASS(EntityObject)
public:
    EntityObject() = default;

    const std::string& entityName() const override { return componentName(); }
    void setEntityName(std::string name) override { setComponentName(std::move(name)); }
    int32_t eLayer() const override { return m_ELayer; }
    void setELayer(int32_t layer) override { m_ELayer = layer; }
    bool isReleased() const override { return m_IsReleased; }
    void setIsReleased(bool released) override;
    bool isActive() const override;
    void setIsActive(bool active) override;
    float timeStamp() const override { return m_TimeStamp; }
    void setTimeStamp(float stamp) override { m_TimeStamp = stamp; }
    void Release() override;

    int32_t id() const;
    Pellor::Vector3 position() const;
    void setPosition(Pellor::Vector3 v);
    Pellor::Vector3 euler() const;
    void setEuler(Pellor::Vector3 v);
    Pellor::Quaternion rotation() const;
    void setRotation(Pellor::Quaternion q);
    Pellor::Vector3 localPosition() const;
    void setLocalPosition(Pellor::Vector3 v);
    Pellor::Vector3 localEuler() const;
    void setLocalEuler(Pellor::Vector3 v);
    Pellor::Vector3 localScale() const;
    void setLocalScale(Pellor::Vector3 v);
    Pellor::Vector3 forward() const;
    Pellor::Vector3 backward() const;

    void VX_SetActive(bool value) { setIsActive(value); }
    void VX_SetParent(Pellor::Transform* parent) { VX_SetParent(parent, false); }
    void VX_SetParent(Pellor::Transform* parent, bool normalized);
    void VX_SetLayer(int32_t value, bool withChild);
    void VX_SetTag(const std::string& value);
    Pellor::Component* VX_GetComponent(const std::string& path, const std::string& componentName);
    void VX_TimedRelease(float time);

    int32_t timeReleaseHandle() const { return m_TimeReleaseHandle; }

    void OnDestroy() override;

private:
    static Pellor::Routine CoTimedRelease(Pellor::Ref<EntityObject> self, float time, uint32_t epoch,
                                          std::shared_ptr<int> handle);

    int32_t m_ELayer = 0;
    bool m_IsReleased = false;
    float m_TimeStamp = 0;
    int32_t m_TimeReleaseHandle = 0;
    // Counts the times the entity was marked released: a timed release started before the
    // latest one belongs to an earlier hand-out and leaves this one alone.
    uint32_t m_ReleaseEpoch = 0;
};

}  // namespace Varnix
