// SkinnedMeshRenderer: draws a mesh whose vertices follow bones. Each vertex is moved by
// up to four bones (Mesh::boneWeights), each through its bind pose and the bone's present
// placement; skinning runs on the CPU, once per frame, when the geometry is written for
// the draw stage, so it takes the same batches and sorting as every other renderer.
// BakeMesh copies the present pose into a mesh of the caller's. The scene owns it; bones
// are checked handles, and a missing one leaves its vertices where the renderer is.
#pragma once

#include <memory>
#include <vector>

#include "engine/object/Object.h"
#include "engine/render/Renderer.h"

namespace Pellor {

class Transform;

class SkinnedMeshRenderer : public Renderer {
    PELLOR_CLASS(SkinnedMeshRenderer)
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return m_Mesh; }
    void setSharedMesh(std::shared_ptr<Mesh> m) { m_Mesh = std::move(m); }
    const std::vector<Ref<Transform>>& bones() const { return m_Bones; }
    void setBones(std::vector<Ref<Transform>> b) { m_Bones = std::move(b); }
    Transform* rootBone() const { return m_RootBone.Get(); }
    void setRootBone(Transform* t) { m_RootBone = Ref<Transform>(t); }

    // The present pose, in this renderer's own space, into `mesh` (positions, normals,
    // texture coordinates, colours and sub-meshes; no bone weights). Null does nothing.
    void BakeMesh(std::shared_ptr<Mesh> mesh) const;

    Bounds bounds() const override;
    int PieceCount() const override;
    bool Piece(int index, Material*& material, Texture*& texture) const override;
    void WriteGeometry(int index, Batch& out) const override;

private:
    // World positions and normals of the present pose, made once a frame for drawing.
    void Skin(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const;
    const std::vector<Vector3>& SkinnedForFrame() const;

    std::shared_ptr<Mesh> m_Mesh;
    std::vector<Ref<Transform>> m_Bones;
    Ref<Transform> m_RootBone;
    mutable std::vector<Vector3> m_Positions, m_Normals;
    mutable std::vector<Matrix4x4> m_SkinMatrices;  // scratch, kept so that a frame allocates nothing
    mutable int m_SkinnedFrame = -1;
    mutable const Mesh* m_SkinnedMesh = nullptr;
    mutable uint32_t m_SkinnedVersion = 0;
};

}  // namespace Pellor
