// AudioListener: the ears of the scene, and the global volume every source is heard at.
// Sources are not placed in space, so where the listener stands changes nothing; the
// volume is global and holds whether or not a listener exists. A component: the scene
// owns it.
#pragma once

#include "engine/object/Component.h"

namespace Pellor {

class AudioListener : public Behaviour {
    PELLOR_CLASS(AudioListener)
public:
    // Kept within 0..1; NaN changes nothing.
    static float volume() { return s_Volume; }
    static void setVolume(float v);

private:
    static inline float s_Volume = 1;
};

}  // namespace Pellor
