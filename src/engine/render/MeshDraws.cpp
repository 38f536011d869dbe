/*
 * Collects one-off mesh draws as entries on one renderer per layer and drops them once their time
 * is over. Draw finds or makes the layer's renderer and adds an entry marked as a fixed-step or a
 * frame one. The first accepted Draw also installs two stage calls that clear up: one at the
 * Meshes stage for outdated fixed entries, one at EndOfFrame for frame entries. The shared
 * DrawState links these, holding the renderers by layer and the fixed time of the entries being
 * kept.
 */
#include "engine/render/MeshDraws.h"

#include <array>

#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Pellor {

// Encloses the point where each matrix puts the mesh's origin, not the mesh's extent. The first
// point starts the box, so the world origin is not included by default; without entries the result
// is a default Bounds.
Bounds MeshDrawRenderer::bounds() const {
    Bounds b;
    bool first = true;
    for (const Entry& e : m_Entries) {
        Vector3 p = e.matrix.MultiplyPoint3x4(Vector3{});
        if (first)
            b = Bounds(p, {});
        else
            b.Encapsulate(p);
        first = false;
    }
    return b;
}

// On false the two outputs are left untouched. On true the texture can still be null, when the
// material has no main texture.
bool MeshDrawRenderer::Piece(int index, Material*& material, Texture*& texture) const {
    if (index < 0 || index >= Count()) return false;
    const Entry& e = m_Entries[static_cast<size_t>(index)];
    if (!e.mesh || !e.material || e.mesh->vertexCount() == 0) return false;
    material = e.material.get();
    texture = material->PeekTexture(Material::kMainTex());
    return true;
}

void MeshDrawRenderer::WriteGeometry(int index, Batch& out) const {
    if (index < 0 || index >= Count()) return;
    const Entry& e = m_Entries[static_cast<size_t>(index)];
    if (!e.mesh) return;
    const auto& pos = e.mesh->vertices();
    const auto& uv = e.mesh->uv();
    const auto& col = e.mesh->colors();
    // An array of any other length is ignored as a whole, not used in part.
    bool hasUV = uv.size() == pos.size(), hasColor = col.size() == pos.size();
    // Has to be read before the vertices are added, because the batch may already hold others:
    // with 100 there, mesh index 2 becomes 102.
    auto base = static_cast<uint32_t>(out.vertices.size());
    for (size_t i = 0; i < pos.size(); ++i)
        out.vertices.push_back({e.matrix.MultiplyPoint3x4(pos[i]), hasUV ? uv[i] : Vector2{},
                                Color32::FromColor(hasColor ? col[i] : Color::white())});
    for (int s = 0; s < e.mesh->subMeshCount(); ++s)
        for (int32_t i : e.mesh->GetTriangles(s)) out.indices.push_back(base + static_cast<uint32_t>(i));
}

void MeshDrawRenderer::Drop(bool fixed) {
    std::erase_if(m_Entries, [fixed](const Entry& e) { return e.fixed == fixed; });
}

void MeshDrawRenderer::Describe(Class<MeshDrawRenderer>& c) { c.Base<Renderer>().Hidden(); }
PELLOR_DEFINE_CLASS(MeshDrawRenderer)

namespace {

struct DrawState {
    std::array<Ref<MeshDrawRenderer>, 32> layers;
    // Compared with Time::fixedTime to tell whether the held fixed entries belong to the current
    // step.
    double fixedStamp = -1;  // the fixed step whose draws are held
    bool installed = false;
};

DrawState& State() {
    static DrawState s;
    return s;
}

template <typename F>
void EachRenderer(F&& f) {
    // A layer never drawn to, or whose renderer no longer resolves, is passed over.
    for (const Ref<MeshDrawRenderer>& r : State().layers)
        if (MeshDrawRenderer* m = r.Get()) f(*m);
}

void Install() {
    DrawState& s = State();
    if (s.installed) return;
    // Without this flag each Draw would add another pair of stage calls.
    s.installed = true;
    // Before the draw: a fixed step that drew nothing ends what the step before drew.
    Engine::Get().AddStageCall(Engine::Stage::Meshes, [] {
        DrawState& st = State();
        // Draws made at fixed time 0.02 pass this test in each frame until the fixed time moves
        // on, say to 0.04.
        if (st.fixedStamp != Time::fixedTime) EachRenderer([](MeshDrawRenderer& m) { m.Drop(true); });
    });
    Engine::Get().AddStageCall(Engine::Stage::EndOfFrame,
                               [] { EachRenderer([](MeshDrawRenderer& m) { m.Drop(false); }); });
}

// Uses the layer as an index unchecked; Draw has already limited it to 0 to 31. A renderer that is
// being destroyed is replaced by a new one on a new object.
MeshDrawRenderer* RendererFor(int layer) {
    Ref<MeshDrawRenderer>& ref = State().layers[static_cast<size_t>(layer)];
    MeshDrawRenderer* r = ref.Get();
    if (r && !r->IsDestroying()) return r;
    SceneObject* o = Scene::Get().CreateObject("Mesh Draws");
    o->setLayer(layer);
    r = o->AddComponent<MeshDrawRenderer>();
    ref = Ref<MeshDrawRenderer>(r);
    return r;
}

}  // namespace

namespace MeshDraws {

void Draw(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material, int layer) {
    if (!mesh || !material || layer < 0 || layer > 31) return;
    Install();
    DrawState& s = State();
    bool fixed = Time::inFixedStep;
    // The first fixed draw of a new step clears the old step's entries on all layers, not just its
    // own. With two steps in one frame, this is what leaves only the second one's draws.
    if (fixed && s.fixedStamp != Time::fixedTime) {
        EachRenderer([](MeshDrawRenderer& m) { m.Drop(true); });
        s.fixedStamp = Time::fixedTime;
    }
    MeshDrawRenderer* r = RendererFor(layer);
    if (!r) return;
    // The entry shares the mesh and material, so changes made to them before the geometry is
    // written show up in the draw.
    r->Add({std::move(mesh), std::move(material), matrix, fixed});
}

int Count() {
    int n = 0;
    EachRenderer([&n](MeshDrawRenderer& m) { n += m.Count(); });
    return n;
}

}  // namespace MeshDraws
}  // namespace Pellor
