// Characters for the benchmarks: each paces two units to and fro on a grid three units
// apart while its animator loops a swaying clip, as a fight's crowd does.
#pragma once

#include <memory>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "scene/avatar/AvatarController.h"

namespace Bench {

// Where a character paces between; the finish callback captures only this, so it is stored
// without an allocation.
struct Pacer {
    Varnix::AvatarController* avatar = nullptr;
    Pellor::Vector3 a, b;
    bool toB = true;
    void Next() {
        toB = !toB;
        avatar->motion()->VX_MoveTo(toB ? b : a, [this] { Next(); });
    }
};

inline std::shared_ptr<Pellor::AnimationClip> SwayClip() {
    using namespace Pellor;
    auto clip = std::make_shared<AnimationClip>();
    clip->setName("sway");
    clip->setWrapMode(WrapMode::Loop);
    Quaternion l = Quaternion::Euler(0, 0, -30), r = Quaternion::Euler(0, 0, 30);
    clip->SetChannels({{"upper",
                        AnimationProperty::Rotation,
                        AnimationInterpolation::Linear,
                        {0, 0.5f, 1},
                        {{l.x, l.y, l.z, l.w}, {r.x, r.y, r.z, r.w}, {l.x, l.y, l.z, l.w}}}});
    return clip;
}

// `count` pacing characters under `parent` (none: at the scene's root); with `swept` their
// moves go through the engine's character controller.
class PacingCharacters {
public:
    PacingCharacters(int count, bool swept, Pellor::Transform* parent = nullptr) {
        using namespace Pellor;
        Scene& scene = Scene::Get();
        auto clip = SwayClip();
        for (int i = 0; i < count; ++i) {
            SceneObject* o = scene.CreateObject("avatar", parent);
            SceneObject* model = scene.CreateObject("model", o->transform());
            scene.CreateObject("upper", model->transform());
            model->AddComponent<Animator>()->setClips({clip});
            auto* a = o->AddComponent<Varnix::AvatarController>();
            a->setIsReleased(true);
            Varnix::AnimatorClip idle("idle");
            idle.clipName = "sway";
            idle.wrapMode = Varnix::AnimatorClip::Loop;
            const FieldInfo* f = Varnix::AvatarAnimator::StaticClass().FindField("m_AnimatorClips");
            f->set(a->animator(), Traits<std::vector<Varnix::AnimatorClip>>::ToValue({idle}), *f);
            a->VX_OnAwake();
            a->capsule()->setIsActive(swept);
            Vector3 at{static_cast<float>(i % 20) * 3, 0, static_cast<float>(i / 20) * 3};
            a->motion()->VX_SetPosition(at);
            a->animator()->VX_Play("idle");
            auto p = std::make_unique<Pacer>();
            p->avatar = a;
            p->a = at;
            p->b = at + Vector3{2, 0, 0};
            p->Next();
            m_Pacers.push_back(std::move(p));
            m_Avatars.push_back(a);
        }
    }
    // Their simulation step.
    void Step() {
        for (Varnix::AvatarController* a : m_Avatars) a->VX_OnSyncUpdate();
    }
    int count() const { return static_cast<int>(m_Avatars.size()); }

private:
    std::vector<std::unique_ptr<Pacer>> m_Pacers;
    std::vector<Varnix::AvatarController*> m_Avatars;
};

}  // namespace Bench
