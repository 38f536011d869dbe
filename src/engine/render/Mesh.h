// Mesh: geometry built at run time: positions, normals, texture coordinates, colours and
// one or more sub-meshes of triangles with 32-bit indices; clockwise faces are front. A
// skinned mesh also has four bone weights per vertex and one bind pose per bone. Indices are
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

// Up to four bones move a vertex; weights of a vertex add up to 1 (or all 0: unskinned).
struct BoneWeight {
    int32_t boneIndex[4] = {0, 0, 0, 0};
    float weight[4] = {0, 0, 0, 0};
};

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
    // Normals light the mesh under the lit shader; without one per vertex it is unlit.
    const std::vector<Vector3>& normals() const { return m_Normals; }
    void setNormals(std::vector<Vector3> n) {
        m_Normals = std::move(n);
        ++m_Version;
    }
    // Skinning: used when there is one weight per vertex. Bone indices outside the
    // renderer's bones are ignored when drawing.
    const std::vector<BoneWeight>& boneWeights() const { return m_BoneWeights; }
    void setBoneWeights(std::vector<BoneWeight> w) {
        m_BoneWeights = std::move(w);
        ++m_Version;
    }
    // Per bone: from the mesh's space into the bone's space at bind time.
    const std::vector<Matrix4x4>& bindposes() const { return m_Bindposes; }
    void setBindposes(std::vector<Matrix4x4> b) {
        m_Bindposes = std::move(b);
        ++m_Version;
    }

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
    std::vector<Vector3> m_Normals;
    std::vector<BoneWeight> m_BoneWeights;
    std::vector<Matrix4x4> m_Bindposes;
    std::vector<std::vector<int32_t>> m_SubMeshes;
    Bounds m_Bounds;
    uint32_t m_Version = 0;
};

}  // namespace Pellor
