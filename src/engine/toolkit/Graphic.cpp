/*
 * Builds the meshes of UI graphics, writes them into render batches and runs the per-frame pass
 * that keeps them current. A change marks a graphic dirty and queues it; PerformUpdate later has
 * OnPopulateMesh refill its local-space mesh, and WriteGeometry moves that mesh to world space,
 * tinted and clipped, when a batch is filled. Sorting positions and masks come from a separate
 * hierarchy walk, made only when the canvas order is marked dirty. The queue is global to the
 * file, and Install hooks the pass into the engine's Meshes stage.
 */
#include "engine/toolkit/Graphic.h"

#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/toolkit/Canvas.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/LayoutRebuild.h"
#include "engine/toolkit/RectMask.h"

namespace Pellor {

void VertexHelper::AddTriangle(int a, int b, int c) {
    m_Indices.push_back(static_cast<uint32_t>(a));
    m_Indices.push_back(static_cast<uint32_t>(b));
    m_Indices.push_back(static_cast<uint32_t>(c));
}

// The corners must come in the order bottom left, top left, top right, bottom right. With 4
// vertices already present, start is 4 and the indices added are 4, 5, 6 and 4, 6, 7.
void VertexHelper::AddQuad(const UIVertex v[4]) {
    int start = currentVertCount();
    for (int i = 0; i < 4; ++i) m_Vertices.push_back(v[i]);
    // Clockwise faces are front: bottom left, top left, top right; then bottom left, top right, bottom right.
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start, start + 2, start + 3);
}

// Built on the first call and shared from then on, so a change to it shows on every graphic still
// using it.
std::shared_ptr<Material> Graphic::DefaultMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shader::Find("Default/UI"));
        mat->setName("Default UI Material");
        return mat;
    }();
    return m;
}

Graphic::Graphic() { m_Materials = {DefaultMaterial()}; }

Canvas* Graphic::canvas() const { return Canvas::Of(transform()); }

int Graphic::sortingOrder() const {
    Canvas* c = canvas();
    return c ? c->sortingOrder() : m_SortingOrder;
}

void Graphic::setColor(Color c) {
    if (c == m_Color) return;
    m_Color = c;
    SetVerticesDirty();
}

// Needs no rebuild: the tint is multiplied in by WriteGeometry, not baked into the mesh.
void Graphic::SetCanvasRendererColor(Color c) { m_RendererColor = c; }

void Graphic::SetVerticesDirty() {
    if (m_Dirty) return;
    // Set even while disabled, when nothing is queued; OnEnable has to allow for that.
    m_Dirty = true;
    if (isActiveAndEnabled()) CanvasUpdateRegistry::RegisterGraphicForRebuild(this);
}

void Graphic::SetLayoutDirty() {
    if (isActiveAndEnabled()) Layout::MarkForRebuild(rectTransform());
}

RectMask* Graphic::mask() const { return m_Mask.Get(); }
void Graphic::setMask(RectMask* m) { m_Mask = Ref<RectMask>(m); }

// Default shape: one quad filling the rect, with UVs from 0 to 1. Without a RectTransform the mesh
// stays empty and PieceCount gives 0.
void Graphic::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Color32 c = Color32::FromColor(m_Color);
    UIVertex q[4] = {{{r.x, r.y, 0}, c, {0, 0}},
                     {{r.x, r.yMax(), 0}, c, {0, 1}},
                     {{r.xMax(), r.yMax(), 0}, c, {1, 1}},
                     {{r.xMax(), r.y, 0}, c, {1, 0}}};
    vh.AddQuad(q);
}

void Graphic::Rebuild() {
    m_Mesh.Clear();
    OnPopulateMesh(m_Mesh);
    // Cleared last, so a SetVerticesDirty on this graphic from within OnPopulateMesh returns early
    // and queues no second rebuild.
    m_Dirty = false;
}

void Graphic::OnEnable() {
    Renderer::OnEnable();
    Canvas::MarkOrderDirty();
    // Enabling one marks it dirty.
    m_Dirty = false;
    // Returns at once if the flag is still set from a change made while disabled, and the graphic
    // would never be queued; hence the reset just before.
    SetVerticesDirty();
    SetLayoutDirty();
}

void Graphic::OnDisable() {
    Renderer::OnDisable();
    Canvas::MarkOrderDirty();
    // Marked while still counted as enabled would be refused: the layout around it changes now.
    Layout::MarkForRebuild(rectTransform());
}

void Graphic::OnTransformParentChanged() {
    Canvas::MarkOrderDirty();
    SetVerticesDirty();
}

int Graphic::PieceCount() const { return m_Mesh.indices().empty() ? 0 : 1; }

bool Graphic::Piece(int, Material*& material, Texture*& texture) const {
    material = sharedMaterial().get();
    texture = mainTexture();
    return material != nullptr;
}

