/*
 * Shows videos through a camera and player that VX_OnStart builds on one object of their own. The
 * Play overloads form a chain: aspect mode, then screen rectangle, then clip, then the start
 * itself, each setting its part and calling the next. The object is switched on only for playing,
 * and Stop switches it off again. All of it does nothing until VX_OnStart has run or once the
 * player is destroyed.
 */
#include "scene/VideoManager.h"

#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

namespace Varnix {

namespace {
// The camera tagged "MainCamera" at the scene root, if any.
Pellor::Camera* MainCamera() {
    // Only root objects are looked at, not their children. A tagged object without a Camera is
    // passed over and the search goes on.
    for (Pellor::Transform* t : Pellor::Scene::Get().roots()) {
        Pellor::SceneObject* o = t ? t->sceneObject() : nullptr;
        if (o && !o->IsDestroying() && o->tag() == "MainCamera")
            if (auto* c = o->GetComponent<Pellor::Camera>()) return c;
    }
    return nullptr;
}
}  // namespace

Pellor::VideoPlayer* VideoManager::videoPlayer() const {
    Pellor::VideoPlayer* p = m_Player.Get();
    return p && !p->IsDestroying() ? p : nullptr;
}

Pellor::Camera* VideoManager::videoCamera() const {
    Pellor::Camera* c = m_Camera.Get();
    return c && !c->IsDestroying() ? c : nullptr;
}

void VideoManager::VX_OnStart() {
    // A repeated start while the player lives keeps the existing one.
    if (videoPlayer()) return;
    Pellor::SceneObject* o = Pellor::Scene::Get().CreateObject(PLAYER_OBJECT);
    // Switched off before the components are added, so they do not become active until Play().
    o->SetActive(false);
    auto* cam = o->AddComponent<Pellor::Camera>();
    // Clearing only depth keeps the picture drawn by earlier cameras outside the video, and the
    // empty culling mask keeps scene objects out of this one.
    cam->setClearFlags(Pellor::CameraClearFlags::Depth);
    cam->setCullingMask(0);
    cam->setOrthographic(true);
    // Without a main camera the engine's default size stays.
    if (Pellor::Camera* main = MainCamera()) cam->setOrthographicSize(main->orthographicSize());
    // A near plane behind the camera is valid because the projection is orthographic.
    cam->setNearClipPlane(-1);
    cam->setFarClipPlane(1);
    cam->setDepth(CAMERA_DEPTH);
    auto* player = o->AddComponent<Pellor::VideoPlayer>();
    player->setTargetCamera(cam);
    player->setAspectRatio(static_cast<int>(Pellor::VideoAspectRatio::Stretch));
    m_Object = o;
    m_Camera = cam;
    m_Player = player;
}

void VideoManager::Play(int playMode, Pellor::Vector4 position, const std::string& videoName) {
    Pellor::VideoPlayer* p = videoPlayer();
    if (!p) return;
    // The mode stays on the player, so later calls without one use it too.
    p->setAspectRatio(playMode);
    Play(position, videoName);
}

void VideoManager::Play(Pellor::Vector4 position, const std::string& videoName) {
    Pellor::Camera* c = videoCamera();
    if (!c || !videoPlayer()) return;
    // x and y give the corner, z and w the size. The rectangle also stays for later calls that
    // pass only a name.
    c->setRect({position.x, position.y, position.z, position.w});
    Play(videoName);
}

void VideoManager::Play(const std::string& videoName) {
    Pellor::VideoPlayer* p = videoPlayer();
    if (!p) return;
    // Only video files under the built-in folders: the loader refuses paths that leave them.
    p->setClip(Pellor::VideoClip::LoadBuiltin(videoName));
    Play();
}

void VideoManager::Play() {
    Pellor::SceneObject* o = m_Object.Get();
    if (!o || o->IsDestroying() || !videoPlayer()) return;
    // The object must be active before the player is started, as Stop and VX_OnStart leave it
    // switched off.
    o->SetActive(true);
    // Switching the object on may run scripts' hooks; look again.
    if (Pellor::VideoPlayer* p = videoPlayer()) p->Play();
}

void VideoManager::Stop() {
    Pellor::VideoPlayer* p = videoPlayer();
    if (!p) return;
    p->Stop();
    if (Pellor::SceneObject* o = m_Object.Get(); o && !o->IsDestroying()) o->SetActive(false);
}

void VideoManager::Describe(Pellor::Class<VideoManager>& c) {
    using M = VideoManager;
    // Play is overloaded, so each static_cast picks the one signature to register; all four share
    // the name.
    c.Module("Varnix")
        .Implements<IOnStart>()
        .Method<&M::VX_GetInstance>("GetInstance")
        .Property<&M::videoPlayer>("videoPlayer")
        .Property<&M::videoCamera>("videoCamera")
        .Method<&M::VX_OnStart>("OnStart")
        .Method<static_cast<void (M::*)(int, Pellor::Vector4, const std::string&)>(&M::Play)>("Play")
        .Method<static_cast<void (M::*)(Pellor::Vector4, const std::string&)>(&M::Play)>("Play")
        .Method<static_cast<void (M::*)(const std::string&)>(&M::Play)>("Play")
        .Method<static_cast<void (M::*)()>(&M::Play)>("Play")
        .Method<&M::Stop>("Stop");
}
PELLOR_DEFINE_CLASS(VideoManager)

}  // namespace Varnix
