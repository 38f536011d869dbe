/*
 * Runs a character's clips as timed plays. VX_Play drops whatever runs, queues clip indices and
 * takes the first step itself; later VX_OnUpdate steps advance the clock, send due events and call
 * the finish callback at full progress. The step after a clip's end starts the next queued entry,
 * repeats a looping clip or marks the play over. VX_OnAwake comes before all this, as it binds the
 * avatar and engine animator, sorts the events and builds the name map. Callbacks can re-enter
 * these methods, so state is updated before they run and m_PlaySerial reveals a replaced play.
 */
#include "scene/avatar/AvatarAnimator.h"

#include <cmath>

#include <fmt/format.h>

#include "core/log/Debugger.h"
#include "core/message/MessageSystem.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "core/util/Text.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/math/Vector.h"
#include "engine/object/SceneObject.h"
#include "scene/avatar/AvatarController.h"

namespace Varnix {

void AvatarAnimator::VX_OnAwake(AvatarController* avatar) {
    m_Avatar = Pellor::Ref<AvatarController>(avatar);
    Pellor::Animator* a = avatar && avatar->sceneObject()
                              ? avatar->sceneObject()->GetComponentInChildren<Pellor::Animator>(true)
                              : nullptr;
    m_Animator = Pellor::Ref<Pellor::Animator>(a);
    // Events are kept in trigger order, whatever order they were authored in.
    for (AnimatorClip& c : m_AnimatorClips) c.VX_SortClipEvents();
    VX_MapAnimatorClip();
}

Pellor::Animator* AvatarAnimator::engineAnimator() const { return m_Animator.Get(); }

// The map holds indices into the clip table, so it must be rebuilt whenever clips are added,
// removed or reordered.
void AvatarAnimator::VX_MapAnimatorClip() {
    m_DicAnimatorClips.clear();
    for (size_t i = 0; i < m_AnimatorClips.size(); ++i) {
        const std::string& n = m_AnimatorClips[i].m_Name;
        if (!n.empty()) m_DicAnimatorClips.emplace(n, static_cast<int>(i));  // the first of a name wins
    }
}

// The scan after the map lookup covers a table that has not been mapped yet. Both ways give the
// first clip of a name.
int AvatarAnimator::FindClip(const std::string& strName) const {
    auto it = m_DicAnimatorClips.find(strName);
    if (it != m_DicAnimatorClips.end()) return it->second;
    for (size_t i = 0; i < m_AnimatorClips.size(); ++i)
        if (m_AnimatorClips[i].m_Name == strName) return static_cast<int>(i);
    return -1;
}

AnimatorClip* AvatarAnimator::Current() {
    return m_CurrentPlayClip >= 0 ? &m_AnimatorClips[static_cast<size_t>(m_CurrentPlayClip)] : nullptr;
}

const AnimatorClip* AvatarAnimator::VX_GetAnimatorClip(const std::string& strName) const {
    int i = FindClip(strName);
    return i >= 0 ? &m_AnimatorClips[static_cast<size_t>(i)] : nullptr;
}

Pellor::Value AvatarAnimator::ScriptGetAnimatorClip(const std::string& strName) const {
    const AnimatorClip* c = VX_GetAnimatorClip(strName);
    if (!c) return {};
    return Pellor::Value(std::shared_ptr<Pellor::Boxed>(std::make_shared<Pellor::OpaqueBox<AnimatorClip>>(*c)));
}

std::string AvatarAnimator::VX_GetClipPlayingParam(const std::string& strName) const {
    const AnimatorClip* c = VX_GetAnimatorClip(strName);
    return c ? c->playingParam : std::string();
}

bool AvatarAnimator::VX_SetClipPlayingParam(const std::string& strName, const std::string& value) {
    int i = FindClip(strName);
    if (i < 0) return false;
    m_AnimatorClips[static_cast<size_t>(i)].playingParam = value;
    return true;
}

std::shared_ptr<Pellor::AnimationClip> AvatarAnimator::VX_GetAnimationClip(const std::string& name) const {
    Pellor::Animator* a = m_Animator.Get();
    return a ? a->GetClip(name) : nullptr;
}

// Gives the engine clip's own length with no speed applied, and 1 when the entry or its engine
// clip is missing. For a 2 second clip at speed 2 this returns 2, VX_GetAnimationClipRealLength 1.
float AvatarAnimator::VX_GetClipLength(const std::string& strName) const {
    const AnimatorClip* c = VX_GetAnimatorClip(strName);
    if (!c) return 1;
    auto clip = VX_GetAnimationClip(c->clipName);
    return clip ? clip->length() : 1;
}

float AvatarAnimator::VX_GetAnimationClipRealLength(const std::string& strName) const {
    const AnimatorClip* c = VX_GetAnimatorClip(strName);
    if (!c) {
        Debugger::VX_Warn(fmt::format("Can not get animator clip:{0}", strName));
        return 0;
    }
    auto clip = VX_GetAnimationClip(c->clipName);
    // Without an engine clip the authored length stands in, taken as it is and not divided by the
    // speed.
    if (!clip) return c->length;
    // A clip that does not advance has no length to wait for.
    if (!(c->speed > 0) || !std::isfinite(c->speed)) return 0;
    return clip->length() / c->speed;
}

void AvatarAnimator::VX_SetAnimatorCullType(const std::string& cullType) {
    Pellor::Animator* a = m_Animator.Get();
    if (!a) return;
    // The position in this array is the mode number handed to the engine, so the order must not
    // change. The texts "0" to "2" are accepted as well.
    static const char* const kNames[] = {"AlwaysAnimate", "CullUpdateTransforms", "CullCompletely"};
    for (int i = 0; i < 3; ++i)
        if (cullType == kNames[i]) {
            a->setCullingMode(i);
            return;
        }
    int32_t n = 0;
    if (Text::TryParseInt(cullType, n) && n >= 0 && n <= 2) {
        a->setCullingMode(n);
        return;
    }
    Debugger::VX_Exception(fmt::format("No animator culling mode is named {0}", cullType), "");
}

// Two factors are kept apart so that a pause can put m_CtrlSpeed to 0 and lose nothing: with
// m_Speed 1.5 the engine gets 0 while paused and 1.5 again after VX_Continue.
void AvatarAnimator::ApplySpeed() {
    if (Pellor::Animator* a = m_Animator.Get()) a->setSpeed(m_CtrlSpeed * m_Speed);
}

// Changes the pose's speed only until the next clip or loop round starts, which sets m_Speed anew.
// The running play's m_PlayingLength is not worked out again.
void AvatarAnimator::setSpeed(float v) {
    m_Speed = v;
    ApplySpeed();
}

void AvatarAnimator::setCtrlSpeed(float v) {
    m_CtrlSpeed = v;
    ApplySpeed();
}

void AvatarAnimator::VX_Play(const std::string& strName, bool triggerEvent, float fSpeed, const std::string& playParam,
                             DelegateVoid eventFinish) {
    if (strName.empty()) return;
    if (lockPlay) {
        Debugger::VX_Warn(fmt::format("Animator Has been lock,play {0} failed", strName));
        return;
    }
    // After a stop there is no current clip: nothing runs that could be the same play.
    if (m_isPlayingElemelt && m_CurrentPlayClip >= 0 && Current()->m_Name == strName) return;
    // A replaced play ends without its finish callback. All its state is cleared and the serial
    // raised before anything new starts, so that an event scan higher up the call stack notices
    // the change when its handler returns.
    m_ListPlayQueue.clear();
    m_CurrentPlayClip = -1;
    m_IsOver = false;
    m_IsPause = false;
    setCtrlSpeed(1);
    ++m_PlaySerial;
    if (strName.find(';') == std::string::npos) {
        VX_AddToPlayQueue(strName, triggerEvent, fSpeed, playParam, eventFinish);
    } else {
        // A list such as "a;b" queues one entry per name. Each holds its own copy of eventFinish,
        // so the callback runs once per clip, and the play parameter is not passed on.
        for (const std::string& piece : GHelper::VX_SplitString(strName, ';'))
            if (!piece.empty()) VX_AddToPlayQueue(piece, triggerEvent, fSpeed, "", eventFinish);
    }
    // The first play starts within the call, unless plays are already starting inside
    // plays this deep (finish callbacks that play again at once): the next step takes it.
    if (m_PlayNesting >= kMaxPlayNesting) return;
    ++m_PlayNesting;
    // While the animator is inactive this returns at once; the queued play then starts with the
    // first step after it is activated.
    VX_OnUpdate();
    --m_PlayNesting;
}

// Only appends: the entry starts in a later step, after those ahead of it, and so extends a play
// under way.
void AvatarAnimator::VX_AddToPlayQueue(const std::string& strName, bool triggerEvent, float fSpeed,
                                       const std::string& playParam, DelegateVoid eventFinish) {
    if (lockPlay) {
        Debugger::VX_Warn(fmt::format("Animator Has been lock,play {0} failed", strName));
        return;
    }
    int i = FindClip(strName);
    if (i < 0) {
        Debugger::VX_Warn(fmt::format("Count not found the AnimatorClip[{0}] to Play ", strName));
        // An unknown clip counts as finished at once, so a caller waiting for the callback is not
        // left hanging. A locked animator, in contrast, returns without calling it.
        if (eventFinish) eventFinish();
        return;
    }
    m_ListPlayQueue.push_back({i, std::move(eventFinish), triggerEvent, fSpeed, playParam});
}

void AvatarAnimator::VX_Pause() {
    if (m_CurrentPlayClip < 0 || !m_Avatar.Get()) return;
    // The flag halts the play's clock and events, the zero speed halts the pose; both are needed
    // to keep them in step.
    m_IsPause = true;
    setCtrlSpeed(0);
}

void AvatarAnimator::VX_Continue() {
    if (m_CurrentPlayClip < 0) return;
    m_IsPause = false;
    setCtrlSpeed(1);
}

// Ends the play without calling its finish callback and holds the pose at speed 0 until VX_Play
// restores the control speed. m_isPlayingElemelt may stay set, which is why other methods test the
// clip index along with it.
void AvatarAnimator::VX_Stop() {
    if (m_CurrentPlayClip < 0) return;
    m_IsOver = true;
    m_ListPlayQueue.clear();
    m_CurrentPlayClip = -1;
    setCtrlSpeed(0);
    ++m_PlaySerial;
}

void AvatarAnimator::VX_SetAnimateFrameAt(const std::string& strName, float normalTime) {
    VX_Stop();
    const AnimatorClip* c = VX_GetAnimatorClip(strName);
    Pellor::Animator* a = m_Animator.Get();
    if (!c || !a || !std::isfinite(normalTime)) return;
    a->Play(c->clipName, 0, normalTime);
    a->Evaluate(normalTime);
    // Not redundant with VX_Stop, which returns early when no clip is current and then leaves the
    // control speed untouched.
    setCtrlSpeed(0);
}

void AvatarAnimator::VX_OnUpdate() {
    if (!m_IsActive || m_IsOver || m_IsPause) return;
    // A clip in mid-play only advances. What follows is reached when the last clip has ended or a
    // new play has just been queued.
    if (m_CurrentPlayClip >= 0 && m_isPlayingElemelt) {
        VX_UpdatePlayClipEvent();
        return;
    }
    if (m_ListPlayQueue.empty()) {
        AnimatorClip* c = Current();
        // The next round keeps the play's speed, parameter, events and callback, so the callback
        // runs once per round. As the queue is looked at first, a queued entry takes over from a
        // loop at the end of its current round.
        if (c && c->isLoop()) {
            VX_PlayAnimatorClip(m_CurrentPlayClip);
            VX_UpdatePlayClipEvent();
            return;
        }
        if (c) c->ResetPlayingState();
        m_CurrentPlayClip = -1;
        m_IsOver = true;
        return;
    }
    // Moved out before the erase, which shifts the remaining entries down and would leave a
    // reference to the front naming another entry.
    PlayQueueElemelt e = std::move(m_ListPlayQueue.front());
    m_ListPlayQueue.erase(m_ListPlayQueue.begin());
    m_CurrentPlayClip = e.clip;
    AnimatorClip& c = *Current();
    c.playingAcitveEvent = e.triggerEvent;
    c.playingCallback = std::move(e.eventOnFinish);
    c.playingSpeed = e.speed;
    c.playingParam = e.playParam;
    VX_PlayAnimatorClip(m_CurrentPlayClip);
    // The new clip gets this step's delta time at once, so an event with trigger 0 is sent, and a
    // play without length ends, in the same step that starts it.
    VX_UpdatePlayClipEvent();
}

void AvatarAnimator::VX_PlayAnimatorClip(int clip) {
    AnimatorClip& c = m_AnimatorClips[static_cast<size_t>(clip)];
    // Both speeds shorten the play. An engine clip of 2 seconds with table speed 2 has a real
    // length of 1; a play speed of 0.5 stretches that to 2, and m_Speed becomes 2 * 0.5 = 1, so
    // clock and pose agree.
    float real = VX_GetAnimationClipRealLength(c.m_Name);
    // A play speed of 0 or less never gets anywhere: its play has no length and ends at once.
    float length = (c.playingSpeed > 0 && std::isfinite(c.playingSpeed)) ? real / c.playingSpeed : 0;
    m_PlayingLength = std::isfinite(length) ? GHelper::ShortFloat(length) : 0;
    m_Speed = c.speed * c.playingSpeed;
    ApplySpeed();
    m_EventTriggerIndex = 0;
    m_PlayingTime = 0;
    m_IsOver = false;
    // Set before the animator check: with no engine animator the play still runs on its clock,
    // using the authored length, and still sends events and finishes.
    m_isPlayingElemelt = true;
    Pellor::Animator* a = m_Animator.Get();
    if (!a) {
        Debugger::VX_Warn("Animator Component is null,Animation will not play!");
        return;
    }
    // A direct clip that does not loop is put at time 0, so that playing it again shows it from
    // the beginning. A looping clip is given no start time, because each new round comes through
    // here.
    if (c.crossMode == AnimatorClip::CrossFabe)
        a->CrossFade(c.clipName, c.fadeFactor);
    else if (c.crossMode == AnimatorClip::Direct && !c.isLoop())
        a->Play(c.clipName, 0, 0);
    else
        a->Play(c.clipName, -1, Pellor::Animator::kNoStartTime);
}

void AvatarAnimator::VX_UpdatePlayClipEvent() {
    AnimatorClip* c = Current();
    if (!c) return;
    m_PlayingTime += GTime::RunDeltaTime();
    // A play without length is complete at once, which also avoids dividing by zero. Otherwise 0.5
    // seconds into a play of 2 gives 0.25.
    float progress = m_PlayingLength <= 0 ? 1.0f : Pellor::Mathf::Clamp01(m_PlayingTime / m_PlayingLength);
    progress = GHelper::ShortFloat(progress);
    if (c->playingAcitveEvent) {
        // Handlers run scripts that may change this clip's playing state, so the serial, name and
        // parameter are captured before the first event goes out.
        const uint32_t serial = m_PlaySerial;
        const std::string clipName = c->m_Name, clipParam = c->playingParam;
        const size_t count = c->m_ClipEvents.size();
        for (size_t i = static_cast<size_t>(std::max(0, m_EventTriggerIndex)); i < count; ++i) {
            ClipEvent ev = m_AnimatorClips[static_cast<size_t>(m_CurrentPlayClip)].m_ClipEvents[i];
            // Triggers are fractions of the play in ascending order, so once one is not due, none
            // after it is, and m_EventTriggerIndex remains the next to send. With triggers 0.2 and
            // 0.6 at progress 0.5, the first is sent, the index becomes 1 and the second waits.
            if (ev.trigger > progress) continue;
            ++m_EventTriggerIndex;
            VX_ExcuteAnimatorClipEvent(clipName, clipParam, ev.name, ev.param);
            // A handler that played or stopped has replaced this play: its scan and end are over.
            if (serial != m_PlaySerial || m_CurrentPlayClip < 0) return;
        }
        c = Current();
    }
    if (progress >= 1) {
        // Cleared before the callback, because VX_Play would otherwise take a request for the same
        // clip as the play still running and ignore it.
        m_isPlayingElemelt = false;
        m_PlayingTime = m_PlayingLength;
        // Called through a copy, since a callback that plays this clip again overwrites
        // playingCallback while it is running.
        DelegateVoid cb = c->playingCallback;
        GHelper::VX_SafeCallDelegate(cb);
    }
}

void AvatarAnimator::VX_ExcuteAnimatorClipEvent(const std::string& clipName, const std::string& clipParam,
                                                const std::string& eventName, const std::string& eventParam) {
    AvatarController* a = m_Avatar.Get();
    if (!a) return;
    MessageSystem::VX_GetInstance()->VX_Send(
        DefineEvent::E_ANIMATION_CLIP,
        Pellor::ValueList{Pellor::Value(a), Pellor::Value(clipName), Pellor::Value(clipParam), Pellor::Value(eventName),
                          Pellor::Value(eventParam)});
}

// Does not raise the serial; an event scan in progress notices the reset by the negative clip
// index. Finish callbacks of dropped plays are not called.
void AvatarAnimator::VX_OnReset() {
    m_ListPlayQueue.clear();
    m_EventTriggerIndex = 0;
    lockPlay = false;
    m_CurrentPlayClip = -1;
}

Pellor::Value AvatarAnimator::currentClip() const {
    if (m_CurrentPlayClip < 0) return {};
    return Pellor::Value(std::shared_ptr<Pellor::Boxed>(
        std::make_shared<Pellor::OpaqueBox<AnimatorClip>>(m_AnimatorClips[static_cast<size_t>(m_CurrentPlayClip)])));
}

// The authored length from the table, not the duration of the running play, which playingLength
// gives.
float AvatarAnimator::currentClipLength() const {
    return m_CurrentPlayClip >= 0 ? m_AnimatorClips[static_cast<size_t>(m_CurrentPlayClip)].length : 0;
}
float AvatarAnimator::currentClipSpeed() const {
    return m_CurrentPlayClip >= 0 ? m_AnimatorClips[static_cast<size_t>(m_CurrentPlayClip)].speed : 0;
}
std::string AvatarAnimator::currentClipParam() const {
    return m_CurrentPlayClip >= 0 ? m_AnimatorClips[static_cast<size_t>(m_CurrentPlayClip)].param : std::string();
}
std::string AvatarAnimator::currentClipName() const {
    return m_CurrentPlayClip >= 0 ? m_AnimatorClips[static_cast<size_t>(m_CurrentPlayClip)].m_Name : std::string();
}

void AvatarAnimator::Describe(Pellor::Class<AvatarAnimator>& c) {
    using Self = AvatarAnimator;
    using S = const std::string&;
    // Scripts get GetAnimatorClip through the boxing version, as the C++ one returns a bare
    // pointer into the table. The casts pick out the three VX_Play overloads that share the name
    // "Play".
    c.Module("Varnix")
        .Authored("m_AnimatorClips", &Self::m_AnimatorClips)
        .Property<&Self::currentClip>("currentClip")
        .Property<&Self::listClips>("listClips")
        .Property<&Self::isActive, &Self::setIsActive>("isActive")
        .Property<&Self::isPlaying>("isPlaying")
        .Property<&Self::isOver>("isOver")
        .Property<&Self::isPause>("isPause")
        .Property<&Self::playingTime>("playingTime")
        .Property<&Self::playingLength>("playingLength")
        .Property<&Self::getLockPlay, &Self::setLockPlay>("lockPlay")
        .Property<&Self::speed, &Self::setSpeed>("speed")
        .Property<&Self::currentClipLength>("currentClipLength")
        .Property<&Self::currentClipSpeed>("currentClipSpeed")
        .Property<&Self::currentClipParam>("currentClipParam")
        .Property<&Self::currentClipName>("currentClipName")
        .Method<&Self::ScriptGetAnimatorClip>("GetAnimatorClip")
        .Method<&Self::VX_HasAnimatorClip>("HasAnimatorClip")
        .Method<&Self::VX_GetClipPlayingParam>("GetClipPlayingParam")
        .Method<&Self::VX_SetClipPlayingParam>("SetClipPlayingParam")
        .Method<&Self::VX_GetClipLength>("GetClipLength")
        .Method<&Self::VX_GetAnimationClipRealLength>("GetAnimationClipRealLength")
        .Method<&Self::VX_SetAnimatorCullType>("SetAnimatorCullType")
        .Method<static_cast<void (Self::*)(S)>(&Self::VX_Play)>("Play")
        .Method<static_cast<void (Self::*)(S, bool)>(&Self::VX_Play)>("Play")
        .Method<static_cast<void (Self::*)(S, bool, float, S, DelegateVoid)>(&Self::VX_Play)>("Play")
        .Method<&Self::VX_AddToPlayQueue>("AddToPlayQueue")
        .Method<&Self::VX_ClearPlayQueue>("ClearPlayQueue")
        .Method<&Self::VX_Pause>("Pause")
        .Method<&Self::VX_Continue>("Continue")
        .Method<&Self::VX_Stop>("Stop")
        .Method<&Self::VX_SetAnimateFrameAt>("SetAnimateFrameAt")
        .Method<&Self::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(AvatarAnimator)

}  // namespace Varnix
