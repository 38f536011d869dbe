/*
 * Poses a mesh on the CPU: Skin carries vertices and normals into world space through one matrix
 * per bone, and its callers differ in how fresh the pose must be. Drawing goes through
 * SkinnedForFrame, which keeps one pose so that the sub-meshes of a frame share the work, while
 * BakeMesh and bounds skin anew into arrays of their own. These const methods share the scratch
 * m_SkinMatrices, so they must not run at the same time on one renderer.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/render/Lighting.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Pellor {

// Both outputs are emptied first, so without a mesh or transform the callers get an empty pose.
// Normals also stay empty when the mesh does not have one per vertex.
void SkinnedMeshRenderer::Skin(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const {
    positions.clear();
    normals.clear();
    const Mesh* m = m_Mesh.get();
    const Transform* self = transform();
    if (!m || !self) return;
    const Matrix4x4& world = self->localToWorldMatrix();
    const auto& pos = m->vertices();
    const auto& nrm = m->normals();
    const auto& weights = m->boneWeights();
    const auto& bind = m->bindposes();
    bool hasNormals = nrm.size() == pos.size();
    bool skinned = weights.size() == pos.size();
    // One matrix per bone: mesh space to world space as the bone stands now.
    std::vector<Matrix4x4>& skin = m_SkinMatrices;
    // Each bone starts with the renderer's own matrix, which stays for a missing bone or one
    // without a bind pose.
    skin.assign(m_Bones.size(), world);
    for (size_t b = 0; b < m_Bones.size(); ++b) {
        const Transform* t = m_Bones[b].Get();
        // Applied right to left: the bind pose takes the vertex from mesh space to the bone's
        // space, then the bone places it in the world.
        if (t && b < bind.size()) skin[b] = t->localToWorldMatrix() * bind[b];
    }
    positions.resize(pos.size());
    if (hasNormals) normals.resize(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        Vector3 p{}, n{};
        float total = 0;
        if (skinned) {
            const BoneWeight& w = weights[i];
            for (int k = 0; k < 4; ++k) {
                float wk = w.weight[k];
                int32_t bi = w.boneIndex[k];
                // Written as !(wk > 0) so that a NaN weight is skipped as well as zero and
                // negative ones.
                if (!(wk > 0) || bi < 0 || static_cast<size_t>(bi) >= skin.size()) continue;
                const Matrix4x4& s = skin[static_cast<size_t>(bi)];
                p += s.MultiplyPoint3x4(pos[i]) * wk;
                if (hasNormals) n += s.MultiplyVector(nrm[i]) * wk;
                // Only the weights used are counted: if 0.5 and 0.25 apply and another 0.25 is
                // skipped, total is 0.75 and the two count as 2/3 and 1/3.
                total += wk;
            }
        }
        if (total > 0) {
            // Weights that do not add up to 1 are scaled so that the vertex keeps its size.
            positions[i] = p / total;
            // The sum is not brought to unit length here; BakeMesh does that for its own copy.
            if (hasNormals) normals[i] = n;
        } else {
            positions[i] = world.MultiplyPoint3x4(pos[i]);
            if (hasNormals) normals[i] = world.MultiplyVector(nrm[i]);
        }
    }
}

// The pose is made again when the frame, the mesh or the mesh's version changes. A bone moved
// after the first draw of a frame shows in the next one.
const std::vector<Vector3>& SkinnedMeshRenderer::SkinnedForFrame() const {
    const Mesh* m = m_Mesh.get();
    if (m_SkinnedFrame != Time::frameCount || m_SkinnedMesh != m || (m && m_SkinnedVersion != m->version())) {
        Skin(m_Positions, m_Normals);
        m_SkinnedFrame = Time::frameCount;
        m_SkinnedMesh = m;
        m_SkinnedVersion = m ? m->version() : 0;
    }
    return m_Positions;
}

// Skin gives world positions, so they are taken back through the inverse of the renderer's matrix.
// The target is cleared before the source is checked, so a renderer without a mesh bakes an empty
// one.
void SkinnedMeshRenderer::BakeMesh(std::shared_ptr<Mesh> mesh) const {
    if (!mesh) return;
    std::vector<Vector3> pos, nrm;
    Skin(pos, nrm);
    const Transform* self = transform();
    Matrix4x4 toLocal = self ? self->worldToLocalMatrix() : Matrix4x4::identity();
    for (Vector3& p : pos) p = toLocal.MultiplyPoint3x4(p);
    for (Vector3& n : nrm) n = toLocal.MultiplyVector(n).normalized();
    mesh->Clear();
    if (!m_Mesh) return;
    mesh->setVertices(std::move(pos));
    mesh->setNormals(std::move(nrm));
    mesh->setUV(m_Mesh->uv());
    mesh->setColors(m_Mesh->colors());
    mesh->setSubMeshCount(m_Mesh->subMeshCount());
    for (int s = 0; s < m_Mesh->subMeshCount(); ++s) mesh->SetTriangles(m_Mesh->GetTriangles(s), s);
}

Bounds SkinnedMeshRenderer::bounds() const {
    // Skinned afresh: bones may have moved since this frame's draw cache was made.
    std::vector<Vector3> p, n;
    Skin(p, n);
    if (p.empty()) return {};
    // The box starts at the first point; started from a default box it could take in the world
    // origin too.
    Bounds b(p[0], {});
    for (const Vector3& v : p) b.Encapsulate(v);
    return b;
}

int SkinnedMeshRenderer::PieceCount() const { return m_Mesh ? m_Mesh->subMeshCount() : 0; }

// A sub-mesh without a material or triangles is no piece. The outputs are written only on true,
// and index must not be negative.
bool SkinnedMeshRenderer::Piece(int index, Material*& material, Texture*& texture) const {
    if (!m_Mesh || index >= static_cast<int>(m_Materials.size()) || !m_Materials[static_cast<size_t>(index)])
        return false;
    if (m_Mesh->GetTriangles(index).empty()) return false;
    material = m_Materials[static_cast<size_t>(index)].get();
    texture = material->PeekTexture(Material::kMainTex());
    return true;
}

// Appends every vertex of the mesh for each piece, so sub-mesh indices need only an offset: with
// 100 vertices already in the batch, index 5 becomes 105.
void SkinnedMeshRenderer::WriteGeometry(int index, Batch& out) const {
    const Mesh* m = m_Mesh.get();
    if (!m) return;
    // This call also refreshes m_Normals, so it must come before they are read below.
    const std::vector<Vector3>& pos = SkinnedForFrame();
    const auto& uv = m->uv();
    const auto& col = m->colors();
    bool hasUV = uv.size() == pos.size(), hasColor = col.size() == pos.size();
    bool lit = m_Normals.size() == pos.size() && index < static_cast<int>(m_Materials.size()) &&
               Lighting::IsLit(m_Materials[static_cast<size_t>(index)].get());
    auto base = static_cast<uint32_t>(out.vertices.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        Color c = hasColor ? col[i] : Color::white();
        // Light goes into the vertex colour, which the lit shaders multiply with the texture.
        if (lit) c = c * Lighting::Shade(m_Normals[i]);
        out.vertices.push_back({pos[i], hasUV ? uv[i] : Vector2{}, Color32::FromColor(c)});
    }
    // The mesh checked its indices against its vertices, and the pose has one per vertex.
    for (int32_t i : m->GetTriangles(index)) out.indices.push_back(base + static_cast<uint32_t>(i));
}

// A mesh set through these needs no reset of the cached pose, since SkinnedForFrame compares the
// mesh itself.
void SkinnedMeshRenderer::Describe(Class<SkinnedMeshRenderer>& c) {
    using S = SkinnedMeshRenderer;
    c.Base<Renderer>()
        .Authored("sharedMesh", &S::m_Mesh)
        .Authored("bones", &S::m_Bones)
        .Authored("rootBone", &S::m_RootBone)
        .Property<&S::sharedMesh, &S::setSharedMesh>("sharedMesh")
        .Property<&S::bones, &S::setBones>("bones")
        .Property<&S::rootBone, &S::setRootBone>("rootBone")
        .Method<&S::BakeMesh>("BakeMesh");
}
PELLOR_DEFINE_CLASS(SkinnedMeshRenderer)

}  // namespace Pellor
