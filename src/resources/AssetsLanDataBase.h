// AssetsLanDataBase: the authored language table, a data asset ("obj_landatabase") whose
// rows hold a key and its text in each language column. Rows keep their authored order;
// the key map is built on first use, and the first row of a key wins it. Rows with no key
// at all are left out of every lookup. Owned by whoever holds the asset (LanguageDB).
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
    struct LanData {
        PELLOR_RECORD(LanData)
        int32_t id = 0;
        std::vector<std::string> lanData;  // element 0 is the key, n the text of column n
        const std::string& key() const;
        // The text of the column; empty when the row has none.
        const std::string& Get(int type) const;
    };

    std::string Get(const std::string& key, int t);
    std::string Get(int32_t id, int t);
    void Set(int32_t id, const std::vector<std::string>& lanData);
    void Clear();
    const std::vector<LanData>& rows() const { return m_LanDatas; }

protected:
    void OnDestroyContents() override { Clear(); }

private:
    void BuildMap();
    std::vector<LanData> m_LanDatas;
    std::unordered_map<std::string, size_t> m_MapLanDatas;  // key to row index
    bool m_MapBuilt = false;
};

}  // namespace Varnix
