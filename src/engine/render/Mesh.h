// Mesh: geometry built at run time: positions, texture coordinates, colours and one or
// more sub-meshes of triangles with 32-bit indices; clockwise faces are front. Indices are
// checked when they are set, so drawing never reads past the vertices. Assets: held by
// shared pointers. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector.h"
#include "engine/object/Class.h"

namespace Pellor {

class Mesh : public Object {
    PELLOR_CLASS(Mesh)
public:
    Mesh();
    static std::shared_ptr<Mesh> Copy(const Mesh& source);

    int vertexCount() const { return static_cast<int>(m_Vertices.size()); }
    const std::vector<Vector3>& vertices() const { return m_Vertices; }
    // New positions. Sub-meshes whose indices no longer fit are emptied (with an error).
    void setVertices(std::vector<Vector3> v);
    // Texture coordinates and colours go with the vertices: used when there is one per
    // vertex, ignored (zero, white) otherwise.
    const std::vector<Vector2>& uv() const { return m_UV; }
    void setUV(std::vector<Vector2> uv) { m_UV = std::move(uv); }
    const std::vector<Color>& colors() const { return m_Colors; }
    void setColors(std::vector<Color> c) { m_Colors = std::move(c); }

    int subMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
    void setSubMeshCount(int n);  // 1..256
    // Sub-mesh 0; setting it makes the mesh one sub-mesh.
    std::vector<int32_t> triangles() const;
    void setTriangles(std::vector<int32_t> t);
    // Refused, with an error, when the count is not a multiple of 3, an index is outside
    // the vertices or the sub-mesh does not exist.
    bool SetTriangles(std::vector<int32_t> t, int subMesh);
    const std::vector<int32_t>& GetTriangles(int subMesh) const;

    Bounds bounds() const { return m_Bounds; }
    void RecalculateBounds();
    void Clear();

    // Changes on every edit, so that users of the geometry know to look again.
    uint32_t version() const { return m_Version; }

private:
    std::vector<Vector3> m_Vertices;
    std::vector<Vector2> m_UV;
    std::vector<Color> m_Colors;
    std::vector<std::vector<int32_t>> m_SubMeshes;
    Bounds m_Bounds;
    uint32_t m_Version = 0;
};

}  // namespace Pellor
