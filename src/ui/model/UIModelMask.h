// UIModelMask: an image whose rectangle is also drawn as a plain mesh with the UI model
// mask material, so that an area of the UI can hide 3D models shown in it. The image
// itself is made transparent on awake; the mesh follows the image each time it rebuilds.
// The mask owns its mesh and destroys it with itself; the renderer and filter it feeds
// are components on the same object, authored with it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/toolkit/Image.h"

namespace Pellor {
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace Pellor

namespace Varnix {

class UIModelMask : public Pellor::Image {
    PELLOR_CLASS(UIModelMask)
public:
    UIModelMask() = default;

    void Awake() override;
    void OnDestroy() override;

    // The mask's own mesh, none until the image first built one.
    const std::shared_ptr<Pellor::Mesh>& mesh() const { return m_Mesh; }

    static constexpr std::array<int32_t, 6> s_Triangles{1, 2, 0, 2, 3, 0};

protected:
    void OnPopulateMesh(Pellor::VertexHelper& vh) override;

private:
    Pellor::MeshRenderer* meshRenderer();
    Pellor::MeshFilter* meshFilter();

    std::array<Pellor::Vector3, 4> m_TempPoints{};
    Pellor::Ref<Pellor::MeshRenderer> m_MeshRenderer;
    Pellor::Ref<Pellor::MeshFilter> m_MeshFilter;
    std::shared_ptr<Pellor::Mesh> m_Mesh;
};

}  // namespace Varnix
