/*
 * Holds a layout's cells in a list and finds them by position or by list index. Lookups by
 * coordinates go through a map of list positions that is built on first use and dropped when
 * setData brings new cells; both forms of VX_GetCell end in the same checked read. A miss gives a
 * default cell, so an empty block name can mean no cell or a cell without an element.
 */
#include "resources/AssetSceneLayout.h"

namespace Varnix::Assets {

void AssetSceneLayout::setData(std::vector<SecenLayoutData> cells) {
    m_cellDataList = std::move(cells);
    m_dataWrap.clear();
    m_Wrapped = false;
}

const AssetSceneLayout::CellMap& AssetSceneLayout::dataWrap() {
    if (!m_Wrapped) {
        m_Wrapped = true;
        m_dataWrap.clear();
        for (size_t i = 0; i < m_cellDataList.size(); ++i) {
            const SecenLayoutData& cell = m_cellDataList[i];
            // Say cells 0 and 3 both sit at (2, 5): the map ends with 3.
            m_dataWrap[cell.x][cell.y] = static_cast<int32_t>(i);
        }
    }
    return m_dataWrap;
}

SecenLayoutData AssetSceneLayout::VX_GetCell(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_cellDataList.size()) return {};
    return m_cellDataList[static_cast<size_t>(index)];
}

SecenLayoutData AssetSceneLayout::VX_GetCell(int32_t x, int32_t y) {
    const CellMap& wrap = dataWrap();
    auto column = wrap.find(x);
    if (column == wrap.end()) return {};
    auto cell = column->second.find(y);
    if (cell == column->second.end()) return {};
    return VX_GetCell(cell->second);
}

std::string AssetSceneLayout::VX_GetBlock(int32_t x, int32_t y) { return VX_GetCell(x, y).block; }

// Going through setData drops the position map along with the cells it points to.
void AssetSceneLayout::OnDestroyContents() { setData({}); }

void SecenLayoutData::Describe(Pellor::Record<SecenLayoutData>& r) {
    r.Field("x", &SecenLayoutData::x)
        .Field("y", &SecenLayoutData::y)
        .Field("rotation", &SecenLayoutData::rotation)
        .Field("block", &SecenLayoutData::block)
        .Field("param", &SecenLayoutData::param);
}
PELLOR_DEFINE_RECORD(SecenLayoutData)

void AssetSceneLayout::Describe(Pellor::Class<AssetSceneLayout>& c) {
    using Self = AssetSceneLayout;
    // Both VX_GetCell overloads go by the name GetCell; the casts pick which one each line
    // registers.
    c.Module("Varnix")
        .Base<Pellor::Asset>()
        .Field("mapRow", &Self::mapRow)
        .Field("mapCol", &Self::mapCol)
        .Authored("m_cellDataList", &Self::m_cellDataList)
        .Property<&Self::Data, &Self::setData>("Data")
        .Method<static_cast<SecenLayoutData (Self::*)(int32_t) const>(&Self::VX_GetCell)>("GetCell")
        .Method<static_cast<SecenLayoutData (Self::*)(int32_t, int32_t)>(&Self::VX_GetCell)>("GetCell")
        .Method<&Self::VX_GetBlock>("GetBlock");
}
PELLOR_DEFINE_CLASS(AssetSceneLayout)

}  // namespace Varnix::Assets
