#include "app/ScriptClasses.h"

#include "core/data/PDataManager.h"
#include "core/input/DeviceInput.h"
#include "core/math/MathX.h"
#include "core/platform/VendorSDK.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "core/time/GTime.h"
#include "core/util/JsonConvert.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/device/ScriptDevice.h"
#include "engine/object/Scene.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "engine/toolkit/RectMask.h"
#include "engine/toolkit/RectTransform.h"
#include "engine/toolkit/Text.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "resources/AssetSystem.h"
#include "resources/CEntitySystem.h"
#include "resources/EntityObject.h"
#include "resources/LanguageDB.h"
#include "resources/ShaderManager.h"
#include "scene/AudioManager.h"
#include "scene/VideoManager.h"
#include "scene/VoiceManager.h"
#include "scene/avatar/AssetAnimatorAction.h"
#include "scene/avatar/AvatarController.h"
#include "scene/effect/EChainLine.h"
#include "scene/effect/ETweenPath.h"
#include "scene/effect/ETweenTransform.h"
#include "scene/fx/FXController.h"
#include "scene/fx/FXManager.h"
#include "ui/base/UIUpdateGroup.h"
#include "ui/label/UILabel.h"
#include "ui/root/UIManager.h"
#include "ui/sorting/UISortingObject.h"
#include "ui/view/UIContent.h"
#include "ui/view/UIView.h"
#include "update/UpgradeSystem.h"

namespace Varnix::App {

const std::vector<const Pellor::ClassInfo*>& ScriptClassOrder() {
    static const std::vector<const Pellor::ClassInfo*> order = {
        // The engine module, by kind.
        &Pellor::Component::StaticClass(),
        &Pellor::Transform::StaticClass(),
        &Pellor::RectTransform::StaticClass(),
        &Pellor::Material::StaticClass(),
        &Pellor::Shader::StaticClass(),
        &Pellor::Camera::StaticClass(),
        &Pellor::Behaviour::StaticClass(),
        &Pellor::SceneObject::StaticClass(),
        &Pellor::Texture::StaticClass(),
        &Pellor::Texture2D::StaticClass(),
        &Pellor::Renderer::StaticClass(),
        &Pellor::SpriteRenderer::StaticClass(),
        &Pellor::Sprite::StaticClass(),
        &Pellor::LineRenderer::StaticClass(),
        &Pellor::TrailRenderer::StaticClass(),
        &Pellor::ParticleSystem::StaticClass(),
        &Pellor::SkinnedMeshRenderer::StaticClass(),
        &Pellor::AnimationClip::StaticClass(),
        &Pellor::Animator::StaticClass(),
        &Pellor::Animation::StaticClass(),
        &Pellor::AudioClip::StaticClass(),
        &Pellor::SoundSource::StaticClass(),
        &Pellor::AudioListener::StaticClass(),
        &Pellor::VideoClip::StaticClass(),
        &Pellor::VideoPlayer::StaticClass(),
        &Pellor::Canvas::StaticClass(),
        &Pellor::Graphic::StaticClass(),
        &Pellor::Image::StaticClass(),
        &Pellor::Text::StaticClass(),
        &Pellor::RawImage::StaticClass(),
        &Pellor::RectMask::StaticClass(),
        &Pellor::ScriptLayout::StaticClass(),
        &Pellor::ScriptDevice::StaticClass(),
        &Pellor::Collider::StaticClass(),
        &Pellor::BoxVolume::StaticClass(),
        &Pellor::SphereVolume::StaticClass(),
        &Pellor::CapsuleVolume::StaticClass(),
        &Pellor::CharacterController::StaticClass(),
        &Pellor::Physics::StaticClass(),
        // The framework module, in its order.
        &MathX::StaticClass(),
        &JsonConvert::StaticClass(),
        &EntityObject::StaticClass(),
        &UIObject::StaticClass(),
        &UIUpdateGroup::StaticClass(),
        &UILabel::StaticClass(),
        &UIContent::StaticClass(),
        &UIItem::StaticClass(),
        &UIView::StaticClass(),
        &FXController::StaticClass(),
        &AvatarController::StaticClass(),
        &AvatarCapsule::StaticClass(),
        &AvatarMarkPoint::StaticClass(),
        &AvatarMotion::StaticClass(),
        &AvatarAnimator::StaticClass(),
        &AvatarRender::StaticClass(),
        &Assets::AssetAnimatorAction::StaticClass(),
        &EffectBase::StaticClass(),
        &ETweenBase::StaticClass(),
        &ETweenPosition::StaticClass(),
        &ETweenEuler::StaticClass(),
        &ETweenScale::StaticClass(),
        &EChainLine::StaticClass(),
        &ETweenBezierPoint::StaticClass(),
        &GlobalPath::StaticClass(),
        &GlobalSettings::StaticClass(),
        &AssetSystem::StaticClass(),
        &GTime::StaticClass(),
        &CEntitySystem::StaticClass(),
        &PDataManager::StaticClass(),
        &ShaderManager::StaticClass(),
        &AudioManager::StaticClass(),
        &UIManager::StaticClass(),
        &FXManager::StaticClass(),
        &VoiceManager::StaticClass(),
        &VendorSDK::StaticClass(),
        &LanguageDB::StaticClass(),
        &VideoManager::StaticClass(),
        &UISortingObject::StaticClass(),
        &ETweenPathPoint::StaticClass(),
        // The touches of the frame, for games that read input themselves.
        &DeviceInput::StaticClass(),
        &UpgradeSystem::StaticClass(),
    };
    return order;
}

}  // namespace Varnix::App
