// Model: a glTF 2.0 model (.glb, or .gltf with its buffers and pictures embedded) loaded
// as a template: its nodes become a hidden tree of scene objects under a root named after
// the asset, with MeshFilter and MeshRenderer, or SkinnedMeshRenderer with its bones and
// bind poses, lit materials with their base colour and texture, and, when the file has
// clips, an Animator on the root that holds them. Instantiate copies the tree.
//
// The file's right-handed space becomes ours (left-handed, y up, +z forward, clockwise
// fronts) by mirroring x, which keeps the model's front along +z and its right side on
// +x; picture rows are flipped the same way. The package loader and the packing tool build
// it; anything malformed is refused with the reason. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Template.h"

namespace Pellor {

class AnimationClip;

class Model : public Template {
    PELLOR_CLASS(Model)
public:
    // The model in these bytes; null, with the reason in `error`, when they are not a
    // whole, self-contained glTF 2.0 file. Nothing outside the bytes is ever opened.
    static std::shared_ptr<Model> Load(std::string_view name, std::span<const uint8_t> bytes, std::string& error);

    // The file's clips, in its order (also on the root's Animator).
    const std::vector<std::shared_ptr<AnimationClip>>& clips() const { return m_Clips; }

protected:
    void OnDestroyContents() override;

private:
    std::vector<std::shared_ptr<AnimationClip>> m_Clips;
};

}  // namespace Pellor
