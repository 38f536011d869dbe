// The tweens of a scene object's own transform: position (straight or bent into an arc by
// `radius`), Euler angles and local scale, each blended between `source` and `target`
// along its authored 0..1 curve. Every application of a value goes through the virtual
// setter, which the UI tweens override to move a UI rectangle instead. The scene object
// owns them.
#pragma once

#include "engine/math/Vector.h"
#include "engine/object/Curve.h"
#include "scene/effect/ETweenBase.h"

namespace Varnix {

class ETweenPosition : public ETweenBase {
    PELLOR_CLASS(ETweenPosition)
public:
    const Pellor::FloatCurve& curve() const { return m_Curve; }

    Pellor::Vector3 source, target, radius;
    bool spaceWorld = false;

protected:
    void VX_OnPlay() override;
    void VX_OnRun(float progress) override;
    virtual void VX_SetPosition(Pellor::Vector3 val);

private:
    Pellor::FloatCurve m_Curve;
};

class ETweenEuler : public ETweenBase {
    PELLOR_CLASS(ETweenEuler)
public:
    const Pellor::FloatCurve& curve() const { return m_Curve; }

    Pellor::Vector3 source, target;
    bool spaceWorld = false;
    // With spaceWorld: both ends are turned by the facing the object has when the pass starts.
    bool worldForwardMode = false;

protected:
    void VX_OnPlay() override;
    void VX_OnStart() override;
    void VX_OnRun(float progress) override;
    virtual void SetEuler(Pellor::Vector3 val);

    Pellor::Vector3 m_Source, m_Target;

private:
    Pellor::FloatCurve m_Curve;
};

class ETweenScale : public ETweenBase {
    PELLOR_CLASS(ETweenScale)
public:
    const Pellor::FloatCurve& curve() const { return m_Curve; }

    Pellor::Vector3 source, target;

protected:
    void VX_OnPlay() override;
    void VX_OnRun(float progress) override;
    virtual void VX_SetScale(Pellor::Vector3 val);

private:
    Pellor::FloatCurve m_Curve;
};

}  // namespace Varnix
