#include "engine/toolkit/Graphic.h"

#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/toolkit/Canvas.h"

namespace Pellor {

void VertexHelper::AddTriangle(int a, int b, int c) {
    m_Indices.push_back(static_cast<uint32_t>(a));
    m_Indices.push_back(static_cast<uint32_t>(b));
    m_Indices.push_back(static_cast<uint32_t>(c));
}

void VertexHelper::AddQuad(const UIVertex v[4]) {
    int start = currentVertCount();
    for (int i = 0; i < 4; ++i) m_Vertices.push_back(v[i]);
    // Clockwise faces are front: bottom left, top left, top right; then bottom left, top right, bottom right.
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start, start + 2, start + 3);
}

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

void Graphic::SetCanvasRendererColor(Color c) { m_RendererColor = c; }

void Graphic::SetVerticesDirty() {
    if (m_Dirty) return;
    m_Dirty = true;
    if (isActiveAndEnabled()) CanvasUpdateRegistry::RegisterGraphicForRebuild(this);
}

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
    m_Dirty = false;
}

void Graphic::OnEnable() {
    Renderer::OnEnable();
    Canvas::MarkOrderDirty();
    // Enabling one marks it dirty.
    m_Dirty = false;
    SetVerticesDirty();
}

void Graphic::OnDisable() {
    Renderer::OnDisable();
    Canvas::MarkOrderDirty();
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
    uint32_t base = static_cast<uint32_t>(out.vertices.size());
    Color tint = m_RendererColor;
    bool plain = tint == Color(1, 1, 1, 1);
    for (const UIVertex& v : m_Mesh.vertices()) {
        Color32 c = v.color;
        if (!plain) c = Color32::FromColor(v.color.ToColor() * tint);
        out.vertices.push_back({m.MultiplyPoint3x4(v.position), v.uv0, c});
    }
    for (uint32_t i : m_Mesh.indices()) out.indices.push_back(base + i);
}

bool Graphic::Raycast(Vector2 p, const Camera* cam) const {
    RectTransform* rt = rectTransform();
    if (!rt || !isActiveAndEnabled()) return false;
    Vector3 w[4];
    rt->GetWorldCorners(w);
    Vector2 s[4];
    for (int i = 0; i < 4; ++i) s[i] = cam ? Vector2(cam->WorldToScreenPoint(w[i])) : Vector2(w[i]);
    // Inside when on the same side of every edge.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        Vector2 a = s[i], b = s[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        int sg = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (sg == 0) continue;
        if (sign == 0) sign = sg;
        if (sg != sign) return false;
    }
    return sign != 0;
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
        .Method<&Graphic::SetAllDirty>("SetAllDirty");
}
PELLOR_DEFINE_CLASS(Graphic)

// ---- the rebuild registry ---------------------------------------------------------------------

namespace CanvasUpdateRegistry {
namespace {
std::vector<Ref<Graphic>> g_Dirty, g_Working;
size_t g_Rebuilt = 0;

void Order(Transform* t, int64_t& next) {
    for (Component* c : t->sceneObject()->components())
        if (auto* g = dynamic_cast<Graphic*>(c)) g->setHierarchyOrder(next++);
    for (Transform* child : t->children()) Order(child, next);
}
}  // namespace

void RegisterGraphicForRebuild(Graphic* g) { g_Dirty.emplace_back(g); }

void PerformUpdate() {
    for (const Ref<Canvas>& c : Canvas::enabled())
        if (Canvas* canvas = c.Get()) canvas->Fit();
    g_Rebuilt = 0;
    // Graphics made dirty while others rebuild are rebuilt in the same frame.
    for (int pass = 0; pass < 16 && !g_Dirty.empty(); ++pass) {
        g_Working.swap(g_Dirty);
        for (const Ref<Graphic>& r : g_Working)
            if (Graphic* g = r.Get(); g && g->verticesDirty() && g->isActiveAndEnabled()) {
                g->Rebuild();
                ++g_Rebuilt;
            }
        g_Working.clear();
    }
    if (Canvas::orderDirty()) {
        int64_t next = 0;
        for (Transform* root : Scene::Get().roots()) Order(root, next);
        Canvas::OrderDone();
    }
}

size_t rebuiltLastFrame() { return g_Rebuilt; }

void Install() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::Get().AddStageCall(Engine::Stage::Meshes, [] { PerformUpdate(); });
}
}  // namespace CanvasUpdateRegistry

}  // namespace Pellor
