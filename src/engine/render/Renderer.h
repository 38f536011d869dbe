// Renderers: components that give the draw stage geometry with a material. Renderer is
// the base: shared materials (one per sub-mesh), per-renderer instances made on first
// ask, a sorting order that may be negative. MeshRenderer draws its MeshFilter's mesh;
// SpriteRenderer draws a sprite, tinted and flipped. The scene owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "engine/object/Component.h"

namespace Pellor {

class Camera;
class Material;
class Mesh;
class Sprite;
class Texture;

// What a renderer writes for the draw stage: world-space vertices and 32-bit indices,
// appended to the batch of its neighbours.
struct BatchVertex {
    Vector3 position;
    Vector2 uv;
    Color32 color;
};
struct Batch {
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

class Renderer : public Behaviour {
    PELLOR_CLASS(Renderer)
public:
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_Materials; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    // This renderer's own copy of its first material, made on first ask (named with
    // " (Instance)"); later changes to the shared one no longer reach it.
    std::shared_ptr<Material> material();
    void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }
    std::vector<std::shared_ptr<Material>> materials();

    virtual int sortingOrder() const { return m_SortingOrder; }
    void setSortingOrder(int o) { m_SortingOrder = o; }
    // World bounds of what it draws.
    virtual Bounds bounds() const { return {}; }
    // UI graphics draw in hierarchy order within their sorting order, not back to front:
    // their place in that order, or -1 for a renderer sorted by depth.
    virtual int64_t hierarchyOrder() const { return -1; }

    // ---- for the draw stage ----
    // Whether the camera draws it: by default when its object's layer is in the camera's
    // culling mask.
    virtual bool VisibleTo(const Camera& camera) const;
    // Pieces drawn (one per sub-mesh); each with its material and the texture it samples
    // as "_MainTex". False: nothing to draw for that piece.
    virtual int PieceCount() const { return 0; }
    virtual bool Piece(int index, Material*& material, Texture*& texture) const = 0;
    virtual void WriteGeometry(int index, Batch& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    std::vector<std::shared_ptr<Material>> m_Materials;
    std::vector<const Material*> m_Instances;  // slots holding this renderer's own copies
    int m_SortingOrder = 0;
};

class MeshFilter : public Component {
    PELLOR_CLASS(MeshFilter)
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return m_Mesh; }
    void setSharedMesh(std::shared_ptr<Mesh> m);
    // This filter's own copy of the mesh, made on first ask (a new empty one without any).
    std::shared_ptr<Mesh> mesh();
    void setMesh(std::shared_ptr<Mesh> m) { setSharedMesh(std::move(m)); }

private:
    std::shared_ptr<Mesh> m_Mesh;
    bool m_Own = false;
};

class MeshRenderer : public Renderer {
    PELLOR_CLASS(MeshRenderer)
public:
    Bounds bounds() const override;
    int PieceCount() const override;
    bool Piece(int index, Material*& material, Texture*& texture) const override;
    void WriteGeometry(int index, Batch& out) const override;

private:
    Mesh* CurrentMesh() const;
};

class SpriteRenderer : public Renderer {
    PELLOR_CLASS(SpriteRenderer)
public:
    SpriteRenderer();
    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    void setSprite(std::shared_ptr<Sprite> s) { m_Sprite = std::move(s); }
    Color color() const { return m_Color; }
    void setColor(Color c) { m_Color = c; }
    bool flipX() const { return m_FlipX; }
    void setFlipX(bool f) { m_FlipX = f; }
    bool flipY() const { return m_FlipY; }
    void setFlipY(bool f) { m_FlipY = f; }

    Bounds bounds() const override;
    int PieceCount() const override { return m_Sprite ? 1 : 0; }
    bool Piece(int index, Material*& material, Texture*& texture) const override;
    void WriteGeometry(int index, Batch& out) const override;

    // The material sprite renderers start with, shared by all of them.
    static std::shared_ptr<Material> DefaultMaterial();

private:
    std::shared_ptr<Sprite> m_Sprite;
    Color m_Color = Color::white();
    bool m_FlipX = false, m_FlipY = false;
};

}  // namespace Pellor
