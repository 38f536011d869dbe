// SoundSource: a behaviour that plays a clip, looping or once, with a volume and a pitch,
// and overlays one-shot clips on it. It is playing straight after Play and until its
// clip's end, timed by the engine's clock whether or not there is a sound device (see
// Audio.h); deactivating, disabling or destroying it stops it. Sounds are not placed in
// space: every source is heard at the listener. A component: the scene owns it.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/object/Component.h"

namespace Pellor {

class AudioClip;

class SoundSource : public Behaviour {
    PELLOR_CLASS(SoundSource)
public:
    SoundSource() = default;
    ~SoundSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return m_Clip; }
    // A new clip stops the one playing.
    void setClip(std::shared_ptr<AudioClip> clip);
    // Kept within 0..1; NaN changes nothing.
    float volume() const { return m_Volume; }
    void setVolume(float v);
    // The playback rate, kept within 0..3; NaN changes nothing.
    float pitch() const { return m_Pitch; }
    void setPitch(float p);
    bool loop() const { return m_Loop; }
    void setLoop(bool l) { m_Loop = l; }
    // Plays the clip each time the source is enabled.
    bool playOnAwake() const { return m_PlayOnAwake; }
    void setPlayOnAwake(bool p) { m_PlayOnAwake = p; }
    // Silent, but still timed.
    bool mute() const { return m_Mute; }
    void setMute(bool m) { m_Mute = m; }
    // Seconds into the clip; a value outside it, or NaN, is refused.
    float time() const;
    void setTime(float t);
    // The clip or a one-shot is playing (not paused).
    bool isPlaying() const;

    // Plays the clip from its start (a playing clip starts again). A source that is not
    // active and enabled does not play: it warns.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever plays, at volume x volumeScale; Stop ends it too.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale);

    // The audio stage: advances every voice by `seconds` of unscaled time and ends those
    // past their clip's end. False once nothing plays.
    bool Advance(float seconds);
    // The audio stage: brings the device's sources up to date.
    void Sync();
    // On the audio stage's list.
    bool m_Tracked = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAuthored() override;

private:
    bool CanPlay(const char* what) const;
    void StopAll();
    float Gain(const AudioVoice& v) const;
    std::shared_ptr<AudioClip> m_Clip;
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_Loop = false;
    bool m_PlayOnAwake = true;
    bool m_Mute = false;
    bool m_Playing = false;  // the main clip plays (or is paused)
    bool m_Paused = false;
    AudioVoice m_Main;
    std::vector<AudioVoice> m_Shots;
};

}  // namespace Pellor
