/*
 * Converts between world positions and the cells of a grid laid between two points, searches that
 * grid for cells in a wanted state, and fills the map with pooled elements from a layout asset.
 * Cell sizes are worked out from the points on each call, while the blocked state is kept in
 * m_ASGrid, which VX_OnAwake sizes before footprints can be marked. Loading clears the old
 * elements, then creates, places and marks one element after another. The slope should be set
 * before elements are added, because blocks take it over when they are placed.
 */
#include "scene/map/SceneMap.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/collections/Caches.h"
#include "core/log/Debugger.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "resources/AssetSceneLayout.h"
#include "resources/CEntitySystem.h"
#include "resources/RefObjectManager.h"
#include "scene/DefineLayer.h"
#include "scene/map/SceneElement.h"

namespace Varnix {

namespace {
constexpr float DEG2RAD = 0.017453292519943295f;
constexpr int LAYER_IGORE_RAYCAST = DefineLayer::IgoreRaycast;
constexpr int LAYER_HIT_RAYCAST = DefineLayer::HitRaycast;

// The cell along one axis: 0 for a grid of no extent or no cells, else the cell the
// position falls in, held to the grid.
int32_t CellOf(float pos, float start, float end, int32_t cells) {
    float extent = std::fabs(start - end);
    // Written as a negated test so that a NaN extent is caught along with zero, before the
    // division.
    if (cells <= 0 || !(extent > 0)) return 0;
    // With start 0, end 10 and 5 cells, position 3 gives 1.5 and so cell 1, while 12 gives 6 and
    // is held to cell 4.
    float v = (pos - start) * static_cast<float>(cells) / extent;
    // The clamp would let NaN through, and converting NaN to an integer is undefined. Clamping
    // before the conversion guards against values too large for the integer in the same way.
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, 0.0f, static_cast<float>(cells - 1)));
}

// a - b held to 0..limit, in 64 bits so that far-off coordinates neither wrap nor cost.
int32_t Bounded(int64_t v, int32_t limit) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, limit)); }
}  // namespace

Pellor::Vector3 SceneMap::MarkPoint(const Pellor::Ref<Pellor::SceneObject>& mark) {
    Pellor::SceneObject* o = mark.Get();
    // A missing mark yields the default vector, so two missing marks coincide and span no extent.
    return o ? o->transform()->position() : Pellor::Vector3{};
}

float SceneMap::mapHeight() const { return transform()->position().y; }

// Falls back to the map's own transform when there is no child called "element". The answer is
// kept in a checked handle, so the search runs again once that object is gone.
Pellor::Transform* SceneMap::rootElements() {
    if (Pellor::Transform* t = m_RootElements.Get()) return t;
    Pellor::Transform* t = transform()->Find("element");
    if (!t) t = transform();
    m_RootElements = t;
    return t;
}

float SceneMap::cellWidth() const {
    // Points at x -8 and 8 with 16 columns give a width of 1. A grid without columns gives 0,
    // which avoids the division.
    return gridWidth > 0 ? std::fabs(gridStartPoint().x - gridEndPoint().x) / static_cast<float>(gridWidth) : 0;
}

float SceneMap::cellDepth() const {
    return gridHeight > 0 ? std::fabs(gridStartPoint().z - gridEndPoint().z) / static_cast<float>(gridHeight) : 0;
}

// Gives the middle of the cell at the height of the start point: with cells 2 wide, column 3 lies
// 2 * 3 + 1 = 7 from the start. The cell is not checked against the grid, so one outside it gives
// a point outside it.
Pellor::Vector3 SceneMap::VX_GetGridPosition(int32_t x, int32_t y) const {
    float cw = cellWidth(), ch = cellDepth();
    return gridStartPoint() +
           Pellor::Vector3{cw * static_cast<float>(x) + cw * 0.5f, 0, ch * static_cast<float>(y) + ch * 0.5f};
}

// The inverse of VX_GetGridPosition for cells on the grid. Height is ignored, and a position off
// the grid gives the nearest edge cell, as whole numbers held in floats.
Pellor::Vector2 SceneMap::VX_GetGridPoint(Pellor::Vector3 worldPos) const {
    Pellor::Vector3 s = gridStartPoint(), e = gridEndPoint();
    return {static_cast<float>(CellOf(worldPos.x, s.x, e.x, gridWidth)),
            static_cast<float>(CellOf(worldPos.z, s.z, e.z, gridHeight))};
}

