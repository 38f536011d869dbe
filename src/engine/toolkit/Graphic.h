// Graphic: the base of everything the UI toolkit draws. A graphic builds its quads in its
// rectangle's space when it is dirty (once a frame, in the meshes stage, also when made dirty
// during another's rebuild) and the renderer draws them in its canvas's sorting order, then
// hierarchy order. Its colour multiplies with its renderer's, its material defaults to the UI
// material, and it takes part in pointer hits unless raycastTarget is off.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/toolkit/RectTransform.h"

namespace Pellor {

class Camera;
class Canvas;
class RectMask;
class Texture;

struct UIVertex {
    Vector3 position;
    Color32 color;
    Vector2 uv0;
};

// Collects a graphic's vertices and triangles while it builds.
class VertexHelper {
public:
    void Clear() {
        m_Vertices.clear();
        m_Indices.clear();
    }
    int currentVertCount() const { return static_cast<int>(m_Vertices.size()); }
    void AddVert(Vector3 position, Color32 color, Vector2 uv) { m_Vertices.push_back({position, color, uv}); }
    void AddTriangle(int a, int b, int c);
    // A quad of four vertices: bottom left, top left, top right, bottom right.
    void AddQuad(const UIVertex v[4]);
    const std::vector<UIVertex>& vertices() const { return m_Vertices; }
    std::vector<UIVertex>& vertices() { return m_Vertices; }
    const std::vector<uint32_t>& indices() const { return m_Indices; }

private:
    std::vector<UIVertex> m_Vertices;
    std::vector<uint32_t> m_Indices;
};

class Graphic : public Renderer {
    PELLOR_CLASS(Graphic)
public:
    Graphic();
    Color color() const { return m_Color; }
    void setColor(Color c);
    bool raycastTarget() const { return m_RaycastTarget; }
    void setRaycastTarget(bool r) { m_RaycastTarget = r; }
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
    Canvas* canvas() const;
    // The texture sampled as "_MainTex"; none draws with white.
    virtual Texture* mainTexture() const { return nullptr; }
    // The renderer's own tint and alpha, multiplied with the graphic's colour.
    Color canvasRendererColor() const { return m_RendererColor; }
    void SetCanvasRendererColor(Color c);

    virtual void SetVerticesDirty();
    // Its preferred size may have changed: the layout around it is worked out again.
    void SetLayoutDirty();
    void SetAllDirty() {
        SetLayoutDirty();
        SetVerticesDirty();
    }
    bool verticesDirty() const { return m_Dirty; }
    // Builds the quads now (the update registry calls it).
    void Rebuild();
    const VertexHelper& mesh() const { return m_Mesh; }
    // Whether a screen point hits it (its rectangle, seen by that camera; null: screen space),
    // and no mask above it cuts the point off.
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // Renderer.
    int sortingOrder() const override;
    int64_t hierarchyOrder() const override { return m_HierarchyOrder; }
    int PieceCount() const override;
    bool Piece(int index, Material*& material, Texture*& texture) const override;
    void WriteGeometry(int index, Batch& out) const override;
    void setHierarchyOrder(int64_t o) { m_HierarchyOrder = o; }
    // The nearest enabled mask above it, worked out with the draw order.
    RectMask* mask() const;
    void setMask(RectMask* m);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }
    void OnTransformParentChanged() override;

    // The material graphics use unless given their own.
    static std::shared_ptr<Material> DefaultMaterial();

protected:
    // Fills the quads for the current rectangle; the default is the rectangle in the colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    Color m_Color{1, 1, 1, 1};
    bool m_RaycastTarget = true;

private:
    VertexHelper m_Mesh;
    Color m_RendererColor{1, 1, 1, 1};
    bool m_Dirty = true;
    int64_t m_HierarchyOrder = 0;
    Ref<RectMask> m_Mask;
};

// The registry of graphics to rebuild, drained in the meshes stage.
namespace CanvasUpdateRegistry {
void RegisterGraphicForRebuild(Graphic* g);
// Rebuilds every dirty graphic (and those made dirty meanwhile) and works out draw order.
void PerformUpdate();
size_t rebuiltLastFrame();
void Install();
}  // namespace CanvasUpdateRegistry

}  // namespace Pellor
