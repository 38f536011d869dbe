/*
 * Plays one main clip with any number of one-shots over it, each held as a voice whose position
 * counts sample frames of its own clip. Play and PlayOneShot set up a voice and register the
 * source through Audio::Track; Advance then moves the positions by elapsed time and drops finished
 * voices, and Sync passes gain, pitch, loop and pause state on to Audio. Volume, pitch, mute and
 * pause apply to every voice, looping to the main one alone. A voice goes through
 * Audio::ReleaseVoice before it is cleared or erased.
 */
#include "engine/audio/SoundSource.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/object/Log.h"
#include "engine/object/SceneObject.h"

namespace Pellor {

SoundSource::~SoundSource() { StopAll(); }

void SoundSource::setClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves it playing from where it is.
    if (clip == m_Clip) return;
    if (m_Playing) {
        Audio::ReleaseVoice(m_Main);
        m_Main = {};
        m_Playing = m_Paused = false;
    }
    m_Clip = std::move(clip);
}

void SoundSource::setVolume(float v) {
    if (!std::isnan(v)) m_Volume = std::clamp(v, 0.0f, 1.0f);
}

void SoundSource::setPitch(float p) {
    if (!std::isnan(p)) m_Pitch = std::clamp(p, 0.0f, 3.0f);
}

float SoundSource::time() const {
    if (!m_Playing || !m_Main.clip || m_Main.clip->frequency() <= 0) return 0;
    return static_cast<float>(m_Main.position / m_Main.clip->frequency());
}

void SoundSource::setTime(float t) {
    const AudioClip* c = m_Playing ? m_Main.clip.get() : nullptr;
    // Written as !(t >= 0) so that NaN, which fails every comparison, is refused along with
    // negative times.
    if (!c || !(t >= 0) || t >= c->length()) return;
    // The cap keeps a time just under the length from rounding to a position past the last frame.
    m_Main.position = std::min(static_cast<double>(t) * c->frequency(), static_cast<double>(c->samples()));
    Audio::SeekVoice(m_Main);
}

bool SoundSource::isPlaying() const {
    if (IsDestroying() || m_Paused) return false;
    return m_Playing || !m_Shots.empty();
}

bool SoundSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled() && !IsDestroying()) return true;
    Log::Warning(
        fmt::format("SoundSource \"{0}\": {1} on a source that is not active and enabled", componentName(), what));
    return false;
}

void SoundSource::Play() {
    // The clip is tested before CanPlay, so a missing or empty clip is ignored without a warning.
    if (!m_Clip || m_Clip->samples() == 0 || !CanPlay("Play")) return;
    Audio::ReleaseVoice(m_Main);
    m_Main = {};
    m_Main.clip = m_Clip;
    m_Playing = true;
    m_Paused = false;
    Audio::Track(this);
}

void SoundSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || clip->samples() == 0 || !CanPlay("PlayOneShot")) return;
    AudioVoice v;
    v.clip = std::move(clip);
    v.volumeScale = std::isnan(volumeScale) ? 0.0f : std::clamp(volumeScale, 0.0f, 1.0f);
    m_Shots.push_back(std::move(v));
    Audio::Track(this);
}

void SoundSource::Stop() { StopAll(); }

// Can run repeatedly, as when disabling is followed by destruction: the first run leaves an empty
// voice and an empty list.
void SoundSource::StopAll() {
    Audio::ReleaseVoice(m_Main);
    m_Main = {};
    for (AudioVoice& v : m_Shots) Audio::ReleaseVoice(v);
    m_Shots.clear();
    m_Playing = m_Paused = false;
}

void SoundSource::Pause() {
    if (m_Playing || !m_Shots.empty()) m_Paused = true;
}

void SoundSource::UnPause() { m_Paused = false; }

float SoundSource::Gain(const AudioVoice& v) const { return m_Mute ? 0.0f : m_Volume * v.volumeScale; }

