#include "engine/video/BindComponet.h"

#include "engine/object/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/video/VideoPlayer.h"

namespace Pellor {

VideoPlayer* BindComponet::videoPlayer() const { return mVideoPlayer.Get(); }

void BindComponet::setVideoPlayer(VideoPlayer* player) { mVideoPlayer = Ref<VideoPlayer>(player); }

void BindComponet::Start() {
    // The engine's own log, not the framework's: this component lives below the framework.
    if (VideoPlayer* player = mVideoPlayer.Get())
        if (SceneObject* owner = player->sceneObject()) Log::Info(owner->name());
}

void BindComponet::Describe(Class<BindComponet>& c) {
    c.Base<Behaviour>().Authored("mVideoPlayer", &BindComponet::mVideoPlayer);
}
PELLOR_DEFINE_CLASS(BindComponet)

}  // namespace Pellor
