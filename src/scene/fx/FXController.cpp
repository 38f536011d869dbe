/*
 * Runs a visual effect made of particle systems and a list of effect elements, and steers both
 * with one play state. Play, stop, pause and continue set or check that state and pass the command
 * to both groups. The simulation step does nothing while stopped or paused; otherwise it follows
 * the target, runs the elements and counts the life, at whose end the object may release itself. A
 * reset clears the follow target, size and sorting order for the next use, while the life count
 * restarts in play.
 */
#include "scene/fx/FXController.h"

#include <cmath>

#include "core/collections/Caches.h"
#include "core/time/GTime.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace Varnix {

void FXController::VX_Play() {
    m_State = STATE_PLAY;
    m_LifeTickBuf = 0;
    if (Pellor::SceneObject* go = sceneObject(); go && !go->activeSelf()) {
        // Activation can bring OnEnable, which would start a second play inside this one when
        // playOnActive is set; the flag holds it off.
        m_InPlay = true;
        go->SetActive(true);
        m_InPlay = false;
    }
    VX_SetParticlesState(PARTICLE_PLAY);
    // A fresh play runs: elements paused in an earlier play (or when pooled paused) go on.
    EffectControl::VX_Continue(&m_Effects);
    EffectControl::VX_Play(&m_Effects);
    EffectControl::VX_ResetTailRender(sceneObject());
}

void FXController::VX_Play(Pellor::Vector3 pos, Pellor::Vector3 euler) {
    setPosition(pos);
    setEuler(euler);
    VX_Play();
}

// The placement is set before the start, so particles and trails begin at the new place. A size
// that setSize refuses leaves the earlier one, and the effect plays all the same.
void FXController::VX_Play(Pellor::Vector3 pos, Pellor::Vector3 euler, float size) {
    setPosition(pos);
    setSize(size);
    setEuler(euler);
    VX_Play();
}

// Stopping does not release the object, and since the step returns early in this state, the
// automatic release will not come either.
void FXController::VX_Stop() {
    m_State = STATE_STOP;
    VX_SetParticlesState(PARTICLE_STOP);
    EffectControl::VX_Stop(&m_Effects);
}

void FXController::VX_Pause() {
    m_State = STATE_PAUSE;
    VX_SetParticlesState(PARTICLE_PAUSE);
    EffectControl::VX_Pause(&m_Effects);
}

void FXController::VX_Continue() {
    VX_SetParticlesState(PARTICLE_CONTINUE);
    EffectControl::VX_Continue(&m_Effects);
    // Only a pause goes back to play. After a stop the state remains stopped, so the life is not
    // counted.
    if (m_State == STATE_PAUSE) m_State = STATE_PLAY;
}

EffectBase* FXController::VX_FindEffect(const std::string& effectName) const {
    return EffectControl::VX_FindEffect(&m_Effects, effectName);
}

void FXController::VX_FollowTo(Pellor::SceneObject* target, Pellor::Vector3 offset, bool followEuler) {
    m_FollowOffset = offset;
    m_FollowEuler = followEuler;
    if (!target) {
        m_FollowTarget = nullptr;
        return;
    }
    m_FollowTarget = target->transform();
    // Moves at once instead of waiting for the next step; the rotation, if followed, is first
    // taken over in that step.
    setPosition(target->transform()->position() + offset);
}

void FXController::VX_SetLeftTime(float value) {
    // The buffer counts elapsed time, so the wish is turned around: life 5 with 2 left gives 3.
    // Asking for 7 gives -2, held at 0.
    float tick = life - value;
    m_LifeTickBuf = tick > 0 ? tick : 0;  // NaN gives 0 too: a full life
}

void FXController::setSize(float value) {
    // Negative sizes are ignored, and so are sizes that would make the scale invalid.
    if (!(value >= 0) || !std::isfinite(value)) return;
    // The authored scale is worked out from the present one while the size allows it, so
    // that scale changes made meanwhile are kept; at size 0 the last one known serves.
    if (m_Size != 0) m_BaseScale = localScale() / m_Size;
    // Keeps a later VX_OnAwake from taking the already sized scale as the authored one.
    m_HasBaseScale = true;
    setLocalScale(m_BaseScale * value);
    m_Size = value;
}