void Graphic::WriteGeometry(int, Batch& out) const {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    // Mesh indices count from 0, so they are shifted past what the batch already holds: with 100
    // vertices there, index 2 becomes 102.
    uint32_t base = static_cast<uint32_t>(out.vertices.size());
    Color tint = m_RendererColor;
    bool plain = tint == Color(1, 1, 1, 1);
    for (const UIVertex& v : m_Mesh.vertices()) {
        Color32 c = v.color;
        if (!plain) c = Color32::FromColor(v.color.ToColor() * tint);
        out.vertices.push_back({m.MultiplyPoint3x4(v.position), v.uv0, c});
    }
    const std::vector<uint32_t>& idx = m_Mesh.indices();
    if (RectMask* mask = m_Mask.Get()) {
        MaskClipper clip;
        // Leaving here adds no indices, so the vertices already appended draw nothing.
        if (!clip.Begin(mask)) return;
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            clip.Clip(out.vertices, out.indices, base + idx[i], base + idx[i + 1], base + idx[i + 2]);
        return;
    }
    for (uint32_t i : idx) out.indices.push_back(base + i);
}

bool Graphic::Raycast(Vector2 p, const Camera* cam) const {
    RectTransform* rt = rectTransform();
    if (!rt || !isActiveAndEnabled()) return false;
    return RectMask::ScreenPointIn(rt, p, cam) && RectMask::PassesMasks(transform(), p, cam);
}

void Graphic::Describe(Class<Graphic>& c) {
    c.Base<Renderer>()
        .Authored("color", &Graphic::m_Color)
        .Authored("raycastTarget", &Graphic::m_RaycastTarget)
        .Property<&Graphic::color, &Graphic::setColor>("color")
        .Property<&Graphic::raycastTarget, &Graphic::setRaycastTarget>("raycastTarget")
        .Property<&Graphic::rectTransform>("rectTransform")
        .Property<&Graphic::canvas>("canvas")
        .Property<&Graphic::canvasRendererColor, &Graphic::SetCanvasRendererColor>("canvasRendererColor")
        .Method<&Graphic::SetVerticesDirty>("SetVerticesDirty")
        .Method<&Graphic::SetLayoutDirty>("SetLayoutDirty")
        .Method<&Graphic::SetAllDirty>("SetAllDirty");
}
PELLOR_DEFINE_CLASS(Graphic)

// ---- the rebuild registry ---------------------------------------------------------------------

namespace CanvasUpdateRegistry {
namespace {
std::vector<Ref<Graphic>> g_Dirty, g_Working;
size_t g_Rebuilt = 0;

// Hierarchy positions, and the nearest mask above each graphic.
void Order(Transform* t, int64_t& next, RectMask* mask) {
    // Masks are gathered before graphics, so a mask also covers graphics on its own object,
    // whatever the component order. The mask is passed by value: children inherit it, siblings of
    // this object do not.
    for (Component* c : t->sceneObject()->components())
        if (auto* m = dynamic_cast<RectMask*>(c); m && m->isActiveAndEnabled()) {
            m->setParentMask(mask);
            mask = m;
        }
    for (Component* c : t->sceneObject()->components())
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            // Parents are numbered before children: a root gets 0, its first child 1, that child's
            // child 2, the root's second child 3.
            g->setHierarchyOrder(next++);
            g->setMask(mask);
        }
    for (Transform* child : t->children()) Order(child, next, mask);
}
}  // namespace

void RegisterGraphicForRebuild(Graphic* g) { g_Dirty.emplace_back(g); }

void PerformUpdate() {
    for (const Ref<Canvas>& c : Canvas::enabled())
        if (Canvas* canvas = c.Get()) canvas->Fit();
    g_Rebuilt = 0;
    static uint64_t update = 0;
    ++update;
    // Graphics made dirty while others rebuild are rebuilt in the same frame; so are the texts
    // of a font whose atlas had to be emptied for them.
    for (int pass = 0; pass < 16 && (!g_Dirty.empty() || Font::ResetFullAtlases(update)); ++pass) {
        // Swapping lets Rebuild queue more graphics without disturbing the loop over g_Working.
        // Whatever is still queued after 16 passes waits for the next update.
        g_Working.swap(g_Dirty);
        // Entries may be stale: the graphic destroyed, disabled since, or queued twice by being
        // disabled and enabled again. The dirty check makes the second entry a no-op.
        for (const Ref<Graphic>& r : g_Working)
            if (Graphic* g = r.Get(); g && g->verticesDirty() && g->isActiveAndEnabled()) {
                g->Rebuild();
                ++g_Rebuilt;
            }
        g_Working.clear();
    }
    if (Canvas::orderDirty()) {
        int64_t next = 0;
        for (Transform* root : Scene::Get().roots()) Order(root, next, nullptr);
        Canvas::OrderDone();
    }
}

// Counts rebuilds, not graphics: one rebuilt in two passes counts twice.
size_t rebuiltLastFrame() { return g_Rebuilt; }

void Install() {
    static bool done = false;
    if (done) return;
    // Without this guard a second call would run PerformUpdate twice per frame.
    done = true;
    LayoutRegistry::Install();
    Engine::Get().AddStageCall(Engine::Stage::Meshes, [] { PerformUpdate(); });
}
}  // namespace CanvasUpdateRegistry

}  // namespace Pellor
