#include "scene/map/SceneTrap.h"

#include "core/time/GTime.h"
#include "engine/object/SceneObject.h"

namespace Varnix {

namespace {
// The hook is copied before the call: an effect may run a script that changes it.
void Play(const SceneTrap::EffectList& e) {
    if (auto f = SceneTrap::s_Effects.play) f(e);
}
void Stop(const SceneTrap::EffectList& e) {
    if (auto f = SceneTrap::s_Effects.stop) f(e);
}
}  // namespace

void SceneTrap::VX_OnAwake() {
    m_Effects.clear();
    if (auto f = s_Effects.collect) f(sceneObject(), m_Effects);
}

void SceneTrap::VX_OnStart() {
    m_IsPlay = isPlayOnStart;
    if (m_IsPlay)
        Play(m_Effects);
    else
        Stop(m_Effects);
}

void SceneTrap::VX_Play() {
    m_IsPlay = true;
    Play(m_Effects);
}

void SceneTrap::VX_Stop() {
    m_IsPlay = false;
    Stop(m_Effects);
}

void SceneTrap::VX_OnSyncUpdate() {
    if (!m_IsPlay) return;
    // The logic step is both the scaled and the unscaled time: traps keep the game's pace.
    float step = GTime::RunDeltaTime();
    if (auto f = s_Effects.run) f(m_Effects, step, step);
}

void SceneTrap::Describe(Pellor::Class<SceneTrap>& c) {
    using S = SceneTrap;
    c.Base<SceneElement>()
        .Implements<IOnStart, IOnAwake, IOnSyncUpdate>()
        .Module("Varnix")
        .Field("isPlayOnStart", &S::isPlayOnStart)
        .Property<&S::isPlay>("isPlay")
        .Method<&S::VX_Play>("Play")
        .Method<&S::VX_Stop>("Stop")
        .Method<&S::VX_OnAwake>("OnAwake")
        .Method<&S::VX_OnStart>("OnStart")
        .Method<&S::VX_OnSyncUpdate>("OnSyncUpdate");
}
PELLOR_DEFINE_CLASS(SceneTrap)

}  // namespace Varnix
