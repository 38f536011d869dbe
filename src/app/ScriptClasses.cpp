/*
 * Fixes which classes scripts can reach and in what order, as one constant list of pointers to
 * class descriptors. Every entry is the address of the object that a class's static StaticClass()
 * returns, so the list owns nothing and those objects must outlive it. The list is built on the
 * first call of ScriptClassOrder() and shared by later ones; no code here registers anything. The
 * long include block is there because each class named must be declared. Some, such as UIObject,
 * UIItem and Graphic, have no include under their own name and come in through a related header.
 */
#include "app/ScriptClasses.h"

#include "core/data/PDataManager.h"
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
#include "engine/toolkit/ChoiceBox.h"
#include "engine/toolkit/ClickButton.h"
#include "engine/toolkit/Control.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "engine/toolkit/RectMask.h"
#include "engine/toolkit/RectTransform.h"
#include "engine/toolkit/ScrollView.h"
#include "engine/toolkit/SliderBar.h"
#include "engine/toolkit/Text.h"
#include "engine/toolkit/TextEntry.h"
#include "engine/toolkit/ToggleSwitch.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "network/CheckPointManager.h"
#include "resources/AssetSystem.h"
#include "resources/CEntitySystem.h"
#include "resources/EntityObject.h"
#include "resources/LanguageDB.h"
#include "resources/ShaderManager.h"
#include "scene/AudioManager.h"
#include "scene/VideoManager.h"
#include "scene/VoiceManager.h"
#include "scene/avatar/AvatarController.h"
#include "scene/camera/SceneCamera.h"
#include "scene/dip/DipController.h"
#include "scene/dip/DipParabolaController.h"
#include "scene/dip/DipRangeController.h"
#include "scene/dip/DipRayController.h"
#include "scene/dip/DipThrowController.h"
#include "scene/dip/DipTrackController.h"
#include "scene/effect/EChainLine.h"
#include "scene/effect/ETweenPath.h"
#include "scene/effect/ETweenTransform.h"
#include "scene/event/PerformActionManager.h"
#include "scene/event/RaycastManager.h"
#include "scene/event/TriggerObject.h"
#include "scene/fx/FXController.h"
#include "scene/fx/FXManager.h"
#include "scene/map/SceneMap.h"
#include "scene/map/SceneTrap.h"
#include "scene/motion/MotionManager.h"
#include "scene/navigate/NavigateManager.h"
#include "ui/anim/UISpriteAnimation.h"
#include "ui/anim/UITypewriter.h"
#include "ui/base/UIUpdateGroup.h"
#include "ui/control/UIButton.h"
#include "ui/control/UIClickOpera.h"
#include "ui/control/UIClock.h"
#include "ui/control/UIDropdown.h"
#include "ui/control/UIInputField.h"
#include "ui/control/UISlider.h"
#include "ui/control/UISwitchGroup.h"
#include "ui/control/UIToggle.h"
#include "ui/effect/UIEffect.h"
#include "ui/image/UISprite.h"
#include "ui/image/UITexture.h"
#include "ui/label/UILabel.h"
#include "ui/layout/UIFixedGrid.h"
#include "ui/layout/UIRecycleGrid.h"
#include "ui/model/UIModel.h"
#include "ui/preview/UIPreview.h"
#include "ui/root/UIManager.h"
#include "ui/scroll/UIFloatGroup.h"
#include "ui/scroll/UIRollGroup.h"
#include "ui/scroll/UIScrollSelection.h"
#include "ui/scroll/UIScrollView.h"
#include "ui/sorting/UISortingObject.h"
#include "ui/touch/UIDrag.h"
#include "ui/touch/UIDragGroup.h"
#include "ui/touch/UIJoystick.h"
#include "ui/tween/UITweenGroup.h"
#include "ui/tween/UITweens.h"
#include "ui/view/UIContent.h"
#include "ui/view/UIView.h"
#include "ui/widget/UIDrawBoard.h"
#include "ui/widget/UIFollow.h"
#include "ui/widget/UILineRender.h"

