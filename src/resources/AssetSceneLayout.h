// AssetSceneLayout: the authored layout of a scene map, a list of cells each naming the
// scene element placed there. The scene map loads it by name through the object reference
// cache and makes one element per cell; the asset stays as long as its users hold it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"

namespace Varnix::Assets {

// One cell of a layout (the name is spelled as the game's data spells it).
struct SecenLayoutData {
    PELLOR_RECORD(SecenLayoutData)
    int32_t x = 0;       // column
    int32_t y = 0;       // row
    float rotation = 0;  // authored; the framework does not read it
    std::string block;   // asset name of the element placed there; empty: none
    std::string param;   // authored; the framework does not read it
};

class AssetSceneLayout : public Pellor::Asset {
    PELLOR_CLASS(AssetSceneLayout)
public:
    using CellMap = std::unordered_map<int32_t, std::unordered_map<int32_t, int32_t>>;

    int32_t mapRow = 10;
    int32_t mapCol = 10;

    const std::vector<SecenLayoutData>& Data() const { return m_cellDataList; }
    // New cells: the position map is worked out again on the next lookup.
    void setData(std::vector<SecenLayoutData> cells);

    // The cell at that list position; an empty cell when there is none.
    SecenLayoutData VX_GetCell(int32_t index) const;
    // The cell at (x, y); an empty cell when the layout has none there.
    SecenLayoutData VX_GetCell(int32_t x, int32_t y);
    std::string VX_GetBlock(int32_t x, int32_t y);

protected:
    // x to (y to list index), built on first use. A position given twice maps to its
    // later cell.
    const CellMap& dataWrap();
    void OnDestroyContents() override;

private:
    std::vector<SecenLayoutData> m_cellDataList;
    CellMap m_dataWrap;
    bool m_Wrapped = false;
};

}  // namespace Varnix::Assets
