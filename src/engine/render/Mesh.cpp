/*
 * Stores the vertex arrays and the index list of each sub-mesh, and keeps the two consistent from
 * both sides. SetTriangles refuses indices outside the current vertices, and setVertices empties
 * the sub-meshes that no longer fit, so positions have to be set before the triangles that use
 * them. Changes to positions or indices also raise m_Version.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/object/Log.h"

namespace Pellor {

// Starts with one empty sub-mesh; triangles() reads m_SubMeshes[0] without a check and relies on
// there being at least one.
Mesh::Mesh() : m_SubMeshes(1) {}

std::shared_ptr<Mesh> Mesh::Copy(const Mesh& source) {
    // The copy counts versions from 0 on its own; the source's count is not carried over.
    auto m = std::make_shared<Mesh>();
    m->setName(source.name());
    m->m_Vertices = source.m_Vertices;
    m->m_UV = source.m_UV;
    m->m_Colors = source.m_Colors;
    m->m_Normals = source.m_Normals;
    m->m_BoneWeights = source.m_BoneWeights;
    m->m_Bindposes = source.m_Bindposes;
    m->m_SubMeshes = source.m_SubMeshes;
    m->m_Bounds = source.m_Bounds;
    return m;
}

void Mesh::setVertices(std::vector<Vector3> v) {
    m_Vertices = std::move(v);
    ++m_Version;
    for (size_t s = 0; s < m_SubMeshes.size(); ++s) {
        for (int32_t i : m_SubMeshes[s]) {
            // Only the upper end needs a test, since SetTriangles has already refused negative
            // indices. Going from 8 vertices to 4, a single index 5 empties its whole sub-mesh.
            if (i >= vertexCount()) {
                Log::Error(fmt::format("Mesh \"{0}\": sub-mesh {1} refers past the {2} new vertices and is emptied",
                                       name(), s, m_Vertices.size()));
                m_SubMeshes[s].clear();
                // Clearing the list invalidates the loop's iterators, so the loop must end here.
                break;
            }
        }
    }
    RecalculateBounds();
}

void Mesh::setSubMeshCount(int n) {
    // Zero or less becomes 1. Growing adds empty sub-meshes; shrinking drops the last ones with
    // their indices.
    m_SubMeshes.resize(static_cast<size_t>(std::clamp(n, 1, 256)));
    ++m_Version;
}

std::vector<int32_t> Mesh::triangles() const { return m_SubMeshes[0]; }

void Mesh::setTriangles(std::vector<int32_t> t) {
    // Happens before the new list is checked: if it is refused, sub-mesh 0 keeps its old indices
    // but the others are gone.
    m_SubMeshes.resize(1);
    SetTriangles(std::move(t), 0);
}

// Every check comes before the assignment, so a refused list changes neither the sub-mesh nor the
// version. An empty list passes and empties the sub-mesh.
bool Mesh::SetTriangles(std::vector<int32_t> t, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        Log::Error(fmt::format("Mesh \"{0}\": there is no sub-mesh {1} (it has {2})", name(), subMesh, subMeshCount()));
        return false;
    }
    if (t.size() % 3 != 0) {
        Log::Error(fmt::format("Mesh \"{0}\": {1} indices do not make whole triangles", name(), t.size()));
        return false;
    }
    for (int32_t i : t) {
        if (i < 0 || i >= vertexCount()) {
            Log::Error(fmt::format("Mesh \"{0}\": index {1} is outside its {2} vertices", name(), i, vertexCount()));
            return false;
        }
    }
    m_SubMeshes[static_cast<size_t>(subMesh)] = std::move(t);
    ++m_Version;
    return true;
}

const std::vector<int32_t>& Mesh::GetTriangles(int subMesh) const {
    // Gives an unknown sub-mesh something to return by reference that outlives the call.
    static const std::vector<int32_t> none;
    if (subMesh < 0 || subMesh >= subMeshCount()) return none;
    return m_SubMeshes[static_cast<size_t>(subMesh)];
}

void Mesh::RecalculateBounds() {
    if (m_Vertices.empty()) {
        m_Bounds = {};
        return;
    }
    // Starts from a real vertex so the origin is not drawn into the box: x values of 5 and 7 give
    // 5 to 7, not 0 to 7.
    Vector3 lo = m_Vertices[0], hi = m_Vertices[0];
    for (const Vector3& v : m_Vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    m_Bounds.SetMinMax(lo, hi);
}

void Mesh::Clear() {
    m_Vertices.clear();
    m_UV.clear();
    m_Colors.clear();
    m_Normals.clear();
    m_BoneWeights.clear();
    m_Bindposes.clear();
    // Empties each sub-mesh but keeps their number.
    for (auto& s : m_SubMeshes) s.clear();
    m_Bounds = {};
    ++m_Version;
}

void Mesh::Describe(Class<Mesh>& c) {
    c.Property<&Mesh::vertexCount>("vertexCount")
        .Property<&Mesh::vertices, &Mesh::setVertices>("vertices")
        .Property<&Mesh::uv, &Mesh::setUV>("uv")
        .Property<&Mesh::colors, &Mesh::setColors>("colors")
        .Property<&Mesh::normals, &Mesh::setNormals>("normals")
        .Property<&Mesh::triangles, &Mesh::setTriangles>("triangles")
        .Property<&Mesh::subMeshCount, &Mesh::setSubMeshCount>("subMeshCount")
        .Property<&Mesh::bounds>("bounds")
        .Method<&Mesh::SetTriangles>("SetTriangles")
        .Method<&Mesh::GetTriangles>("GetTriangles")
        .Method<&Mesh::RecalculateBounds>("RecalculateBounds")
        .Method<&Mesh::Clear>("Clear");
}
PELLOR_DEFINE_CLASS(Mesh)

}  // namespace Pellor
