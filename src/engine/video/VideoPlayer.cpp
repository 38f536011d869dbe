/*
 * Plays a clip by pulling pictures from the decoder against a clock of unscaled time, and hands
 * the renderer one textured quad in front of the target camera. Play opens the decoder on the
 * clip's bytes and takes the first picture at once; Update then advances the clock and lets Decode
 * catch up with it. Decode keeps one picture ahead, because a picture's time is known only after
 * decoding it. Stop is the common way out, for a new clip, a disabled component or the end of the
 * stream. The drawing methods only read the state this leaves.
 */
#include "engine/video/VideoPlayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/object/Log.h"
#include "engine/object/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoDecoder.h"

namespace Pellor {

namespace {
// A game frame that fell far behind the clip catches up by this many pictures at most,
// so that one long frame never turns into a long decode.
constexpr int kMaxDecodesPerFrame = 30;
// Stands in until two pictures have given a real spacing, so a clip of a single picture leaves
// after 1/30 s.
constexpr double kDefaultInterval = 1.0 / 30;

// One material serves every player, so a change to it shows in all of them; the texture, which
// differs, is handed over separately in Piece.
std::shared_ptr<Material> VideoMaterial() {
    // Blended over the scene, no depth test: the picture covers whatever was drawn before.
    static const std::shared_ptr<Material> m = std::make_shared<Material>(Shader::Find("Default/UI"));
    return m;
}
}  // namespace

VideoPlayer::VideoPlayer() : m_Decoder(std::make_unique<VideoDecoder>()) { m_Materials.push_back(VideoMaterial()); }
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::setClip(std::shared_ptr<VideoClip> clip) {
    if (clip == m_Clip) return;
    // The decoder reads straight from the clip's bytes, so it has to close before the old clip may
    // be released.
    Stop();
    m_Clip = std::move(clip);
}

Camera* VideoPlayer::targetCamera() const {
    Camera* c = m_Camera.Get();
    return c && !c->IsDestroying() ? c : nullptr;
}

void VideoPlayer::setTargetCamera(Camera* camera) { m_Camera = camera; }

void VideoPlayer::setAspectRatio(int mode) {
    if (mode < 0 || mode > static_cast<int>(VideoAspectRatio::Stretch)) {
        Log::Warning(fmt::format("VideoPlayer: aspect mode {0} is not one of 0..5; it stays {1}", mode,
                                 static_cast<int>(m_Aspect)));
        return;
    }
    m_Aspect = static_cast<VideoAspectRatio>(mode);
}

void VideoPlayer::Play() {
    // Comes before the checks, so a Play that is then refused still ends the previous one.
    Stop();
    if (!m_Clip) return;
    if (!isActiveAndEnabled()) {
        Log::Warning(fmt::format("VideoPlayer on {0}: not active, the video does not play", componentName()));
        return;
    }
    std::string error;
    if (!m_Decoder->Open(m_Clip->bytes(), error)) {
        Log::Error(fmt::format("video clip \"{0}\" cannot be played: {1}", m_Clip->name(), error));
        return;
    }
    int w = m_Decoder->width(), h = m_Decoder->height();
    if (!m_Texture || m_Texture->width() != w || m_Texture->height() != h)
        m_Texture = std::make_shared<Texture2D>(w, h);
    // Set before Decode, which calls Stop when no picture comes out; the other order would leave
    // an empty player marked as playing.
    m_Playing = true;
    // The first picture shows in the frame that asked for it.
    Decode(0);
}

// The texture is kept for the next Play of the same size; clearing m_Showing is what takes the
// picture away, through PieceCount.
void VideoPlayer::Stop() {
    m_Playing = false;
    m_Showing = false;
    m_Ended = false;
    m_NextTime = -1;
    m_Time = 0;
    m_Interval = kDefaultInterval;
    m_Frames = 0;
    m_Decoder->Close();
}

void VideoPlayer::Update() {
    if (!m_Playing) return;
    m_Time += Time::unscaledDeltaTime;
    if (m_Ended && m_Time >= m_EndTime) {
        Stop();
        return;
    }
    Decode(m_Time);
}

// Takes every picture due by `upTo` and returns whether there was one. With pictures 0.04 s apart,
// the one at 0 showing and upTo 0.10, it takes 0.04 and 0.08, uploads only the latter and leaves
// 0.12 waiting in m_Next.
bool VideoPlayer::Decode(double upTo) {
    bool took = false;
    for (int i = 0; i < kMaxDecodesPerFrame; ++i) {
        if (m_NextTime < 0) {
            if (m_Ended) break;
            std::string error;
            double t = 0;
            if (!m_Decoder->NextFrame(m_Next, t, error)) {
                if (!error.empty())
                    Log::Error(fmt::format("video clip \"{0}\": {1}", m_Clip ? m_Clip->name() : "", error));
                // The last picture stays for one picture's time, then the player stops.
                m_Ended = true;
                m_EndTime = m_Showing ? m_ShownTime + m_Interval : 0;
                break;
            }
            // A negative time would read as no picture waiting, and the picture would be lost to
            // the next decode.
            m_NextTime = std::isfinite(t) ? std::max(t, 0.0) : 0.0;
        }
        // The first picture is taken whatever its time, so a clip that starts late still shows at
        // once.
        if (m_Showing && m_NextTime > upTo) break;
        // Equal or backward times keep the earlier spacing, and the cap keeps a long gap from
        // holding the last picture for more than a second.
        if (m_Showing && m_NextTime > m_ShownTime) m_Interval = std::min(m_NextTime - m_ShownTime, 1.0);
        m_ShownTime = m_NextTime;
        // Swapping hands the old buffer back for the next decode instead of copying pixels.
        std::swap(m_Shown, m_Next);
        m_NextTime = -1;
        m_Showing = true;
        ++m_Frames;
        took = true;
    }
    if (took && m_Texture && m_Texture->SetPixels32(m_Shown)) m_Texture->Apply();
    if (m_Ended && !m_Showing) Stop();  // not one picture could be decoded
    return took;
}

void VideoPlayer::OnDisable() {
    Stop();
    Renderer::OnDisable();
}

void VideoPlayer::OnDestroy() { Stop(); }

// A 200x100 picture in a 100x100 viewport has fitV 2 and fitH 0.5: FitInside gives {0, 0.25, 1,
// 0.5}, FitOutside {-0.5, 0, 2, 1}. The two are reciprocals, so testing fitV alone picks the side.
Rect VideoPlayer::PictureRect() const {
    const Camera* cam = targetCamera();
    if (!cam || !m_Texture) return {};
    float vw = static_cast<float>(m_Texture->width()), vh = static_cast<float>(m_Texture->height());
    float cw = static_cast<float>(cam->pixelWidth()), ch = static_cast<float>(cam->pixelHeight());
    if (vw <= 0 || vh <= 0 || cw <= 0 || ch <= 0) return {};
    // The picture's size as a part of the viewport on each side.
    float fitV = (ch * vw / vh) / cw;  // width when the height fills
    float fitH = (cw * vh / vw) / ch;  // height when the width fills
    float sx = 1, sy = 1;
    switch (m_Aspect) {
        case VideoAspectRatio::NoScaling:
            sx = vw / cw, sy = vh / ch;
            break;
        case VideoAspectRatio::FitVertically:
            sx = fitV;
            break;
        case VideoAspectRatio::FitHorizontally:
            sy = fitH;
            break;
        case VideoAspectRatio::FitInside:
            (fitV <= 1 ? sx : sy) = fitV <= 1 ? fitV : fitH;
            break;
        case VideoAspectRatio::FitOutside:
            (fitV >= 1 ? sx : sy) = fitV >= 1 ? fitV : fitH;
            break;
        case VideoAspectRatio::Stretch:
            break;
    }
    return {0.5f - sx * 0.5f, 0.5f - sy * 0.5f, sx, sy};
}

bool VideoPlayer::VisibleTo(const Camera& camera) const { return &camera == targetCamera(); }

int VideoPlayer::PieceCount() const { return m_Showing && m_Texture && targetCamera() ? 1 : 0; }

bool VideoPlayer::Piece(int index, Material*& material, Texture*& texture) const {
    if (index != 0 || !m_Texture || m_Materials.empty() || !m_Materials[0]) return false;
    material = m_Materials[0].get();
    texture = m_Texture.get();
    return true;
}

void VideoPlayer::WriteGeometry(int, Batch& out) const {
    const Camera* cam = targetCamera();
    if (!cam) return;
    Rect r = PictureRect();
    // Just beyond the near plane, so that the plane itself never cuts the picture.
    float nearZ = cam->nearClipPlane(), farZ = cam->farClipPlane();
    // With planes at 1 and 1001 the quad lies at depth 2.
    float z = nearZ + (farZ - nearZ) * 0.001f;
    Color32 white(255, 255, 255, 255);
    // The batch may already hold vertices, so the indices count from its present end.
    auto base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back({cam->ViewportToWorldPoint({r.x, r.y, z}), {0, 0}, white});
    out.vertices.push_back({cam->ViewportToWorldPoint({r.x, r.y + r.height, z}), {0, 1}, white});
    out.vertices.push_back({cam->ViewportToWorldPoint({r.x + r.width, r.y + r.height, z}), {1, 1}, white});
    out.vertices.push_back({cam->ViewportToWorldPoint({r.x + r.width, r.y, z}), {1, 0}, white});
    for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) out.indices.push_back(base + i);
}

// ---- descriptions ---------------------------------------------------------------------------------

const EnumInfo& DescribeEnum(VideoAspectRatio*) {
    // These numbers must match the enum's, since setAspectRatio casts the plain number.
    static const EnumInfo e("VideoAspectRatio", {{"NoScaling", 0},
                                                 {"FitVertically", 1},
                                                 {"FitHorizontally", 2},
                                                 {"FitInside", 3},
                                                 {"FitOutside", 4},
                                                 {"Stretch", 5}});
    return e;
}

void VideoPlayer::Describe(Class<VideoPlayer>& c) {
    using V = VideoPlayer;
    c.Base<Renderer>()
        .Property<&V::clip, &V::setClip>("clip")
        .Property<&V::targetCamera, &V::setTargetCamera>("targetCamera")
        .Property<&V::aspectRatio, &V::setAspectRatio>("aspectRatio")
        .Property<&V::isPlaying>("isPlaying")
        .Property<&V::time>("time")
        .Property<&V::frame>("frame")
        .Method<&V::Play>("Play")
        .Method<&V::Stop>("Stop");
}
PELLOR_DEFINE_CLASS(VideoPlayer)

}  // namespace Pellor
