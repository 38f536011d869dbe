// ULineRenderer: a polyline drawn as a flat strip of quads of a given width, one quad per
// segment, each quad on its own (neighbours are not joined at the corners). The sideways
// axis comes from turning each segment about the vertical, so a strip lies flat on the
// ground. The mesh goes to the MeshFilter of its own object, whose MeshRenderer (set up in
// the template) carries the line's material. The chain lines of the ray projectile and of
// the chain-line effect use it; their owners set the points and it rebuilds at once. A
// component, not seen by scripts: the scene owns it. The scratch lists are shared by
// every instance, so it is main-thread only.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Component.h"

namespace Pellor {
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace Pellor

namespace Varnix {

class ULineRenderer : public Pellor::Behaviour {
    PELLOR_CLASS(ULineRenderer)
public:
    ULineRenderer() = default;

    float width = 1;
    // The points are world positions: the object's world position is taken off them (its
    // rotation and scale are not undone). False: they are in the object's own space.
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(m_Positions.size()); }
    // Growing appends zero points; shrinking to n keeps the first n - 1 points and the
    // last; 0 empties the line; a negative count is ignored. Does not rebuild.
    void setPositionCount(int n);
    const std::vector<Pellor::Vector3>& positions() const { return m_Positions; }

    Pellor::MeshFilter* meshFilter();
    Pellor::MeshRenderer* meshRenderer();
    const std::shared_ptr<Pellor::Mesh>& mesh();

    // Sets one point and rebuilds. A line too short for the index is first extended with
    // copies of its last point (of `v` itself when it is empty); a negative index is ignored.
    void VX_SetPosition(int index, Pellor::Vector3 v);
    // Replaces every point (none for an empty span) and rebuilds.
    void VX_SetPositions(std::span<const Pellor::Vector3> points);
    void VX_Clear();
    // Builds the mesh from the points.
    void OnPopulateMesh();
    void VX_SetDirty() { OnPopulateMesh(); }

    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;

private:
    std::vector<Pellor::Vector3> m_Positions;
    static inline std::vector<Pellor::Vector3> s_ListTempVert;
    static inline std::vector<Pellor::Vector2> s_ListTempUV;
    static inline std::vector<int32_t> s_ListTempIndex;
    Pellor::Ref<Pellor::MeshFilter> m_MeshFilter;
    Pellor::Ref<Pellor::MeshRenderer> m_MeshRenderer;
    std::shared_ptr<Pellor::Mesh> m_Mesh;
};

}  // namespace Varnix
