// AssetsLanDataBase: the language table, an authored data asset ("obj_landatabase") whose
// rows hold a key and its text in each language column. LanguageDB loads it at start-up
// and owns it for the process; labels and scripts look texts up through LanguageDB.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"

namespace Varnix {

class AssetsLanDataBase : public Pellor::Asset {
    PELLOR_CLASS(AssetsLanDataBase)
public:
    // One row: element 0 of lanData is the key, element n (from 1) the text in column n.
    struct LanData {
        PELLOR_RECORD(LanData)
        int32_t id = 0;
        std::vector<std::string> lanData;

        // The row's key; empty for a row without any element.
        const std::string& key() const;
        // The text in that column, or the empty text when the row has no such column.
        const std::string& Get(int32_t type) const;
    };

    // Column 0 and a key without a row give the key itself; otherwise the row's text in
    // column t, empty when the row lacks it.
    std::string Get(const std::string& key, int32_t t);
    // The first row, in table order among those the key map keeps, with that id: its text
    // in column t. Empty when no such row.
    std::string Get(int32_t id, int32_t t);
    // Appends a row; a key map already built does not see it.
    void Set(int32_t id, std::vector<std::string> lanData);
    void Clear();

    const std::vector<LanData>& lanDatas() const { return m_LanDatas; }

protected:
    void OnDestroyContents() override { Clear(); }

private:
    // Key to row index, built on first use; the first row of each key wins.
    const std::unordered_map<std::string, size_t>& MapLanDatas();
    std::vector<LanData> m_LanDatas;
    std::unordered_map<std::string, size_t> m_MapLanDatas;
    bool m_MapBuilt = false;
};

}  // namespace Varnix
