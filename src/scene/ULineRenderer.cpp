/*
 * Turns a list of points into a mesh of separate quads and hands it to the MeshFilter on the same
 * object. The point setters with a VX_ prefix change m_Positions and rebuild through
 * OnPopulateMesh; after setPositionCount, or a change of width or useWorldSpace, the caller must
 * rebuild with VX_SetDirty. The mesh is created once and refilled on each rebuild.
 */
#include "scene/ULineRenderer.h"

#include "core/math/MathX.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Varnix {

using Pellor::Vector2;
using Pellor::Vector3;

// Shrinking A B C D E to 3 erases C and D and leaves A B E, so the line keeps its end point. Zero
// needs its own branch, as n - 1 would point before the first element.
void ULineRenderer::setPositionCount(int n) {
    int count = positionCount();
    if (n < 0 || n == count) return;
    if (n > count) {
        m_Positions.resize(static_cast<size_t>(n), Vector3{});
    } else if (n == 0) {
        m_Positions.clear();
    } else {
        // The first n - 1 points and the last one remain.
        m_Positions.erase(m_Positions.begin() + (n - 1), m_Positions.end() - 1);
    }
}

// The found component is cached and looked up again once it is destroyed. A failed search stores
// null, so the next call searches anew.
Pellor::MeshFilter* ULineRenderer::meshFilter() {
    Pellor::MeshFilter* f = m_MeshFilter.Get();
    if (!f || f->IsDestroying()) {
        Pellor::SceneObject* o = sceneObject();
        f = o ? o->GetComponent<Pellor::MeshFilter>() : nullptr;
        m_MeshFilter = f;
    }
    return f;
}

Pellor::MeshRenderer* ULineRenderer::meshRenderer() {
    Pellor::MeshRenderer* r = m_MeshRenderer.Get();
    if (!r || r->IsDestroying()) {
        Pellor::SceneObject* o = sceneObject();
        r = o ? o->GetComponent<Pellor::MeshRenderer>() : nullptr;
        m_MeshRenderer = r;
    }
    return r;
}

const std::shared_ptr<Pellor::Mesh>& ULineRenderer::mesh() {
    if (!m_Mesh) {
        m_Mesh = std::make_shared<Pellor::Mesh>();
        m_Mesh->setName("ULineRenderer");
    }
    return m_Mesh;
}

void ULineRenderer::VX_SetPosition(int index, Vector3 v) {
    if (index < 0) return;
    if (positionCount() <= index) {
        // Setting index 4 on a line A B gives A B B B v: the padding repeats B, so the added
        // segments have no length until their points are set.
        Vector3 pad = m_Positions.empty() ? v : m_Positions.back();
        m_Positions.resize(static_cast<size_t>(index) + 1, pad);
    }
    m_Positions[static_cast<size_t>(index)] = v;
    OnPopulateMesh();
}

void ULineRenderer::VX_SetPositions(std::span<const Vector3> points) {
    m_Positions.assign(points.begin(), points.end());
    OnPopulateMesh();
}

void ULineRenderer::VX_Clear() {
    m_Positions.clear();
    OnPopulateMesh();
}

void ULineRenderer::OnPopulateMesh() {
    float half = width * 0.5f;
    const std::shared_ptr<Pellor::Mesh>& m = mesh();
    // Cleared before the points are looked at, so a line of no points or just one ends up as an
    // empty mesh and the old strip disappears.
    m->Clear();
    s_ListTempVert.clear();
    s_ListTempUV.clear();
    s_ListTempIndex.clear();
    if (!m_Positions.empty()) {
        // Vertices are relative to the object, so its position is taken off world points; without
        // a transform nothing is subtracted.
        Vector3 origin = useWorldSpace && transform() ? transform()->position() : Vector3{};
        for (size_t i = 1; i < m_Positions.size(); ++i) {
            // Each segment adds four vertices of its own: the second one (i = 2) starts at 4 and
            // its two triangles use 4 to 7.
            auto base = static_cast<int32_t>(4 * (i - 1));
            Vector3 p0 = m_Positions[i - 1] - origin, p1 = m_Positions[i] - origin;
            // normalized() gives zero for equal points, and so a quad of no width.
            Vector3 d = (p1 - p0).normalized() * half;
            Vector3 l = MathX::VX_RotateForward(d, -90.0f), r = MathX::VX_RotateForward(d, 90.0f);
            s_ListTempVert.insert(s_ListTempVert.end(), {p0 + l, p1 + l, p1 + r, p0 + r});
            // The texture spans each segment anew, with u running from 1 at its start to 0 at its
            // end and v across the width.
            s_ListTempUV.insert(s_ListTempUV.end(), {Vector2{1, 0}, Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}});
            s_ListTempIndex.insert(s_ListTempIndex.end(), {base + 3, base + 0, base + 2, base + 2, base + 0, base + 1});
        }
        m->setVertices(s_ListTempVert);
        m->setUV(s_ListTempUV);
        m->setTriangles(s_ListTempIndex);
        m->RecalculateBounds();
    }
    if (Pellor::MeshFilter* f = meshFilter()) f->setSharedMesh(m);
}

void ULineRenderer::OnEnable() { OnPopulateMesh(); }
void ULineRenderer::OnRectTransformDimensionsChange() { OnPopulateMesh(); }

void ULineRenderer::Describe(Pellor::Class<ULineRenderer>& c) {
    c.Base<Pellor::Behaviour>()
        .Module("Varnix")
        .Hidden()
        .Authored("width", &ULineRenderer::width)
        .Authored("useWorldSpace", &ULineRenderer::useWorldSpace);
}
PELLOR_DEFINE_CLASS(ULineRenderer)

}  // namespace Varnix
