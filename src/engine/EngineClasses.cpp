/*
 * Hands the engine's class descriptions to the class registry, with one Register call for each
 * entry of a list written out by hand. An entry is the address of what a class's StaticClass()
 * returns, and the loop passes it on as a reference. Nothing is kept here between calls and
 * nothing is returned: the effect lies wholly in ClassRegistry. The long run of includes is needed
 * because calling a class's StaticClass() takes its full declaration.
 */
#include "engine/EngineClasses.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Model.h"
#include "engine/assets/PackageManifest.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDraws.h"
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
#include "engine/toolkit/EventSystem.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/RectMask.h"
#include "engine/toolkit/RectTransform.h"
#include "engine/toolkit/ScrollView.h"
#include "engine/toolkit/SliderBar.h"
#include "engine/toolkit/Text.h"
#include "engine/toolkit/TextEntry.h"
#include "engine/toolkit/ToggleSwitch.h"
#include "engine/toolkit/UIBehaviour.h"
#include "engine/video/BindComponet.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

namespace Pellor {

// This function registers a class only if it has a line in the list, so a new class that is to be
// found by name needs one, placed below its base: AnimationClip stands after Asset, Animation and
// Animator after Behaviour. Its header must be included above as well, unless an included header
// already brings it in, as for BoxVolume, which has no include of its own. Records such as
// AnimationChannel have no entry.
void RegisterEngineClasses() {
    // The type of the braced list is deduced, so the entries must share one type, a pointer to
    // ClassInfo; references could not be stored in such a list, hence the address taken here and
    // the dereference in the body. The entries are evaluated from first to last before the body
    // first runs, so every StaticClass() has been called by the time the first class is
    // registered.
    for (const ClassInfo* c : {
             &Object::StaticClass(),
             &SceneObject::StaticClass(),
             &Component::StaticClass(),
             &Transform::StaticClass(),
             &Behaviour::StaticClass(),
             &RectTransform::StaticClass(),
             &Camera::StaticClass(),
             &Material::StaticClass(),
             &Shader::StaticClass(),
             &Texture::StaticClass(),
             &Texture2D::StaticClass(),
             &RenderTexture::StaticClass(),
             &Mesh::StaticClass(),
             &Renderer::StaticClass(),
             &MeshFilter::StaticClass(),
             &MeshRenderer::StaticClass(),
             &SpriteRenderer::StaticClass(),
             &Sprite::StaticClass(),
             &Asset::StaticClass(),
             &BytesAsset::StaticClass(),
             &Template::StaticClass(),
             &PackageManifest::StaticClass(),
             &Canvas::StaticClass(),
             &CanvasScaler::StaticClass(),
             &Graphic::StaticClass(),
             &Image::StaticClass(),
             &Font::StaticClass(),
             &Text::StaticClass(),
             &UIBehaviour::StaticClass(),
             &RawImage::StaticClass(),
             &RectMask::StaticClass(),
             &EventSystem::StaticClass(),
             &GraphicRaycaster::StaticClass(),
             &Control::StaticClass(),
             &ClickButton::StaticClass(),
             &ToggleSwitch::StaticClass(),
             &ToggleSet::StaticClass(),
             &SliderBar::StaticClass(),
             &ChoiceBox::StaticClass(),
             &ScrollView::StaticClass(),
             &ChoiceItem::StaticClass(),
             &TextEntry::StaticClass(),
             &LineRenderer::StaticClass(),
             &TrailRenderer::StaticClass(),
             &ParticleSystem::StaticClass(),
             &AudioClip::StaticClass(),
             &SoundSource::StaticClass(),
             &AudioListener::StaticClass(),
             &SkinnedMeshRenderer::StaticClass(),
             &MeshDrawRenderer::StaticClass(),
             &Model::StaticClass(),
             &AnimationClip::StaticClass(),
             &Animator::StaticClass(),
             &Animation::StaticClass(),
             &VideoClip::StaticClass(),
             &VideoPlayer::StaticClass(),
             &BindComponet::StaticClass(),
             &Collider::StaticClass(),
             &BoxVolume::StaticClass(),
             &SphereVolume::StaticClass(),
             &CapsuleVolume::StaticClass(),
             &CharacterController::StaticClass(),
             &Physics::StaticClass(),
         })
        ClassRegistry::Register(*c);
}

}  // namespace Pellor
