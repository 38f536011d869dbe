// The tweens of renderers' materials: a colour (optionally multiplied with each material's
// colour as first captured), the main texture's offset, and a float property. Each acts on
// every material instance of every listed renderer, skipping missing ones; they are
// authored only. The scene object owns them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Curve.h"
#include "scene/effect/ETweenBase.h"

namespace Pellor {
class Material;
class Renderer;
}  // namespace Pellor

namespace Varnix {

class ETweenRenderColor : public ETweenBase {
    PELLOR_CLASS(ETweenRenderColor)
public:
    std::string colorName = "_Color";
    Pellor::Color source, target;
    bool overly = false;

protected:
    void VX_OnPlay() override;
    void VX_OnRun(float progress) override;

    std::vector<Pellor::Ref<Pellor::Renderer>> m_Renders;

private:
    Pellor::FloatCurve m_Curve;
    // Each material instance's colour as first captured: its reference for good.
    std::unordered_map<uint64_t, Pellor::Color> m_MapCacheColor;
};

class ETweenRenderUV : public ETweenBase {
    PELLOR_CLASS(ETweenRenderUV)
public:
    Pellor::Vector2 source, target;

protected:
    void VX_OnPlay() override;
    void VX_OnRun(float progress) override;

    std::vector<Pellor::Ref<Pellor::Renderer>> m_Renders;

private:
    void Apply(Pellor::Vector2 offset);
    Pellor::FloatCurve m_Curve;
};

class ETweenRenderValue : public ETweenBase {
    PELLOR_CLASS(ETweenRenderValue)
public:
    std::string valueName = "_Value";
    float source = 0, target = 0;

protected:
    void VX_OnPlay() override;
    void VX_OnRun(float progress) override;

    std::vector<Pellor::Ref<Pellor::Renderer>> m_Renders;

private:
    Pellor::FloatCurve m_Curve;
};

// Drives the global time scale along its curve (the curve's value is the scale). Stop
// puts back the scale it found at play; a pass that ends by itself leaves the last value.
class ETweenTimeScale : public ETweenBase {
    PELLOR_CLASS(ETweenTimeScale)
protected:
    void VX_OnPlay() override;
    void VX_OnRun(float progress) override;
    void VX_OnStop() override;

private:
    Pellor::FloatCurve m_Curve;
    float m_SourceTimeScale = 1;
    bool m_HasSource = false;  // a scale is remembered and not yet put back
};

}  // namespace Varnix
