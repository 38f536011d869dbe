// AssetAnimatorAction: an authored data asset pairing an animator controller with a clip
// table in the character's clip format, for tools and games that keep a character's clips
// apart from its template. The framework itself does not read it at run time. Shared by
// whoever loaded it, like every asset.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "scene/avatar/AnimatorClip.h"

namespace Varnix::Assets {

class AssetAnimatorAction : public Pellor::Asset {
    PELLOR_CLASS(AssetAnimatorAction)
public:
    const std::vector<AnimatorClip>& listClips() const { return m_AnimatorClips; }

    std::shared_ptr<Pellor::Object> animatorController;

private:
    std::vector<AnimatorClip> m_AnimatorClips;
};

}  // namespace Varnix::Assets