namespace {
// Moves a voice on; true while it still plays.
bool Step(AudioVoice& v, double frames, bool loop) {
    const double length = v.clip ? v.clip->samples() : 0;
    if (length <= 0 || v.clip->IsDestroying()) return false;
    v.position += frames;
    if (v.position < length) return true;
    if (!loop) return false;
    // The overshoot carries into the next round: at length 48000, a step of 800 from 47900 reaches
    // 48700 and wraps to 700. fmod also covers a step longer than the whole clip.
    v.position = std::fmod(v.position, length);
    return true;
}
}  // namespace

bool SoundSource::Advance(float seconds) {
    if (IsDestroying()) {
        StopAll();
        return false;
    }
    // A paused source reports true, since its voices still exist and must be able to resume.
    if (m_Paused) return true;
    if (m_Playing && m_Main.clip) {
        // Half a second at pitch 2 on a 48000 Hz clip moves 48000 frames. At pitch 0 the position
        // stands still and the voice never ends.
        if (!Step(m_Main, static_cast<double>(seconds) * m_Pitch * m_Main.clip->frequency(), m_Loop)) {
            Audio::ReleaseVoice(m_Main);
            m_Main = {};
            m_Playing = false;
        }
    }
    for (size_t i = 0; i < m_Shots.size();) {
        AudioVoice& v = m_Shots[i];
        if (Step(v, static_cast<double>(seconds) * m_Pitch * v.clip->frequency(), false)) {
            ++i;
            continue;
        }
        // Release comes before erase because v refers into the vector; i then stays put, as the
        // next shot has moved into its slot.
        Audio::ReleaseVoice(v);
        m_Shots.erase(m_Shots.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return m_Playing || !m_Shots.empty();
}

void SoundSource::Sync() {
    if (m_Playing && m_Main.clip) Audio::SyncVoice(m_Main, Gain(m_Main), m_Pitch, m_Loop, m_Paused);
    for (AudioVoice& v : m_Shots) Audio::SyncVoice(v, Gain(v), m_Pitch, false, m_Paused);
}

void SoundSource::OnEnable() {
    if (m_PlayOnAwake && m_Clip) Play();
}

void SoundSource::OnDisable() { StopAll(); }

void SoundSource::OnDestroy() { StopAll(); }

void SoundSource::OnAuthored() {
    // Authored values are bound straight to the fields and bypass the setters, so the ranges are
    // applied here. NaN becomes the default 1, as there is no earlier good value to keep.
    m_Volume = std::isnan(m_Volume) ? 1.0f : std::clamp(m_Volume, 0.0f, 1.0f);
    m_Pitch = std::isnan(m_Pitch) ? 1.0f : std::clamp(m_Pitch, 0.0f, 3.0f);
}

void SoundSource::Describe(Class<SoundSource>& c) {
    using S = SoundSource;
    c.Base<Behaviour>()
        .Authored("clip", &S::m_Clip)
        .Authored("volume", &S::m_Volume)
        .Authored("pitch", &S::m_Pitch)
        .Authored("loop", &S::m_Loop)
        .Authored("playOnAwake", &S::m_PlayOnAwake)
        .Authored("mute", &S::m_Mute)
        .Property<&S::clip, &S::setClip>("clip")
        .Property<&S::volume, &S::setVolume>("volume")
        .Property<&S::pitch, &S::setPitch>("pitch")
        .Property<&S::loop, &S::setLoop>("loop")
        .Property<&S::playOnAwake, &S::setPlayOnAwake>("playOnAwake")
        .Property<&S::mute, &S::setMute>("mute")
        .Property<&S::time, &S::setTime>("time")
        .Property<&S::isPlaying>("isPlaying")
        .Method<&S::Play>("Play")
        .Method<&S::Stop>("Stop")
        .Method<&S::Pause>("Pause")
        .Method<&S::UnPause>("UnPause")
        .Method<&S::PlayOneShot>("PlayOneShot");
}
PELLOR_DEFINE_CLASS(SoundSource)

}  // namespace Pellor