Pellor::Vector3 SceneMap::VX_GetResonableGridPosition(int32_t x, int32_t y) const {
    if (VX_GetGridState(x, y) == 0) return VX_GetGridPosition(x, y);
    // Takes the first free neighbour in scan order, not the nearest: around (5, 5) it tries (4,
    // 4), (4, 5), (4, 6), then (5, 4) and so on. At an edge the neighbours are held to the grid,
    // and the sums are made in 64 bits so that extreme coordinates do not overflow.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            int32_t a = Bounded(int64_t{x} + dx, std::max(0, gridWidth - 1));
            int32_t b = Bounded(int64_t{y} + dy, std::max(0, gridHeight - 1));
            if (VX_GetGridState(a, b) == 0) return VX_GetGridPosition(a, b);
        }
    // With no free cell around, the requested cell's own position is still returned, so a caller
    // cannot tell this from success except by the log.
    Debugger::VX_Error(fmt::format("Can not get resonable grid positon with X:{0} Y:{1}", x, y));
    return VX_GetGridPosition(x, y);
}

Pellor::Vector2 SceneMap::VX_GetGridPointInLocal(int32_t x, int32_t y, int32_t state, int32_t range,
                                                 int32_t randIndex) const {
    // Without cells the limit gridWidth - 1 used below would be -1, so the requested cell is
    // returned as it came.
    if (gridWidth <= 0 || gridHeight <= 0) return {static_cast<float>(x), static_cast<float>(y)};
    // The box is held to the grid on both sides, so a far-off cell or a huge range scans at
    // most the grid itself.
    int32_t x0 = Bounded(int64_t{x} - range, gridWidth), x1 = Bounded(int64_t{x} + range, gridWidth);
    int32_t y0 = Bounded(int64_t{y} - range, gridHeight), y1 = Bounded(int64_t{y} + range, gridHeight);
    int32_t w = std::abs(x0 - x1), h = std::abs(y0 - y1);
    std::vector<Pellor::Vector2>& found = *ListCache<Pellor::Vector2>::Acquire();
    // Columns are the outer loop, so matches are listed by x and then by y; randIndex counts in
    // that order.
    for (int32_t i = 0; i <= w; ++i)
        for (int32_t j = 0; j <= h; ++j) {
            // The box bounds may equal the grid size, one past the last cell, so they are held
            // here: with width 10, cell 8 and range 3 the box is 5 to 10, and 10 is read as 9.
            int32_t cx = std::min(x0 + i, gridWidth - 1), cy = std::min(y0 + j, gridHeight - 1);
            if (VX_GetGridState(cx, cy) == state) found.push_back({static_cast<float>(cx), static_cast<float>(cy)});
        }
    // Stays the answer when nothing matches, so the caller should not assume that the returned
    // cell has the wanted state.
    Pellor::Vector2 result{static_cast<float>(x), static_cast<float>(y)};
    if (!found.empty()) {
        int64_t r = randIndex, count = static_cast<int64_t>(found.size());
        int64_t index = 0;
        // randIndex counts from 1, and 0 or a negative value also means the first match. Past the
        // end it wraps: with 4 matches, 3 picks index 2, 4 picks index 3, 6 becomes 2 and picks
        // index 1, and 8 becomes 0 and picks index 0.
        if (r != 0) {
            if (count < r) r = r % count;
            index = std::max<int64_t>(0, r - 1);
        }
        result = found[static_cast<size_t>(index)];
    }
    // The list belongs to the cache again from here; the result was copied out of it beforehand.
    ListCache<Pellor::Vector2>::Release(&found);
    return result;
}

Pellor::Vector3 SceneMap::VX_GetGridPositionInLocal(Pellor::Vector3 worldPos, int32_t state, int32_t range,
                                                    int32_t randIndex) const {
    Pellor::Vector2 p = VX_GetGridPoint(worldPos);
    Pellor::Vector2 q =
        VX_GetGridPointInLocal(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), state, range, randIndex);
    return VX_GetGridPosition(static_cast<int32_t>(q.x), static_cast<int32_t>(q.y));
}

Pellor::Vector4 SceneMap::VX_GetLimitRect() const {
    Pellor::Vector3 s = limitStartPoint(), e = limitEndPoint();
    // Start x and z, then the two extents: points (-5, -3) and (5, 7) give (-5, -3, 10, 10).
    return {s.x, s.z, std::fabs(s.x - e.x), std::fabs(s.z - e.z)};
}

