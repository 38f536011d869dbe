// AudioManager: manager #10. Plays sounds by asset name through pooled sound entities
// (AudioController): an idle entity of the name is played again, else the entity system
// makes one. It keeps a volume per volume group and one global volume, and once a second
// gives entities that no longer play back to the entity pool. The entities it handed out
// sit in its list until then; the entity system owns them, the scene their objects. Their
// objects go under "Wav_Root" at the scene root. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/frame/HandleSingleton.h"
#include "engine/object/SceneObject.h"
#include "engine/routine/Routine.h"

namespace Varnix {

class AudioController;

class AudioManager : public HandleSingleton<AudioManager>, public IOnSecnodUpdate, public IOnReset {
    PELLOR_CLASS(AudioManager)
public:
    static constexpr const char* WAV_ROOT = "Wav_Root";

    void VX_Play(const std::string& audioName);
    // Names split at ';'; empty pieces play nothing.
    void VX_BatchPlay(const std::string& batchName);
    void VX_Stop(const std::string& audioName);
    // The first live entity of the name that is idle, static, or (with includePlaying) any.
    AudioController* VX_Find(const std::string& audioName, bool includePlaying);
    void VX_SetTypeVolume(int32_t type, float volume);
    void VX_SetTargetVolume(const std::string& audioName, float volume);
    int VX_SmoothTargetVolume(const std::string& audioName, float volume, float duration);
    // Kept within 0..1; NaN changes nothing.
    void VX_SetGlobalVolume(float volume);
    int VX_SmoothGlobalVolume(float volume, float duration);
    void VX_AddToWavRoot(Pellor::SceneObject* wavObj);
    // The entity system's callback for a created sound entity.
    void VX_EventAudioLoadFinish(Pellor::Object* param);
    void VX_OnSecnodUpdate() override;
    void VX_ClearUesless();
    void VX_OnReset() override;
    std::string ToString() const;

    float globalVolume() const { return m_Volume; }
    // 1 for a group that has none yet.
    float TypeVolume(int32_t type) const;
    int Count() const { return static_cast<int>(m_ListAudios.size()); }

private:
    friend class HandleSingleton<AudioManager>;
    AudioManager() = default;

    static Pellor::Routine VX_ISmoothGlobalVolume(float volume, float smooth);

    Pellor::Ref<Pellor::SceneObject> m_WavRoot;
    float m_Volume = 1;
    std::unordered_map<int32_t, float> m_DicAudioTypeVolume;
    std::vector<Pellor::Ref<AudioController>> m_ListAudios;
};

}  // namespace Varnix