namespace Varnix::App {

// Hands out the same vector on each call, so two callers see the same pointers at the same places.
// A position in the list carries meaning: counting from 0, the engine block runs from Component at
// 0 to Physics at 46, and MathX opens the framework block at 47. An engine class added after
// Physics therefore moves MathX to 48 and shifts every framework class by one. Nothing here sorts
// the entries or drops duplicates, so a class pasted in twice comes out twice; keep one entry per
// class, and add the header that declares it.
const std::vector<const Pellor::ClassInfo*>& ScriptClassOrder() {
    // A local static is filled when control first reaches it, not before main, so the
    // StaticClass() calls do not depend on the order in which other source files set up their
    // globals. The language guards the set-up against two threads arriving at once, and tries it
    // again on the next call if it throws. A braced list is evaluated from left to right, so the
    // StaticClass() calls also run in the listed order. None of them may call ScriptClassOrder()
    // itself: entering the set-up again before it has ended is undefined behaviour.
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
        &Pellor::Control::StaticClass(),
        &Pellor::ClickButton::StaticClass(),
        &Pellor::ToggleSwitch::StaticClass(),
        &Pellor::ToggleSet::StaticClass(),
        &Pellor::SliderBar::StaticClass(),
        &Pellor::ChoiceBox::StaticClass(),
        &Pellor::ScrollView::StaticClass(),
        &Pellor::TextEntry::StaticClass(),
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
        &UISprite::StaticClass(),
        &UISpriteAnimation::StaticClass(),
        &UILabel::StaticClass(),
        &UIButton::StaticClass(),
        &UIGrid::StaticClass(),
        &UIFixedGrid::StaticClass(),
        &UIRecycleGrid::StaticClass(),
        &UIInputField::StaticClass(),
        &UIScrollView::StaticClass(),
        &UISlider::StaticClass(),
        &UITexture::StaticClass(),
        &UIToggle::StaticClass(),
        &UIRollGroup::StaticClass(),
        &UIToggleGroup::StaticClass(),
        &UIModel::StaticClass(),
        &UIFollow::StaticClass(),
        &UIDropdown::StaticClass(),
        &UIClock::StaticClass(),
        &UIScrollSelection::StaticClass(),
        &UIContent::StaticClass(),
        &UILineRender::StaticClass(),
        &UIDrag::StaticClass(),
        &UIDragGroup::StaticClass(),
        &UIDrawBoard::StaticClass(),
        &UISwitchGroup::StaticClass(),
        &UIFloatGroup::StaticClass(),
        &UITypewriter::StaticClass(),
        &UIClickOpera::StaticClass(),
        &UIEffect::StaticClass(),
        &UIItem::StaticClass(),
        &UIView::StaticClass(),
        &UIPreview::StaticClass(),
        &UITweenGroup::StaticClass(),
        &FXController::StaticClass(),
        &EffectBase::StaticClass(),
        &ETweenBase::StaticClass(),
        &ETweenPosition::StaticClass(),
        &ETweenEuler::StaticClass(),
        &ETweenScale::StaticClass(),
        &EChainLine::StaticClass(),
        &ETweenBezierPoint::StaticClass(),
        &UITweenPosition::StaticClass(),
        &UITweenEuler::StaticClass(),
        &UITweenScale::StaticClass(),
        &UITweenAlpha::StaticClass(),
        &UITweenColor::StaticClass(),
        &UITweenUV::StaticClass(),
        &UITweenPathPoint::StaticClass(),
        &UIJoystick::StaticClass(),
        &AvatarController::StaticClass(),
        &AvatarAnimator::StaticClass(),
        &AvatarCapsule::StaticClass(),
        &AvatarMarkPoint::StaticClass(),
        &AvatarMotion::StaticClass(),
        &AvatarRender::StaticClass(),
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
        &PerformActionManager::StaticClass(),
        &MotionManager::StaticClass(),
        &VoiceManager::StaticClass(),
        &VendorSDK::StaticClass(),
        &NavigateManager::StaticClass(),
        &RaycastManager::StaticClass(),
        &CheckPointManager::StaticClass(),
        &LanguageDB::StaticClass(),
        &VideoManager::StaticClass(),
        &SceneCamera::StaticClass(),
        &SceneMap::StaticClass(),
        &SceneElement::StaticClass(),
        &SceneTrap::StaticClass(),
        &DipController::StaticClass(),
        &DipThrowController::StaticClass(),
        &DipParabolaController::StaticClass(),
        &DipLineController::StaticClass(),
        &DipRangeController::StaticClass(),
        &DipRayController::StaticClass(),
        &DipTrackController::StaticClass(),
        &DipExplodeController::StaticClass(),
        &DipCurveController::StaticClass(),
        &TriggerObject::StaticClass(),
        &TriggerSprite::StaticClass(),
        &UISortingObject::StaticClass(),
        &ETweenPathPoint::StaticClass(),
    };
    // Returned by reference, so a call after the first costs no allocation and no copy; a caller
    // that stores the result in a plain `auto` variable copies all the pointers instead. The
    // reference stays good until static objects are destroyed at exit, so it should not be used
    // from the destructor of another global. Both the vector and the descriptors are const through
    // this path: a caller can walk them but cannot add, remove or reorder entries at run time, and
    // a change to the set has to be made in the list above.
    return order;
}

}  // namespace Varnix::App
