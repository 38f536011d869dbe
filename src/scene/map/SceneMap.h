// SceneMap: a pooled entity that lays a grid of gridWidth x gridHeight cells over the
// ground between two marker objects, places scene elements on cells from an authored
// layout, keeps the cells' states for path finding, converts between world positions and
// cells, and stretches itself in depth for a sloped camera. Cells run from the start mark
// toward +x and +z; cell (x, y) counts along world x and world z. The entity system owns the
// map; the map holds its placed elements until it is cleared or released. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/frame/Lifecycle.h"
#include "engine/math/Vector.h"
#include "resources/EntityObject.h"
#include "scene/path/ASGrid.h"

namespace Pellor {
class SceneObject;
class Texture2D;
class Transform;
}  // namespace Pellor

namespace Varnix {

class SceneElement;

class SceneMap : public EntityObject, public IOnAwake, public IOnReset {
    PELLOR_CLASS(SceneMap)
public:
    SceneMap() = default;

    float size = 15;                                                 // for scripts; unused here
    std::vector<std::shared_ptr<Pellor::Texture2D>> mapTextureList;  // for scripts; unused here
    int32_t gridWidth = 5;
    int32_t gridHeight = 10;
    Pellor::Ref<Pellor::SceneObject> gridStartMark, gridEndMark;
    Pellor::Ref<Pellor::SceneObject> limitStartMark, limitEndMark;
    bool isWide = false;  // for scripts; unused here

    Pellor::Vector3 gridStartPoint() const { return MarkPoint(gridStartMark); }
    Pellor::Vector3 gridEndPoint() const { return MarkPoint(gridEndMark); }
    Pellor::Vector3 limitStartPoint() const { return MarkPoint(limitStartMark); }
    Pellor::Vector3 limitEndPoint() const { return MarkPoint(limitEndMark); }
    Pellor::Vector3 gridCenterPoint() const { return (gridStartPoint() + gridEndPoint()) * 0.5f; }
    Pellor::Vector3 limitCenterPoint() const { return (limitStartPoint() + limitEndPoint()) * 0.5f; }
    float mapHeight() const;
    float slope() const { return m_Slope; }
    float elementPivotScale() const { return m_ElementPivotScale; }
    ASGrid& asGrid() { return m_ASGrid; }
    Pellor::Transform* rootElements();
    const std::vector<Pellor::Ref<SceneElement>>& elements() const { return m_ListElements; }
    int elementCount() const { return static_cast<int>(m_ListElements.size()); }
    // The size of one cell along x and z; 0 for a grid of no cells or marks that coincide.
    float cellWidth() const;
    float cellDepth() const;

    Pellor::Vector3 VX_GetGridPosition(int32_t x, int32_t y) const;
    Pellor::Vector2 VX_GetGridPoint(Pellor::Vector3 worldPos) const;
    int32_t VX_GetGridState(int32_t x, int32_t y) const { return m_ASGrid.VX_GetState(x, y); }
    Pellor::Vector3 VX_GetResonableGridPosition(int32_t x, int32_t y) const;
    Pellor::Vector2 VX_GetGridPointInLocal(int32_t x, int32_t y, int32_t state, int32_t range, int32_t randIndex) const;
    Pellor::Vector3 VX_GetGridPositionInLocal(Pellor::Vector3 worldPos, int32_t state, int32_t range,
                                              int32_t randIndex) const;
    Pellor::Vector4 VX_GetLimitRect() const;
    void VX_AddSceneElement(SceneElement* obj, int32_t x, int32_t y);
    void VX_SetASGridBlockStateArea(SceneElement* element, int32_t x, int32_t y);
    void VX_LoadSceneElementLayout(const std::string& dataName);
    void VX_ClearSceneElement();
    SceneElement* VX_GetSceneElement(int32_t x, int32_t y) const;
    void VX_SetChildActive(const std::string& childName, bool value);
    Pellor::Vector3 VX_GetChildPosition(const std::string& childName) const;
    static float VX_GetScaleBaseSlope(float value);
    void VX_SetSlope(float value);

    void VX_OnAwake() override;
    void VX_OnReset() override;

private:
    static Pellor::Vector3 MarkPoint(const Pellor::Ref<Pellor::SceneObject>& mark);

    float m_ElementPivotScale = 1;
    std::vector<Pellor::Ref<SceneElement>> m_ListElements;
    Pellor::Ref<Pellor::Transform> m_RootElements;
    ASGrid m_ASGrid;
    float m_Slope = 0;
};

}  // namespace Varnix
