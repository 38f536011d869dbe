/*
 * Turns meshes and sprites into world-space vertices and indices that are appended to a shared
 * batch. Enabled renderers are registered with Graphics. For each piece, Piece gives the material
 * and texture or refuses, and WriteGeometry appends the geometry. The base keeps two parallel
 * lists, the materials and raw pointers marking which of them are this renderer's own copies, and
 * copies a shared material the first time a private one is asked for. MeshFilter does the same for
 * its mesh with a flag, and MeshRenderer reads that mesh afresh on each call.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Lighting.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Pellor {

// ---- Renderer -------------------------------------------------------------------------------------

std::shared_ptr<Material> Renderer::sharedMaterial() const { return m_Materials.empty() ? nullptr : m_Materials[0]; }

// Replaces slot 0 only; materials for further sub-meshes stay as they are.
void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (m_Materials.empty())
        m_Materials.push_back(std::move(m));
    else
        m_Materials[0] = std::move(m);
    m_Instances.resize(m_Materials.size(), nullptr);
    // Forgetting the old copy makes the next material() call copy the new material instead of
    // handing out the shared one.
    m_Instances[0] = nullptr;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    m_Materials = std::move(m);
    m_Instances.assign(m_Materials.size(), nullptr);
}

// A slot counts as owned when its pointer equals the one recorded in m_Instances. The first call
// copies and records, so later calls return the same copy until a setter clears the record.
std::shared_ptr<Material> Renderer::material() {
    if (m_Materials.empty()) return nullptr;
    // m_Materials can grow without m_Instances, as in the SpriteRenderer constructor, so the lists
    // are brought to equal length before indexing.
    m_Instances.resize(m_Materials.size(), nullptr);
    std::shared_ptr<Material>& slot = m_Materials[0];
    if (slot && m_Instances[0] != slot.get()) {
        std::string n = slot->name();
        slot = Material::Copy(*slot);
        slot->setName(n + " (Instance)");
        m_Instances[0] = slot.get();
    }
    return slot;
}

// Does for each slot what material() does for the first; null slots stay null. The vector returned
// is a copy, so changing its elements does not change the renderer's slots.
std::vector<std::shared_ptr<Material>> Renderer::materials() {
    m_Instances.resize(m_Materials.size(), nullptr);
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        std::shared_ptr<Material>& slot = m_Materials[i];
        if (slot && m_Instances[i] != slot.get()) {
            std::string n = slot->name();
            slot = Material::Copy(*slot);
            slot->setName(n + " (Instance)");
            m_Instances[i] = slot.get();
        }
    }
    return m_Materials;
}

// Graphics is handed a plain pointer, so OnDisable has to take it back before this renderer goes
// away.
void Renderer::OnEnable() { Graphics::RegisterRenderer(this); }

bool Renderer::VisibleTo(const Camera& camera) const {
    const SceneObject* o = sceneObject();
    // Bit n of the mask stands for layer n: a mask of 8 shows layer 3, since 8 >> 3 is 1. The
    // unsigned cast keeps a negative mask from being shifted as a signed number. Layers must lie
    // in 0..31, or the shift is undefined.
    return o && ((static_cast<uint32_t>(camera.cullingMask()) >> o->layer()) & 1u);
}
void Renderer::OnDisable() { Graphics::UnregisterRenderer(this); }

// ---- MeshFilter -----------------------------------------------------------------------------------

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> m) {
    m_Mesh = std::move(m);
    // The new mesh may be shared with others, so the next mesh() call must copy it.
    m_Own = false;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!m_Own) {
        m_Mesh = m_Mesh ? Mesh::Copy(*m_Mesh) : std::make_shared<Mesh>();
        m_Own = true;
    }
    return m_Mesh;
}

// ---- MeshRenderer ---------------------------------------------------------------------------------

Mesh* MeshRenderer::CurrentMesh() const {
    // Looked up on each call, so a swapped mesh or filter takes effect at once. The filter keeps
    // ownership; the pointer is for immediate use only.
    const MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = CurrentMesh();
    const Transform* t = transform();
    if (!m || !t || m->vertexCount() == 0) return {};
    Bounds local = m->bounds();
    Vector3 lo = local.min(), hi = local.max();
    Bounds b(t->TransformPoint(lo), {});
    // All eight corners are transformed because rotation can make any of them the outermost. The
    // bits of i pick the high side of x, y and z: i = 5 gives hi.x, lo.y, hi.z. Corner 0 is
    // already in b.
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(t->TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return b;
}

int MeshRenderer::PieceCount() const {
    const Mesh* m = CurrentMesh();
    return m ? m->subMeshCount() : 0;
}

bool MeshRenderer::Piece(int index, Material*& material, Texture*& texture) const {
    const Mesh* m = CurrentMesh();
    // Sub-meshes without a material are not drawn: with three sub-meshes and two materials, index
    // 2 returns false. The outputs are left untouched on false.
    if (!m || index >= static_cast<int>(m_Materials.size()) || !m_Materials[static_cast<size_t>(index)]) return false;
    if (m->GetTriangles(index).empty()) return false;
    material = m_Materials[static_cast<size_t>(index)].get();
    texture = material->PeekTexture(Material::kMainTex());
    return true;
}

void MeshRenderer::WriteGeometry(int index, Batch& out) const {
    const Mesh* m = CurrentMesh();
    const Transform* t = transform();
    if (!m || !t) return;
    const Matrix4x4& world = t->localToWorldMatrix();
    const auto& pos = m->vertices();
    const auto& uv = m->uv();
    const auto& col = m->colors();
    const auto& nrm = m->normals();
    bool hasUV = uv.size() == pos.size(), hasColor = col.size() == pos.size();
    // Lighting is worked out per vertex here and baked into the vertex colour, which needs one
    // normal per vertex. The index is checked again because this method does not rely on Piece
    // having been called.
    bool lit = nrm.size() == pos.size() && index < static_cast<int>(m_Materials.size()) &&
               Lighting::IsLit(m_Materials[static_cast<size_t>(index)].get());
    // Taken before any vertex is added, since mesh indices count from 0 but the batch may already
    // hold others: with 100 there, index 2 becomes 102. The whole vertex array is written for each
    // sub-mesh, so its indices need no other remapping.
    auto base = static_cast<uint32_t>(out.vertices.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        Color c = hasColor ? col[i] : Color::white();
        if (lit) c = c * Lighting::Shade(world.MultiplyVector(nrm[i]));
        out.vertices.push_back({world.MultiplyPoint3x4(pos[i]), hasUV ? uv[i] : Vector2{}, Color32::FromColor(c)});
    }
    // Indices were checked against the vertices when set, and again when they changed.
    for (int32_t i : m->GetTriangles(index)) out.indices.push_back(base + static_cast<uint32_t>(i));
}

// ---- SpriteRenderer -------------------------------------------------------------------------------

std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() {
    // Built once, on the first call. Changing it through sharedMaterial() shows on every sprite
    // renderer still using it; material() gives a private copy.
    static const std::shared_ptr<Material> m = std::make_shared<Material>(Shader::Find("Default/Sprite"));
    return m;
}

SpriteRenderer::SpriteRenderer() { m_Materials.push_back(DefaultMaterial()); }

Bounds SpriteRenderer::bounds() const {
    const Transform* t = transform();
    if (!m_Sprite || !t) return {};
    Bounds local = m_Sprite->bounds();
    Vector3 lo = local.min(), hi = local.max();
    Bounds b(t->TransformPoint(lo), {});
    for (int i = 1; i < 4; ++i) b.Encapsulate(t->TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, 0}));
    return b;
}

bool SpriteRenderer::Piece(int index, Material*& material, Texture*& texture) const {
    if (index != 0 || !m_Sprite || !m_Sprite->texture() || m_Materials.empty() || !m_Materials[0]) return false;
    material = m_Materials[0].get();
    texture = m_Sprite->texture().get();
    return true;
}

void SpriteRenderer::WriteGeometry(int, Batch& out) const {
    const Transform* t = transform();
    if (!m_Sprite || !t) return;
    const Matrix4x4& world = t->localToWorldMatrix();
    Bounds b = m_Sprite->bounds();
    Vector3 lo = b.min(), hi = b.max();
    Vector4 uv = m_Sprite->uvRect();
    // uvRect holds the low corner in x, y and the high corner in z, w; a flip swaps the ends on
    // its axis.
    float u0 = m_FlipX ? uv.z : uv.x, u1 = m_FlipX ? uv.x : uv.z;
    float v0 = m_FlipY ? uv.w : uv.y, v1 = m_FlipY ? uv.y : uv.w;
    // Mirrors the quad about the sprite's local origin, not its centre: x from -1 to 3 becomes -3
    // to 1. Swapping before negating keeps lo below hi, so the corner order stays clockwise.
    if (m_FlipX) std::swap(lo.x, hi.x), lo.x = -lo.x, hi.x = -hi.x;
    if (m_FlipY) std::swap(lo.y, hi.y), lo.y = -lo.y, hi.y = -hi.y;
    Color32 c = Color32::FromColor(m_Color);
    auto base = static_cast<uint32_t>(out.vertices.size());
    // Bottom left, top left, top right, bottom right: clockwise, so the front faces the camera.
    out.vertices.push_back({world.MultiplyPoint3x4({lo.x, lo.y, 0}), {u0, v0}, c});
    out.vertices.push_back({world.MultiplyPoint3x4({lo.x, hi.y, 0}), {u0, v1}, c});
    out.vertices.push_back({world.MultiplyPoint3x4({hi.x, hi.y, 0}), {u1, v1}, c});
    out.vertices.push_back({world.MultiplyPoint3x4({hi.x, lo.y, 0}), {u1, v0}, c});
    // Two triangles sharing the diagonal from bottom left to top right.
    for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) out.indices.push_back(base + i);
}

// ---- descriptions ---------------------------------------------------------------------------------

void Renderer::Describe(Class<Renderer>& c) {
    using R = Renderer;
    // The authored entries name the fields themselves, not the setters, so code using m_Instances
    // cannot assume that it matches m_Materials in length.
    c.Base<Behaviour>()
        .Authored("sharedMaterials", &R::m_Materials)
        .Authored("sortingOrder", &R::m_SortingOrder)
        .Property<&R::sharedMaterial, &R::setSharedMaterial>("sharedMaterial")
        .Property<&R::sharedMaterials, &R::setSharedMaterials>("sharedMaterials")
        .Property<&R::material, &R::setMaterial>("material")
        .Property<&R::materials>("materials")
        .Property<&R::sortingOrder, &R::setSortingOrder>("sortingOrder")
        .Property<&R::bounds>("bounds");
}
PELLOR_DEFINE_CLASS(Renderer)

void MeshFilter::Describe(Class<MeshFilter>& c) {
    c.Base<Component>()
        .Authored("sharedMesh", &MeshFilter::m_Mesh)
        .Property<&MeshFilter::sharedMesh, &MeshFilter::setSharedMesh>("sharedMesh")
        .Property<&MeshFilter::mesh, &MeshFilter::setMesh>("mesh");
}
PELLOR_DEFINE_CLASS(MeshFilter)

void MeshRenderer::Describe(Class<MeshRenderer>& c) { c.Base<Renderer>(); }
PELLOR_DEFINE_CLASS(MeshRenderer)

void SpriteRenderer::Describe(Class<SpriteRenderer>& c) {
    using S = SpriteRenderer;
    c.Base<Renderer>()
        .Authored("sprite", &S::m_Sprite)
        .Authored("color", &S::m_Color)
        .Authored("flipX", &S::m_FlipX)
        .Authored("flipY", &S::m_FlipY)
        .Property<&S::sprite, &S::setSprite>("sprite")
        .Property<&S::color, &S::setColor>("color")
        .Property<&S::flipX, &S::setFlipX>("flipX")
        .Property<&S::flipY, &S::setFlipY>("flipY");
}
PELLOR_DEFINE_CLASS(SpriteRenderer)

}  // namespace Pellor
