// AvatarAnimator: the animation part of a character. It holds the character's clip table,
// plays one clip at a time from a play queue on the engine animator found in the model,
// keeps its own clock per play on the logic step, sends each clip event to the scripts as
// message 100 and calls a finish callback at the end of each play. The engine animator only
// shows the pose. Owned by its AvatarController.
//
// Event handlers and finish callbacks may play, stop or release anything: the event scan
// ends as soon as one of them started or stopped a play, and a finish callback that plays
// again at once (a zero-length clip) nests only a bounded number of times.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/util/Delegates.h"
#include "engine/object/Class.h"
#include "engine/object/Object.h"
#include "scene/avatar/AnimatorClip.h"

namespace Pellor {
class Animator;
class AnimationClip;
}  // namespace Pellor

namespace Varnix {

class AvatarController;

class AvatarAnimator : public Pellor::Object {
    PELLOR_CLASS(AvatarAnimator)
public:
    struct PlayQueueElemelt {
        int clip = -1;  // index in the clip table
        DelegateVoid eventOnFinish;
        bool triggerEvent = false;
        float speed = 1;
        std::string playParam;
    };

    void VX_OnAwake(AvatarController* avatar);
    // The clip of that name; null when there is none. Valid until the table changes.
    const AnimatorClip* VX_GetAnimatorClip(const std::string& strName) const;
    // The clip of that name as an opaque value scripts may hold (a copy); nil when none.
    Pellor::Value ScriptGetAnimatorClip(const std::string& strName) const;
    bool VX_HasAnimatorClip(const std::string& strName) const { return FindClip(strName) >= 0; }
    std::string VX_GetClipPlayingParam(const std::string& strName) const;
    bool VX_SetClipPlayingParam(const std::string& strName, const std::string& value);
    float VX_GetClipLength(const std::string& strName) const;
    float VX_GetAnimationClipRealLength(const std::string& strName) const;
    void VX_SetAnimatorCullType(const std::string& cullType);
    void VX_Play(const std::string& strName) { VX_Play(strName, false, 1, "", nullptr); }
    void VX_Play(const std::string& strName, bool triggerEvent) { VX_Play(strName, triggerEvent, 1, "", nullptr); }
    void VX_Play(const std::string& strName, bool triggerEvent, float fSpeed, const std::string& playParam,
                 DelegateVoid eventFinish);
    void VX_AddToPlayQueue(const std::string& strName, bool triggerEvent, float fSpeed, const std::string& playParam,
                           DelegateVoid eventFinish);
    void VX_ClearPlayQueue() { m_ListPlayQueue.clear(); }
    void VX_Pause();
    void VX_Continue();
    void VX_Stop();
    void VX_SetAnimateFrameAt(const std::string& strName, float normalTime);
    void VX_OnUpdate();
    void VX_OnReset();

    // The clip being played, as an opaque value scripts may hold; nil when none.
    Pellor::Value currentClip() const;
    // The clip table, as an array of records.
    const std::vector<AnimatorClip>& listClips() const { return m_AnimatorClips; }
    bool isActive() const { return m_IsActive; }
    void setIsActive(bool v) { m_IsActive = v; }
    bool isPlaying() const { return !m_IsOver; }
    bool isOver() const { return m_IsOver; }
    bool isPause() const { return m_IsPause; }
    float playingTime() const { return m_PlayingTime; }
    float playingLength() const { return m_PlayingLength; }
    bool getLockPlay() const { return lockPlay; }
    void setLockPlay(bool v) { lockPlay = v; }
    float speed() const { return m_Speed; }
    void setSpeed(float v);
    float currentClipLength() const;
    float currentClipSpeed() const;
    std::string currentClipParam() const;
    std::string currentClipName() const;
    int queueCount() const { return static_cast<int>(m_ListPlayQueue.size()); }
    Pellor::Animator* engineAnimator() const;

    bool lockPlay = false;
    // How deeply plays may start inside plays that start at once (finish callbacks that
    // play a clip of no length again).
    static constexpr int kMaxPlayNesting = 8;

private:
    int FindClip(const std::string& strName) const;
    AnimatorClip* Current();
    void setCtrlSpeed(float v);
    void ApplySpeed();
    void VX_MapAnimatorClip();
    std::shared_ptr<Pellor::AnimationClip> VX_GetAnimationClip(const std::string& name) const;
    void VX_PlayAnimatorClip(int clip);
    void VX_UpdatePlayClipEvent();
    void VX_ExcuteAnimatorClipEvent(const std::string& clipName, const std::string& clipParam,
                                    const std::string& eventName, const std::string& eventParam);

    bool m_IsActive = true;
    std::vector<AnimatorClip> m_AnimatorClips;
    Pellor::Ref<AvatarController> m_Avatar;
    Pellor::Ref<Pellor::Animator> m_Animator;
    int m_CurrentPlayClip = -1;
    std::unordered_map<std::string, int> m_DicAnimatorClips;
    std::vector<PlayQueueElemelt> m_ListPlayQueue;
    int32_t m_EventTriggerIndex = 0;
    float m_PlayingTime = 0;
    float m_PlayingLength = 0;
    bool m_IsOver = true;
    bool m_IsPause = false;
    bool m_isPlayingElemelt = false;
    float m_Speed = 1;
    float m_CtrlSpeed = 1;
    // Counts plays started and stopped, so that a scan sees a handler's play or stop.
    uint32_t m_PlaySerial = 0;
    int m_PlayNesting = 0;
};

}  // namespace Varnix
