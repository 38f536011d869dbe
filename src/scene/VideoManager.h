// VideoManager: manager #21. Plays video clips from the built-in resources over the game,
// full-screen or in a rectangle. It owns one video player on the object "VideoPlayer" at
// the scene root, drawing on the near plane of the object's own orthographic camera, which
// shows no scene objects and draws after every camera of lower depth. The object is built
// at the managers' start call and lives as long as the process, switched on by a play and
// off by Stop; before it is built, plays and stops do nothing. Main thread only.
#pragma once

#include <string>

#include "core/frame/HandleSingleton.h"
#include "engine/math/Vector.h"
#include "engine/object/SceneObject.h"

namespace Pellor {
class Camera;
class VideoPlayer;
}  // namespace Pellor

namespace Varnix {

class VideoManager : public HandleSingleton<VideoManager>, public IOnStart {
    PELLOR_CLASS(VideoManager)
public:
    static constexpr const char* PLAYER_OBJECT = "VideoPlayer";
    static constexpr float CAMERA_DEPTH = 16;

    Pellor::VideoPlayer* videoPlayer() const;
    Pellor::Camera* videoCamera() const;

    void VX_OnStart() override;
    // The aspect mode (0..5; another number is ignored), then as below.
    void Play(int playMode, Pellor::Vector4 position, const std::string& videoName);
    // The camera's viewport: (x, y, width, height) of the screen, 0..1 from its lower left.
    void Play(Pellor::Vector4 position, const std::string& videoName);
    // The clip under that built-in path; none (nothing shown) when there is no such video.
    void Play(const std::string& videoName);
    // Switches the object on and plays the clip it has.
    void Play();
    void Stop();

private:
    friend class HandleSingleton<VideoManager>;
    VideoManager() = default;

    Pellor::Ref<Pellor::SceneObject> m_Object;
    Pellor::Ref<Pellor::VideoPlayer> m_Player;
    Pellor::Ref<Pellor::Camera> m_Camera;
};

}  // namespace Varnix
