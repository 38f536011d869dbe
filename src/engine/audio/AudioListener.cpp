/*
 * Stores the global volume and forwards it to the sound device.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"

namespace Pellor {

void AudioListener::setVolume(float v) {
    // Clamp would let NaN through, since every comparison with it is false.
    if (std::isnan(v)) return;
    s_Volume = std::clamp(v, 0.0f, 1.0f);
    Audio::SetListenerVolume(s_Volume);
}

void AudioListener::Describe(Class<AudioListener>& c) {
    c.Base<Behaviour>().Property<&AudioListener::volume, &AudioListener::setVolume>("volume");
}
PELLOR_DEFINE_CLASS(AudioListener)

}  // namespace Pellor
