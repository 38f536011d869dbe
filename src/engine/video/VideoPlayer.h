// VideoPlayer: plays a video clip onto the near plane of its target camera, over whatever
// the cameras before it drew, scaled into the camera's viewport in one of six aspect
// modes. Only the target camera draws it, whatever that camera's culling mask; without a
// target camera nothing is drawn. Pictures are decoded as game frames pass, by unscaled
// time, at most one texture upload a frame. A clip that ends stops the player; a clip
// that cannot be decoded logs an error with its name and stops it too. A renderer
// component: the scene owns it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "engine/render/Renderer.h"

namespace Pellor {

class Camera;
class Texture2D;
class VideoClip;
class VideoDecoder;

enum class VideoAspectRatio {
    NoScaling = 0,        // one video pixel to one screen pixel
    FitVertically = 1,    // the viewport's height, keeping the picture's shape
    FitHorizontally = 2,  // the viewport's width, keeping the shape
    FitInside = 3,        // all of the picture, inside the viewport
    FitOutside = 4,       // all of the viewport, the picture cut at its sides
    Stretch = 5,          // the whole viewport, whatever the shape
};
const EnumInfo& DescribeEnum(VideoAspectRatio*);

class VideoPlayer : public Renderer {
    PELLOR_CLASS(VideoPlayer)
public:
    VideoPlayer();
    ~VideoPlayer() override;

    const std::shared_ptr<VideoClip>& clip() const { return m_Clip; }
    // A new clip stops the one playing.
    void setClip(std::shared_ptr<VideoClip> clip);
    Camera* targetCamera() const;
    void setTargetCamera(Camera* camera);
    int aspectRatio() const { return static_cast<int>(m_Aspect); }
    // A number outside 0..5 is ignored, with a warning.
    void setAspectRatio(int mode);

    bool isPlaying() const { return m_Playing; }
    // Seconds into the clip.
    float time() const { return static_cast<float>(m_Time); }
    // Pictures shown since the last Play.
    int frame() const { return m_Frames; }
    // The picture shown, null before the first.
    const std::shared_ptr<Texture2D>& texture() const { return m_Texture; }

    // Plays the clip from its start; nothing without a clip. A player that is not active
    // and enabled does not play.
    void Play();
    // Stops and takes the picture away.
    void Stop();

    // Where the picture goes, as a viewport rectangle of the target camera: for tests.
    Rect PictureRect() const;

    int PieceCount() const override;
    bool Piece(int index, Material*& material, Texture*& texture) const override;
    void WriteGeometry(int index, Batch& out) const override;
    // Its target camera alone draws it, whatever that camera's culling mask.
    bool VisibleTo(const Camera& camera) const override;

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool Decode(double upTo);
    std::shared_ptr<VideoClip> m_Clip;
    Ref<Camera> m_Camera;
    VideoAspectRatio m_Aspect = VideoAspectRatio::Stretch;
    std::unique_ptr<VideoDecoder> m_Decoder;
    std::shared_ptr<Texture2D> m_Texture;
    std::vector<Color32> m_Shown;  // the picture on the texture
    std::vector<Color32> m_Next;   // the next picture, decoded ahead
    double m_NextTime = -1;        // its time; -1 when none is waiting
    double m_ShownTime = 0;
    double m_Interval = 0;  // between the last two pictures
    double m_EndTime = 0;   // once the stream has ended: when the last picture goes
    double m_Time = 0;
    int m_Frames = 0;
    bool m_Playing = false;
    bool m_Showing = false;  // a picture of this play is on the texture
    bool m_Ended = false;    // the stream has no more pictures
};

}  // namespace Pellor
