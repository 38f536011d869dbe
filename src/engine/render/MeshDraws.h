// MeshDraws: meshes drawn "for one frame", without a scene object of their own: a mesh, a
// placement and a material, given each time it is to be seen. A draw given inside a fixed
// step stays until the next fixed step begins, so that it is drawn once in every frame
// until then (frames without a fixed step draw it again, frames with two draw only the
// later one): it neither flickers nor doubles. A draw given outside a fixed step is drawn
// in that frame only. The draws are pieces of one renderer per layer, on objects the
// engine makes when first needed; they sort with the other renderers by their
// material's queue. Main thread.
#pragma once

#include <memory>

#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"

namespace Pellor {

class Material;
class Mesh;

class MeshDrawRenderer : public Renderer {
    PELLOR_CLASS(MeshDrawRenderer)
public:
    struct Entry {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        Matrix4x4 matrix;
        bool fixed = false;
    };
    Bounds bounds() const override;
    int PieceCount() const override { return static_cast<int>(m_Entries.size()); }
    bool Piece(int index, Material*& material, Texture*& texture) const override;
    void WriteGeometry(int index, Batch& out) const override;

    void Add(Entry e) { m_Entries.push_back(std::move(e)); }
    // Drops the entries of one kind (fixed-step ones, or frame ones).
    void Drop(bool fixed);
    int Count() const { return static_cast<int>(m_Entries.size()); }

private:
    std::vector<Entry> m_Entries;
};

namespace MeshDraws {
// The mesh (all its sub-meshes) at `matrix` with `material`, on `layer` (0 to 31).
// Null mesh or material, or a layer out of range, draws nothing.
void Draw(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material, int layer);
// Draws waiting to be drawn now.
int Count();
}  // namespace MeshDraws

}  // namespace Pellor
