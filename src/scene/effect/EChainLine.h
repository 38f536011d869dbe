// EChainLine: a timed effect element that stretches line meshes between two points: fixed
// ones given by a script or owner, or two followed scene objects (plus offsets) that it
// re-reads at every running step. Optional head and tail markers are moved to the ends.
// The scene object owns it.
#pragma once

#include <vector>

#include "engine/math/Vector.h"
#include "scene/effect/EffectBase.h"

namespace Pellor {
class LineRenderer;
class Transform;
}  // namespace Pellor

namespace Varnix {

class EChainLine : public EffectBase {
    PELLOR_CLASS(EChainLine)
public:
    const std::vector<Pellor::Ref<Pellor::LineRenderer>>& chains() const { return m_Chains; }

    // Every line gets exactly the two points; the markers go to them.
    void SetChain(Pellor::Vector3 from, Pellor::Vector3 to);
    // The objects to follow; either may be missing, and then nothing follows.
    void SetChain(Pellor::SceneObject* head, Pellor::SceneObject* tail);
    // Every line takes the whole point list.
    void SetChain(const std::vector<Pellor::Vector3>& points);
    void SetTOffsetHead(Pellor::Vector3 value) { m_TOffsetHead = value; }
    void SetTOffsetTail(Pellor::Vector3 value) { m_TOffsetTail = value; }

    Pellor::Ref<Pellor::Transform> headPoint;
    Pellor::Ref<Pellor::Transform> tailPoint;

protected:
    void VX_OnRun(float progress) override;
    void VX_VX_OnReset() override;

    std::vector<Pellor::Ref<Pellor::LineRenderer>> m_Chains;
    Pellor::Vector3 m_Source, m_Target;
    Pellor::Ref<Pellor::SceneObject> m_THead, m_TTail;
    Pellor::Vector3 m_TOffsetHead, m_TOffsetTail;
};

}  // namespace Varnix