// Places and lists the element but leaves the grid state alone; the caller marks the footprint
// with VX_SetASGridBlockStateArea, as the layout loading does.
void SceneMap::VX_AddSceneElement(SceneElement* obj, int32_t x, int32_t y) {
    if (!obj || obj->IsDestroying()) {
        Debugger::VX_Error("Object is null , add to scene failed!");
        return;
    }
    float cw = cellWidth();
    Pellor::Transform* t = obj->transform();
    t->setPosition(VX_GetGridPosition(x, y));
    t->SetParent(rootElements(), true);
    // Set after the parenting, as a local scale under the new parent. The cell width serves all
    // three axes, so an element authored one unit wide covers one column.
    t->setLocalScale({cw, cw, cw});
    Pellor::SceneObject* o = obj->sceneObject();
    // The tag decides layer, collider and drawing order; an element with none of the three tags
    // keeps its own.
    if (o->CompareTag("Block")) {
        o->setLayer(LAYER_HIT_RAYCAST);
        if (Pellor::BoxVolume* box = obj->collider()) {
            box->setEnabled(true);
            box->setIsTrigger(false);
        }
        if (Pellor::Transform* pivot = obj->pivotTransform()) {
            // Takes the slope and pivot scale as VX_SetSlope last left them. A later change of
            // slope does not reach pivots already set.
            pivot->setLocalEulerAngles({-m_Slope, 0, 0});
            pivot->setLocalScale({1, 1, m_ElementPivotScale});
            if (Pellor::SpriteRenderer* s = obj->sprite()) s->setSortingOrder(x - 100);
        }
    } else if (o->CompareTag("Unwalk")) {
        o->setLayer(LAYER_IGORE_RAYCAST);
        // Ground pieces get far lower orders than blocks: in column 5 a block has -95 and a ground
        // piece -995. Within each kind the order rises with x.
        if (Pellor::SpriteRenderer* s = obj->sprite()) s->setSortingOrder(x - 1000);
    } else if (o->CompareTag("Walkable")) {
        o->setLayer(LAYER_IGORE_RAYCAST);
        if (Pellor::SpriteRenderer* s = obj->sprite()) {
            s->setSortingOrder(x - 1000);
            if (Pellor::BoxVolume* box = obj->collider()) box->setIsTrigger(true);
        }
    }
    m_ListElements.emplace_back(obj);
}

void SceneMap::VX_SetASGridBlockStateArea(SceneElement* element, int32_t x, int32_t y) {
    if (!element) return;
    // State 0 is free and 1 blocked. A walkable element writes 0, so one marked after a blocking
    // element reopens the cells they share.
    uint8_t s = element->sceneObject()->CompareTag("Walkable") ? 0 : 1;
    // Only the footprint's cells that lie on the grid: a footprint past the side edge must
    // not wrap round onto the next row, and a huge one costs no more than the grid.
    int32_t i0 = Bounded(x, m_ASGrid.width()), i1 = Bounded(int64_t{x} + element->occupyWidth, m_ASGrid.width());
    int32_t j0 = Bounded(y, m_ASGrid.height()), j1 = Bounded(int64_t{y} + element->occupyHeight, m_ASGrid.height());
    // On a grid 10 wide, an element 4 wide at x 8 marks columns 8 and 9, and one 3 wide at x -1
    // marks 0 and 1.
    for (int32_t i = i0; i < i1; ++i)
        for (int32_t j = j0; j < j1; ++j) m_ASGrid.VX_SetState(i, j, s);
}

void SceneMap::VX_LoadSceneElementLayout(const std::string& dataName) {
    VX_ClearSceneElement();
    auto layout = std::dynamic_pointer_cast<Assets::AssetSceneLayout>(
        RefObjectManager::VX_GetInstance()->VX_LoadRefObject(dataName, false));
    // Reached with null when the asset is missing or of another type; the map has been cleared by
    // then and stays empty.
    if (!layout) return;
    // The layout's cells are copied first: a script run by an element may change the asset.
    std::vector<Assets::SecenLayoutData> cells = layout->Data();
    for (const Assets::SecenLayoutData& cell : cells) {
        if (cell.block.empty()) continue;
        IEntityHnadle* made = CEntitySystem::VX_GetInstance()->VX_Create(cell.block);
        if (!made) continue;
        auto* element = dynamic_cast<SceneElement*>(made);
        if (!element) {
            // Not an element: handed straight back rather than left active with no owner.
            made->setIsReleased(true);
            continue;
        }
        VX_AddSceneElement(element, cell.x, cell.y);
        // Cells are marked in layout order, so where footprints overlap the later entry decides
        // the state.
        VX_SetASGridBlockStateArea(element, cell.x, cell.y);
    }
}

void SceneMap::VX_ClearSceneElement() {
    std::vector<Pellor::Ref<SceneElement>> list;
    // The list is swapped out first, so a release that calls back into the map finds it empty and
    // cannot disturb this loop. Elements already destroyed resolve to null and are skipped.
    list.swap(m_ListElements);
    for (const Pellor::Ref<SceneElement>& e : list)
        if (SceneElement* element = e.Get()) element->Release();
    m_ASGrid.VX_FlushState(0);
}

