/*
 * Registers the asset with the class system: the controller as a field, the clip table as authored
 * data, and listClips as a getter-only property.
 */
#include "scene/avatar/AssetAnimatorAction.h"

namespace Varnix::Assets {

void AssetAnimatorAction::Describe(Pellor::Class<AssetAnimatorAction>& c) {
    using Self = AssetAnimatorAction;
    c.Module("Varnix")
        .Base<Pellor::Asset>()
        .Field("animatorController", &Self::animatorController)
        .Authored("m_AnimatorClips", &Self::m_AnimatorClips)
        .Property<&Self::listClips>("listClips");
}
PELLOR_DEFINE_CLASS(AssetAnimatorAction)

}  // namespace Varnix::Assets
