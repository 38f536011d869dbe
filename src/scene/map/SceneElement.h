// SceneElement: a pooled entity placed on a scene map's cell (a block, a patch of ground
// one cannot walk on, a walkable plank ...). Its footprint covers occupyWidth x occupyHeight
// cells from its own cell; its box collider is sized to it. The map places it and marks its
// footprint; the entity system owns it and takes it back when it is released.
#pragma once

#include <cstdint>

#include "core/frame/Lifecycle.h"
#include "engine/math/Vector.h"
#include "resources/EntityObject.h"

namespace Pellor {
class BoxVolume;
class SpriteRenderer;
class Transform;
}  // namespace Pellor

namespace Varnix {

class SceneElement : public EntityObject, public IOnReset {
    PELLOR_CLASS(SceneElement)
public:
    SceneElement() = default;

    // The element's cell, kept by scripts: placing an element does not write them.
    int32_t x = 0;
    int32_t y = 0;
    int32_t occupyWidth = 1;
    int32_t occupyHeight = 1;

    Pellor::Vector2 unitSize() const { return m_UnitSize; }
    void setUnitSize(Pellor::Vector2 v);
    // Each looked up once, on first use.
    Pellor::BoxVolume* collider();
    Pellor::Transform* pivotTransform();
    Pellor::SpriteRenderer* sprite();
    // The middle of the footprint, in world space.
    Pellor::Vector3 center() const;

    void VX_FixColliderSize();
    void VX_OnReset() override;

protected:
    Pellor::Vector2 m_UnitSize{1, 1};

private:
    Pellor::Ref<Pellor::BoxVolume> m_Collider;
    Pellor::Ref<Pellor::Transform> m_PivotTransform;
    Pellor::Ref<Pellor::SpriteRenderer> m_Sprite;
    bool m_LookedUp = false;
    void LookUp();
};

}  // namespace Varnix