void FXController::VX_SetParticlesState(int state) {
    Pellor::SceneObject* go = sceneObject();
    if (!go) return;
    auto* systems = ListCache<Pellor::ParticleSystem*>::Acquire();
    go->GetComponentsInChildren<Pellor::ParticleSystem>(false, *systems);
    for (Pellor::ParticleSystem* p : *systems) {
        switch (state) {
            case PARTICLE_PLAY:
                // A paused one is stopped too, so that it starts again rather than resumes.
                if (p->isPlaying() || p->isPaused()) p->Stop(false);
                p->Play(false);
                // An order of 0 means no override: the systems keep the order they have.
                if (sortingOrder != 0) p->setSortingOrder(sortingOrder);
                break;
            case PARTICLE_STOP:
                p->Stop(false);
                break;
            case PARTICLE_PAUSE:
                p->Pause(false);
                break;
            case PARTICLE_CONTINUE:
                p->Play(false);
                break;
            default:
                break;
        }
    }
    ListCache<Pellor::ParticleSystem*>::Release(systems);
}

void FXController::VX_OnAwake() {
    if (!m_HasBaseScale) m_BaseScale = localScale();
    m_HasBaseScale = true;
    EffectControl::VX_Init(&m_Effects);
}

void FXController::OnEnable() {
    if (playOnActive && !m_InPlay) VX_Play();
}

void FXController::VX_OnSyncUpdate() {
    if (m_State == STATE_STOP || m_State == STATE_PAUSE) return;
    if (Pellor::Transform* target = m_FollowTarget.Get()) {
        setPosition(target->position() + m_FollowOffset);
        if (m_FollowEuler) setEuler(target->eulerAngles());
        // The state is left alone, so the elements still run and the life still counts while the
        // target is inactive.
        if (!target->sceneObject()->activeInHierarchy()) VX_SetParticlesState(PARTICLE_STOP);
    }
    EffectControl::VX_Run(&m_Effects, GTime::DeltaTime(), GTime::UnscaleDeltaTime());
    // A life of 0, below 0 or NaN has no end: the effect runs until it is stopped.
    if (!(life > 0) || m_State != STATE_PLAY) return;  // an element may have stopped it
    // The end comes one step after the count reaches life: with life 1 and steps of 0.5, two steps
    // fill it and the third stops the effect.
    if (m_LifeTickBuf < life) {
        m_LifeTickBuf += GTime::DeltaTime();
        return;
    }
    m_LifeTickBuf = life;
    m_State = STATE_STOP;
    if (autoRelease) Release();
}

void FXController::VX_OnReset() {
    m_FollowTarget = nullptr;
    m_State = STATE_STOP;
    // Goes through setSize, so the object gets its base scale back.
    setSize(1);
    sortingOrder = 0;
    EffectControl::VX_Reset(&m_Effects);
}

void FXController::Describe(Pellor::Class<FXController>& c) {
    using V = Pellor::Vector3;
    using Self = FXController;
    c.Base<EntityObject>()
        .Implements<IOnAwake, IOnSyncUpdate, IOnReset>()
        .Module("Varnix")
        .Field("life", &Self::life)
        .Field("playOnActive", &Self::playOnActive)
        .Field("autoRelease", &Self::autoRelease)
        .Authored("m_Effects", &Self::m_Effects)
        .ScriptField("fixedEuler", &Self::fixedEuler)
        .ScriptField("sortingOrder", &Self::sortingOrder)
        .Property<&Self::effects>("effects")
        .Property<&Self::size, &Self::setSize>("size")
        .Property<&Self::leftLife>("leftLife")
        .Property<&Self::isPlaying>("isPlaying")
        .Property<&Self::isPause>("isPause")
        .Method<static_cast<void (Self::*)()>(&Self::VX_Play)>("Play")
        .Method<static_cast<void (Self::*)(V, V)>(&Self::VX_Play)>("Play")
        .Method<static_cast<void (Self::*)(V, V, float)>(&Self::VX_Play)>("Play")
        .Method<&Self::VX_Stop>("Stop")
        .Method<&Self::VX_Pause>("Pause")
        .Method<&Self::VX_Continue>("Continue")
        .Method<&Self::VX_FindEffect>("FindEffect")
        .Method<static_cast<void (Self::*)(Pellor::SceneObject*)>(&Self::VX_FollowTo)>("FollowTo")
        .Method<static_cast<void (Self::*)(Pellor::SceneObject*, V)>(&Self::VX_FollowTo)>("FollowTo")
        .Method<static_cast<void (Self::*)(Pellor::SceneObject*, V, bool)>(&Self::VX_FollowTo)>("FollowTo")
        .Method<&Self::VX_SetLeftTime>("SetLeftTime")
        .Method<&Self::VX_OnAwake>("OnAwake")
        .Method<&Self::VX_OnSyncUpdate>("OnSyncUpdate")
        .Method<&Self::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(FXController)

}  // namespace Varnix