// Compares the element's own x and y, which VX_AddSceneElement does not write, so they must be set
// elsewhere. Only that one cell matches, not the footprint: an element 3 wide with x 2 is not
// found at 3.
SceneElement* SceneMap::VX_GetSceneElement(int32_t x, int32_t y) const {
    for (const Pellor::Ref<SceneElement>& e : m_ListElements)
        if (SceneElement* element = e.Get(); element && element->x == x && element->y == y) return element;
    return nullptr;
}

void SceneMap::VX_SetChildActive(const std::string& childName, bool value) {
    if (Pellor::Transform* t = transform()->Find(childName)) t->sceneObject()->SetActive(value);
}

Pellor::Vector3 SceneMap::VX_GetChildPosition(const std::string& childName) const {
    Pellor::Transform* t = transform()->Find(childName);
    // A missing child gives the default vector, which a caller cannot tell from a child standing
    // at that point.
    return t ? t->position() : Pellor::Vector3{};
}

// The stretch that makes up for foreshortening at a tilt in degrees: 0 gives 1 and 60 gives 2.
// Where the cosine is not positive, as at 120, it gives 1 rather than a negative or infinite
// scale.
float SceneMap::VX_GetScaleBaseSlope(float value) {
    float c = std::cos(value * DEG2RAD);
    return c > 0 ? 1 / c : 1;
}

void SceneMap::VX_SetSlope(float value) {
    m_Slope = value;
    float s = VX_GetScaleBaseSlope(value);
    transform()->setLocalScale({1, 1, s});
    // At a slope of 60 the map's z scale is 2 and this becomes 0.5 * sqrt(2), about 0.71. Blocks
    // placed from now on use it as their pivot's z scale.
    m_ElementPivotScale = std::cos(value * DEG2RAD) * std::sqrt(s);
}

// The state grid takes its size here, so a later change to gridWidth or gridHeight does not resize
// it by itself.
void SceneMap::VX_OnAwake() { m_ASGrid.VX_Reset(gridWidth, gridHeight); }
void SceneMap::VX_OnReset() { VX_ClearSceneElement(); }

void SceneMap::Describe(Pellor::Class<SceneMap>& c) {
    using S = SceneMap;
    // Slope is registered with a getter alone; scripts change it through SetSlope, which also
    // recomputes the scales that depend on it.
    c.Base<EntityObject>()
        .Implements<IOnAwake, IOnReset>()
        .Module("Varnix")
        .Field("size", &S::size)
        .Field("mapTextureList", &S::mapTextureList)
        .Field("gridWidth", &S::gridWidth)
        .Field("gridHeight", &S::gridHeight)
        .Field("gridStartMark", &S::gridStartMark)
        .Field("gridEndMark", &S::gridEndMark)
        .Field("limitStartMark", &S::limitStartMark)
        .Field("limitEndMark", &S::limitEndMark)
        .Field("isWide", &S::isWide)
        .Property<&S::gridStartPoint>("gridStartPoint")
        .Property<&S::gridEndPoint>("gridEndPoint")
        .Property<&S::limitStartPoint>("limitStartPoint")
        .Property<&S::limitEndPoint>("limitEndPoint")
        .Property<&S::gridCenterPoint>("gridCenterPoint")
        .Property<&S::limitCenterPoint>("limitCenterPoint")
        .Property<&S::mapHeight>("mapHeight")
        .Property<&S::slope>("slope")
        .Property<&S::rootElements>("rootElements")
        .Property<&S::elementCount>("elementCount")
        .Method<&S::VX_GetGridPosition>("GetGridPosition")
        .Method<&S::VX_GetGridPoint>("GetGridPoint")
        .Method<&S::VX_GetGridState>("GetGridState")
        .Method<&S::VX_GetResonableGridPosition>("GetResonableGridPosition")
        .Method<&S::VX_GetGridPointInLocal>("GetGridPointInLocal")
        .Method<&S::VX_GetGridPositionInLocal>("GetGridPositionInLocal")
        .Method<&S::VX_GetLimitRect>("GetLimitRect")
        .Method<&S::VX_AddSceneElement>("AddSceneElement")
        .Method<&S::VX_SetASGridBlockStateArea>("SetASGridBlockStateArea")
        .Method<&S::VX_LoadSceneElementLayout>("LoadSceneElementLayout")
        .Method<&S::VX_ClearSceneElement>("ClearSceneElement")
        .Method<&S::VX_GetSceneElement>("GetSceneElement")
        .Method<&S::VX_SetChildActive>("SetChildActive")
        .Method<&S::VX_GetChildPosition>("GetChildPosition")
        .Method<&S::VX_GetScaleBaseSlope>("GetScaleBaseSlope")
        .Method<&S::VX_SetSlope>("SetSlope")
        .Method<&S::VX_OnAwake>("OnAwake")
        .Method<&S::VX_OnReset>("OnReset");
}
PELLOR_DEFINE_CLASS(SceneMap)

}  // namespace Varnix
