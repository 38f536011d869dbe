/*
 * Finds a text in the language table by key or by id, for a given column. Both lookups rely on one
 * map from key to row index, built at the first lookup that needs it and kept until the table is
 * cleared. The key lookup falls back to the key itself, while the id lookup falls back to an empty
 * string.
 */
#include "resources/AssetsLanDataBase.h"

namespace Varnix {

namespace {
// The getters return references, so their empty result must outlive the call.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}
}  // namespace

const std::string& AssetsLanDataBase::LanData::key() const { return lanData.empty() ? Empty() : lanData[0]; }

const std::string& AssetsLanDataBase::LanData::Get(int type) const {
    if (type < 0 || static_cast<size_t>(type) >= lanData.size()) return Empty();
    return lanData[static_cast<size_t>(type)];
}

void AssetsLanDataBase::BuildMap() {
    if (m_MapBuilt) return;
    m_MapBuilt = true;
    // Indexes stay valid when Set grows the vector, where pointers to rows might not.
    for (size_t i = 0; i < m_LanDatas.size(); ++i)
        if (!m_LanDatas[i].lanData.empty()) m_MapLanDatas.emplace(m_LanDatas[i].key(), i);  // first row wins
}

std::string AssetsLanDataBase::Get(const std::string& key, int t) {
    // Column 0 is the key itself, so it comes back without a check that the table has it.
    if (t == 0) return key;
    BuildMap();
    auto it = m_MapLanDatas.find(key);
    if (it == m_MapLanDatas.end()) return key;
    // A known key with no text in column t gives an empty string, not the key.
    return m_LanDatas[it->second].Get(t);
}

std::string AssetsLanDataBase::Get(int32_t id, int t) {
    BuildMap();
    // Among the rows the key map keeps, in table order.
    for (size_t i = 0; i < m_LanDatas.size(); ++i) {
        const LanData& row = m_LanDatas[i];
        if (row.id != id || row.lanData.empty()) continue;
        auto it = m_MapLanDatas.find(row.key());
        // Skips a row whose key belongs to an earlier one: if rows 0 and 1 share a key, the map
        // holds 0, and the id of row 1 finds nothing through that row.
        if (it == m_MapLanDatas.end() || it->second != i) continue;
        return row.Get(t);
    }
    return std::string();
}

void AssetsLanDataBase::Set(int32_t id, const std::vector<std::string>& lanData) {
    LanData row;
    row.id = id;
    row.lanData = lanData;
    m_LanDatas.push_back(std::move(row));  // a key map already built does not see it
}

void AssetsLanDataBase::Clear() {
    m_LanDatas.clear();
    m_MapLanDatas.clear();
    // Without this reset, rows added after a clear would never enter the map.
    m_MapBuilt = false;
}

void AssetsLanDataBase::LanData::Describe(Pellor::Record<LanData>& r) {
    r.Field("id", &LanData::id).Field("lanData", &LanData::lanData);
}
PELLOR_DEFINE_RECORD(AssetsLanDataBase::LanData)

void AssetsLanDataBase::Describe(Pellor::Class<AssetsLanDataBase>& c) {
    c.Base<Pellor::Asset>()
        .Module("Varnix")
        .Authored("m_LanDatas", &AssetsLanDataBase::m_LanDatas)
        .Method<static_cast<std::string (AssetsLanDataBase::*)(const std::string&, int)>(&AssetsLanDataBase::Get)>(
            "Get")
        .Method<static_cast<std::string (AssetsLanDataBase::*)(int32_t, int)>(&AssetsLanDataBase::Get)>("Get")
        .Method<&AssetsLanDataBase::Set>("Set")
        .Method<&AssetsLanDataBase::Clear>("Clear");
}
PELLOR_DEFINE_CLASS(AssetsLanDataBase)

}  // namespace Varnix
