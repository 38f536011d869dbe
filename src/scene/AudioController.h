// AudioPlayMode and AudioController. An AudioController is a sound entity: a pooled scene
// entity, one authored asset per sound, carrying a sound source with its clip, a volume
// group number and a play mode. The AudioManager hands them out by name, sets their
// volumes and gives them back to the entity system; the scene owns the object. The volume
// that reaches the source is always the entity's own volume times the volume authored on
// the source. Not seen by scripts but through the manager. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/frame/Lifecycle.h"
#include "engine/routine/Routine.h"
#include "resources/EntityObject.h"

namespace Pellor {
class SoundSource;
}

namespace Varnix {

enum class AudioPlayMode : int32_t { ONCE = 0, LOOP = 1 };
const Pellor::EnumInfo& DescribeEnum(AudioPlayMode*);

class AudioController : public EntityObject, public IOnAwake, public IOnReset {
    PELLOR_CLASS(AudioController)
public:
    AudioController() = default;

    Pellor::Ref<Pellor::SoundSource> audioSource;
    int32_t audioType = 0;  // the volume group
    AudioPlayMode playMode = AudioPlayMode::ONCE;
    // One shared instance: reused even while it plays.
    bool isStatic = false;

    bool isPlaying() const;
    bool isLoop() const { return playMode == AudioPlayMode::LOOP; }
    // 1 without a source; writes without one do nothing. A written value is kept as its
    // absolute value; NaN changes nothing.
    float volume() const;
    void setVolume(float v);
    // The clip's length in seconds; 0 without source or clip.
    float lenght() const;

    void VX_Play();
    void VX_Stop();
    // Fades to `targetVolume` while it plays. The routine's handle, or 0 when there is
    // nothing to do.
    int VX_SmoothVolume(float targetVolume, float duration);
    // Plays, fading in from `startVolume` to the present volume.
    int VX_SmoothPlay(float duration, float startVolume);
    // Fades out to `endVolume`, then stops, its volume back where it began.
    int VX_SmoothStop(float duration, float endVolume);

    void VX_OnAwake() override;
    void VX_OnReset() override;
    std::string ToString() const;

private:
    Pellor::SoundSource* Source() const;
    // Each ends as soon as its entity is destroyed.
    static Pellor::Routine VX_ISmoothVolume(Pellor::Ref<AudioController> self, float targetVolume, float duration);
    static Pellor::Routine VX_ISmoothPlay(Pellor::Ref<AudioController> self, float duration, float startVolume);
    static Pellor::Routine VX_ISmoothStop(Pellor::Ref<AudioController> self, float duration, float endVolume);

    float m_Volume = 1;
    float m_SourceVolume = 1;
};

}  // namespace Varnix
