// BindComponet: a small component that authors put next to a video player to see, in the
// engine's log, which player it was bound to once the scene starts. It holds an authored
// reference to the player and does nothing else; the scene owns it.
#pragma once

#include "engine/object/Component.h"

namespace Pellor {

class VideoPlayer;

class BindComponet : public Behaviour {
    PELLOR_CLASS(BindComponet)
public:
    VideoPlayer* videoPlayer() const;
    void setVideoPlayer(VideoPlayer* player);

    // Writes the bound player's object name to the engine's log, when a player is set.
    void Start() override;

private:
    Ref<VideoPlayer> mVideoPlayer;
};

}  // namespace Pellor
