// The tweens that move a scene object along a list of points: ETweenPathPoint at constant
// speed along a polyline (its curve shaping each segment), ETweenBezierPoint along the
// Bezier curve the points control. Scripts may clear and add points at any time; the
// tweens re-derive what they need and never read past the list. The scene object owns them.
#pragma once

#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Curve.h"
#include "scene/effect/ETweenBase.h"

namespace Varnix {

class ETweenPathPoint : public ETweenBase {
    PELLOR_CLASS(ETweenPathPoint)
public:
    void VX_ClearPoint() { m_PathPoints.clear(); }
    void VX_AddPoint(float x, float y, float z) { VX_AddPoint(Pellor::Vector3{x, y, z}); }
    void VX_AddPoint(Pellor::Vector3 val);
    const std::vector<Pellor::Vector3>& pathPoints() const { return m_PathPoints; }
    const Pellor::FloatCurve& curve() const { return m_Curve; }

    bool spaceWorld = true;

protected:
    void VX_OnPlay() override;
    void VX_OnRun(float progress) override;
    void VX_OnStop() override;
    virtual void VX_SetPosition(Pellor::Vector3 val);

    std::vector<Pellor::Vector3> m_PathPoints;
    // When the tween passes each point, seconds from the start of the pass.
    std::vector<float> m_pointDuration;

private:
    void ComputePointTimes();
    Pellor::FloatCurve m_Curve;
};

class ETweenBezierPoint : public ETweenBase {
    PELLOR_CLASS(ETweenBezierPoint)
public:
    void VX_ClearPoint() { m_PathPoints.clear(); }
    void VX_AddPoint(Pellor::Vector3 val);
    const std::vector<Pellor::Vector3>& pathPoints() const { return m_PathPoints; }

protected:
    void VX_OnPlay() override;
    void VX_OnRun(float progress) override;

    std::vector<Pellor::Vector3> m_PathPoints;
    float m_SourceRSide = 1;  // the direction the list is ordered for
};

}  // namespace Varnix
