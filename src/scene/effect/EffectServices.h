// EffectServices: the two services of neighbouring parts that effect elements call, each
// behind one small hook, so that the elements do not depend on who provides them: the
// current scene camera's shake, and sound played by asset name. The application fills the
// hooks at start-up; an empty hook plays nothing. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Varnix {

// What a screen-shake element asks of the current scene camera.
class IScreenShaker {
public:
    virtual ~IScreenShaker() = default;
    virtual void VX_Shake(float range, float rate, float attenuation) = 0;
};

struct EffectServices {
    // The current scene camera, or null when there is none.
    static inline std::function<IScreenShaker*()> s_MainCamera;
    // Plays one sound by asset name.
    static inline std::function<void(const std::string&)> s_PlaySound;

    static IScreenShaker* VX_MainCamera() { return s_MainCamera ? s_MainCamera() : nullptr; }
    // One name; an empty one plays nothing.
    static void VX_Play(const std::string& audioName) {
        if (audioName.empty() || !s_PlaySound) return;
        auto play = s_PlaySound;  // the player may replace the hook while it runs
        play(audioName);
    }
    // Each ';'-separated name in turn; empty pieces play nothing.
    static void VX_BatchPlay(std::string_view batchName);
};

}  // namespace Varnix
