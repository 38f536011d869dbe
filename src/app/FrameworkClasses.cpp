/*
 * Puts the framework's class descriptions into Pellor::ClassRegistry through one hand-ordered
 * list, so which classes can be looked up there is decided in one visible place. The code keeps no
 * state of its own: it asks each listed class for its static description and passes that on to the
 * registry, which holds the result. The order of the entries matters, because a base has to be
 * registered ahead of the classes derived from it. The long include block exists only to make the
 * listed classes known here. Some of them, such as UIObject and TriggerSprite, have no header of
 * their own in it and arrive through another one.
 */
#include "app/FrameworkClasses.h"

#include "core/data/PDataManager.h"
#include "core/math/MathX.h"
#include "core/platform/VendorSDK.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "core/time/GTime.h"
#include "core/util/JsonConvert.h"
#include "resources/AssetPerformAction.h"
#include "resources/AssetSceneLayout.h"
#include "resources/AssetUIAtlas.h"
#include "resources/AssetsLanDataBase.h"
#include "resources/EntityObject.h"
#include "scene/AudioController.h"
#include "scene/ULineRenderer.h"
#include "scene/avatar/AssetAnimatorAction.h"
#include "scene/avatar/AvatarController.h"
#include "scene/camera/SceneCamera.h"
#include "scene/dip/DipController.h"
#include "scene/dip/DipParabolaController.h"
#include "scene/dip/DipRangeController.h"
#include "scene/dip/DipRayController.h"
#include "scene/dip/DipThrowController.h"
#include "scene/dip/DipTrackController.h"
#include "scene/effect/EChainLine.h"
#include "scene/effect/EObjectTrigger.h"
#include "scene/effect/ETweenPath.h"
#include "scene/effect/ETweenRender.h"
#include "scene/effect/ETweenTransform.h"
#include "scene/effect/EffectPlayers.h"
#include "scene/event/TriggerObject.h"
#include "scene/fx/FXController.h"
#include "scene/map/SceneMap.h"
#include "scene/map/SceneTrap.h"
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
#include "ui/layout/UILayoutFitter.h"
#include "ui/layout/UIRecycleGrid.h"
#include "ui/layout/UISizeFitter.h"
#include "ui/model/UIModel.h"
#include "ui/model/UIModelMask.h"
#include "ui/preview/UIPreview.h"
#include "ui/richtext/RTSpriteBoard.h"
#include "ui/root/UIManager.h"
#include "ui/scroll/UIFloatGroup.h"
#include "ui/scroll/UIRollGroup.h"
#include "ui/scroll/UIScrollSelection.h"
#include "ui/scroll/UIScrollView.h"
#include "ui/sorting/UISortingObject.h"
#include "ui/touch/UIDrag.h"
#include "ui/touch/UIDragCloseView.h"
#include "ui/touch/UIDragGroup.h"
#include "ui/touch/UIJoystick.h"
#include "ui/tween/UITweenGroup.h"
#include "ui/tween/UITweens.h"
#include "ui/view/UIContent.h"
#include "ui/view/UIView.h"
#include "ui/widget/UIAligned.h"
#include "ui/widget/UIDrawBoard.h"
#include "ui/widget/UIFollow.h"
#include "ui/widget/UIGyro.h"
#include "ui/widget/UILineRender.h"

