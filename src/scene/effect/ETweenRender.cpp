/*
 * Writes tween values to materials and to the global time scale as a pass moves. EffectBase::Run
 * supplies a progress, the authored curve turns it into a weight `a`, and the blend of `source`
 * and `target` goes to the materials EachMaterial finds; the time scale takes the curve's value
 * directly. The play hooks of the material tweens write `source` only when there is a delay to
 * cover. The colour tween keeps captured colours between passes, and the time scale tween keeps
 * one scale from play until stop.
 */
#include "scene/effect/ETweenRender.h"

#include <cmath>

#include "core/time/GTime.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Varnix {

namespace {
// The instances each listed renderer draws with, in order.
template <typename F>
void EachMaterial(const std::vector<Pellor::Ref<Pellor::Renderer>>& renders, F&& f) {
    // Both levels can hold gaps: a renderer handle that no longer resolves and an empty material
    // slot are each passed over, so `f` receives a real material.
    for (size_t i = 0; i < renders.size(); ++i) {
        Pellor::Renderer* r = renders[i].Get();
        if (!r) continue;
        for (const auto& m : r->materials())
            if (m) f(*m);
    }
}

// The main texture's scale and offset, as shaders read them.
constexpr const char* kMainTexST = "_MainTex_ST";
}  // namespace

// During a delay Run returns before VX_OnRun, so without this write the materials would show their
// old colour until the delay ended. With no delay the first step writes the colour itself. The
// negated test also treats a NaN delay as none.
void ETweenRenderColor::VX_OnPlay() {
    if (!(delay > 0)) return;
    EachMaterial(m_Renders, [this](Pellor::Material& m) {
        if (overly) {
            // try_emplace keeps an existing entry, so a replay multiplies by the first captured
            // colour and not by the tween's own output. With a captured 0.5 and a source of 0.5
            // each play writes 0.25; capturing again would give 0.125 on the second.
            auto [it, added] = m_MapCacheColor.try_emplace(m.GetInstanceID(), m.GetColor(colorName));
            m.SetColor(colorName, source * it->second);
        } else {
            m.SetColor(colorName, source);
        }
    });
}

void ETweenRenderColor::VX_OnRun(float progress) {
    float a = m_Curve.Evaluate(progress);
    // Linear weights: `a` = 0.25 gives three quarters of `source` and one quarter of `target`.
    // Nothing clamps `a`, so a curve that leaves 0..1 carries the colour past its ends.
    Pellor::Color c = source * (1 - a) + target * a;
    EachMaterial(m_Renders, [&](Pellor::Material& m) {
        // An instance with no captured colour takes the plain blend, the same as when `overly` is
        // off.
        auto it = overly ? m_MapCacheColor.find(m.GetInstanceID()) : m_MapCacheColor.end();
        m.SetColor(colorName, it != m_MapCacheColor.end() ? c * it->second : c);
    });
}

void ETweenRenderUV::Apply(Pellor::Vector2 offset) {
    EachMaterial(m_Renders, [offset](Pellor::Material& m) {
        // The vector holds the scale in x, y and the offset in z, w. It is read back first so that
        // the material's own tiling survives; a material without the property starts from scale 1,
        // offset 0.
        Pellor::Vector4 st = m.HasProperty(kMainTexST) ? m.GetVector(kMainTexST) : Pellor::Vector4{1, 1, 0, 0};
        m.SetVector(kMainTexST, Pellor::Vector4{st.x, st.y, offset.x, offset.y});
    });
}

void ETweenRenderUV::VX_OnPlay() {
    // Holds the starting offset through the delay, when no step is applied.
    if (delay > 0) Apply(source);
}

void ETweenRenderUV::VX_OnRun(float progress) {
    float a = m_Curve.Evaluate(progress);
    Apply(source * (1 - a) + target * a);
}

void ETweenRenderValue::VX_OnPlay() {
    if (!(delay > 0)) return;
    EachMaterial(m_Renders, [this](Pellor::Material& m) { m.SetFloat(valueName, source); });
}

void ETweenRenderValue::VX_OnRun(float progress) {
    float a = m_Curve.Evaluate(progress);
    // For example source 2, target 10 and `a` = 0.25 give 1.5 + 2.5 = 4.
    float v = source * (1 - a) + a * target;
    EachMaterial(m_Renders, [&](Pellor::Material& m) { m.SetFloat(valueName, v); });
}

// A loop restart plays again: the scale then in force is this tween's own output, so only
// a scale not yet remembered is taken.
void ETweenTimeScale::VX_OnPlay() {
    if (m_HasSource) return;
    // Taken when Play is called, before any delay runs, so Stop returns to the scale that was in
    // force at that moment.
    m_SourceTimeScale = GTime::TimeScale();
    m_HasSource = true;
}

void ETweenTimeScale::VX_OnRun(float progress) {
    float scale = m_Curve.Evaluate(progress);
    // The engine refuses a negative or infinite scale; the framework clock follows it.
    if (std::isfinite(scale) && scale >= 0) GTime::setTimeScale(scale);
}

// Without a remembered scale there is nothing to put back: a stop before any play must
// not freeze the game at the initial 0.
void ETweenTimeScale::VX_OnStop() {
    if (!m_HasSource) return;
    // Forgetting the scale makes a second Stop do nothing and lets the next play remember a fresh
    // one.
    m_HasSource = false;
    GTime::setTimeScale(m_SourceTimeScale);
}

// The captured colours are not described: they are filled while playing, keyed by instance ID.
void ETweenRenderColor::Describe(Pellor::Class<ETweenRenderColor>& c) {
    c.Base<ETweenBase>()
        .Module("Varnix")
        .Hidden()
        .Authored("colorName", &ETweenRenderColor::colorName)
        .Authored("source", &ETweenRenderColor::source)
        .Authored("target", &ETweenRenderColor::target)
        .Authored("overly", &ETweenRenderColor::overly)
        .Authored("m_Renders", &ETweenRenderColor::m_Renders)
        .Authored("m_Curve", &ETweenRenderColor::m_Curve);
}
PELLOR_DEFINE_CLASS(ETweenRenderColor)

void ETweenRenderUV::Describe(Pellor::Class<ETweenRenderUV>& c) {
    c.Base<ETweenBase>()
        .Module("Varnix")
        .Hidden()
        .Authored("source", &ETweenRenderUV::source)
        .Authored("target", &ETweenRenderUV::target)
        .Authored("m_Renders", &ETweenRenderUV::m_Renders)
        .Authored("m_Curve", &ETweenRenderUV::m_Curve);
}
PELLOR_DEFINE_CLASS(ETweenRenderUV)

void ETweenRenderValue::Describe(Pellor::Class<ETweenRenderValue>& c) {
    c.Base<ETweenBase>()
        .Module("Varnix")
        .Hidden()
        .Authored("valueName", &ETweenRenderValue::valueName)
        .Authored("source", &ETweenRenderValue::source)
        .Authored("target", &ETweenRenderValue::target)
        .Authored("m_Renders", &ETweenRenderValue::m_Renders)
        .Authored("m_Curve", &ETweenRenderValue::m_Curve);
}
PELLOR_DEFINE_CLASS(ETweenRenderValue)

void ETweenTimeScale::Describe(Pellor::Class<ETweenTimeScale>& c) {
    // Only the curve is authored here; the remembered scale and its flag belong to the running
    // pass.
    c.Base<ETweenBase>().Module("Varnix").Hidden().Authored("m_Curve", &ETweenTimeScale::m_Curve);
}
PELLOR_DEFINE_CLASS(ETweenTimeScale)

}  // namespace Varnix