namespace Varnix::App {

// One start of the player comes through here twice: RunPlayer calls it straight after
// Pellor::RegisterEngineClasses(), and InstallFramework() calls it again before setting its hooks.
// Whatever is added to the body must therefore bear repeating with the same ClassInfo objects, so
// one-time work or a counter does not belong here. InstallFramework() does not register the
// engine's classes itself, so a program that uses it without RunPlayer has to do that first. Both
// calls come before BuildBuiltinScene() and before GameMain is added to the root object; moved
// later, objects could be made while these names were still absent from the registry.
void RegisterFrameworkClasses() {
    // The braced list is built in full before the loop body first runs, so every StaticClass()
    // call, made from top to bottom, comes before the first Register(). The list holds only
    // pointers and lasts until the loop ends; the descriptions belong to their classes. Its
    // element type is deduced, so each entry must give exactly the same pointer type or the loop
    // does not compile. A new class goes below its base, with Assets:: in front if it lives in
    // that namespace. It also needs its own StaticClass(): with a merely inherited one the entry
    // still compiles, but registers the base's description a second time.
    for (const Pellor::ClassInfo* c : {
             &MathX::StaticClass(),
             &JsonConvert::StaticClass(),
             &GlobalPath::StaticClass(),
             &GlobalSettings::StaticClass(),
             &GTime::StaticClass(),
             &PDataManager::StaticClass(),
             &VendorSDK::StaticClass(),
             &AssetsLanDataBase::StaticClass(),
             &EntityObject::StaticClass(),
             &UIObject::StaticClass(),
             &UIUpdateGroup::StaticClass(),
             &AudioController::StaticClass(),
             &ULineRenderer::StaticClass(),
             &SceneCamera::StaticClass(),
             &SceneMap::StaticClass(),
             &SceneElement::StaticClass(),
             &SceneTrap::StaticClass(),
             &TriggerObject::StaticClass(),
             &TriggerSprite::StaticClass(),
             &UILabel::StaticClass(),
             &UISprite::StaticClass(),
             &UITexture::StaticClass(),
             &UITextureAutoLoader::StaticClass(),
             &UIButton::StaticClass(),
             &UIToggle::StaticClass(),
             &UIToggleGroup::StaticClass(),
             &UIClickOpera::StaticClass(),
             &UISlider::StaticClass(),
             &UIClock::StaticClass(),
             &UIDropdown::StaticClass(),
             &UIInputField::StaticClass(),
             &UISwitchGroup::StaticClass(),
             &UIScrollView::StaticClass(),
             &UIScrollSelection::StaticClass(),
             &UIRollGroup::StaticClass(),
             &UIFloatGroup::StaticClass(),
             &UISpriteAnimation::StaticClass(),
             &UITypewriter::StaticClass(),
             &RTSpriteBoard::StaticClass(),
             // Touch widgets and the small widgets tied to things outside the toolkit.
             &UIDrag::StaticClass(),
             &UIDragGroup::StaticClass(),
             &UIDragCloseView::StaticClass(),
             &UIJoystick::StaticClass(),
             &UIDrawBoard::StaticClass(),
             &UIGyro::StaticClass(),
             &UIFollow::StaticClass(),
             &UIAligned::StaticClass(),
             &UILineRender::StaticClass(),
             &UIContent::StaticClass(),
             &UIItem::StaticClass(),
             &UIView::StaticClass(),
             &UIGrid::StaticClass(),
             &UIFixedGrid::StaticClass(),
             &UIRecycleGrid::StaticClass(),
             &UILayoutFitter::StaticClass(),
             &UISizeFitter::StaticClass(),
             &UISortingObject::StaticClass(),
             &UISortingGroup::StaticClass(),
             &UIManager::StaticClass(),
             &Assets::AssetSceneLayout::StaticClass(),
             &Assets::AssetUIAtlas::StaticClass(),
             // The effect timeline, its elements and tweens, and visual effects.
             &EffectBase::StaticClass(),
             &EAnimationPlayer::StaticClass(),
             &EChainLine::StaticClass(),
             &EObjectActive::StaticClass(),
             &EObjectTrigger::StaticClass(),
             &EParticlePlayer::StaticClass(),
             &EScreenShake::StaticClass(),
             &ESoundPlayer::StaticClass(),
             &ETweenBase::StaticClass(),
             &ETweenPosition::StaticClass(),
             &ETweenEuler::StaticClass(),
             &ETweenScale::StaticClass(),
             &ETweenPathPoint::StaticClass(),
             &ETweenBezierPoint::StaticClass(),
             &ETweenRenderColor::StaticClass(),
             &ETweenRenderUV::StaticClass(),
             &ETweenRenderValue::StaticClass(),
             &ETweenTimeScale::StaticClass(),
             &FXController::StaticClass(),
             &Assets::AssetPerformAction::StaticClass(),
             // 3D models, previews, effects and tweens in the UI.
             &UIModel::StaticClass(),
             &UIModelMask::StaticClass(),
             &UIPreview::StaticClass(),
             &UIEffect::StaticClass(),
             &UITweenAlpha::StaticClass(),
             &UITweenColor::StaticClass(),
             &UITweenUV::StaticClass(),
             &UITweenRandomPosition::StaticClass(),
             &UITweenEuler::StaticClass(),
             &UITweenPathPoint::StaticClass(),
             &UITweenPosition::StaticClass(),
             &UITweenScale::StaticClass(),
             &UITweenGroup::StaticClass(),
             // Projectiles and hit volumes.
             &DipController::StaticClass(),
             &DipThrowController::StaticClass(),
             &DipCurveController::StaticClass(),
             &DipParabolaController::StaticClass(),
             &DipRayController::StaticClass(),
             &DipTrackController::StaticClass(),
             &DipRangeController::StaticClass(),
             &DipLineController::StaticClass(),
             &DipExplodeController::StaticClass(),
             &Assets::AssetAnimatorAction::StaticClass(),
             &AvatarController::StaticClass(),
             &AvatarCapsule::StaticClass(),
             &AvatarMarkPoint::StaticClass(),
             &AvatarMotion::StaticClass(),
             &AvatarAnimator::StaticClass(),
             &AvatarRender::StaticClass(),
         })
        Pellor::ClassRegistry::Register(*c);
}

}  // namespace Varnix::App
