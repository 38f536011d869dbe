#include "resources/AssetsLanDataBase.h"

namespace Varnix {

namespace {
const std::string kEmpty;
}

const std::string& AssetsLanDataBase::LanData::key() const { return lanData.empty() ? kEmpty : lanData[0]; }

const std::string& AssetsLanDataBase::LanData::Get(int32_t type) const {
    if (type < 0 || static_cast<size_t>(type) >= lanData.size()) return kEmpty;
    return lanData[static_cast<size_t>(type)];
}

const std::unordered_map<std::string, size_t>& AssetsLanDataBase::MapLanDatas() {
    if (!m_MapBuilt) {
        m_MapBuilt = true;
        m_MapLanDatas.clear();
        for (size_t i = 0; i < m_LanDatas.size(); ++i)
            if (!m_LanDatas[i].lanData.empty()) m_MapLanDatas.emplace(m_LanDatas[i].key(), i);
    }
    return m_MapLanDatas;
}

std::string AssetsLanDataBase::Get(const std::string& key, int32_t t) {
    if (t == 0) return key;
    const auto& map = MapLanDatas();
    auto it = map.find(key);
    if (it == map.end()) return key;
    return m_LanDatas[it->second].Get(t);
}

std::string AssetsLanDataBase::Get(int32_t id, int32_t t) {
    const auto& map = MapLanDatas();
    for (size_t i = 0; i < m_LanDatas.size(); ++i) {
        const LanData& row = m_LanDatas[i];
        if (row.id != id || row.lanData.empty()) continue;
        // Only the row the key map keeps counts: a later row with the same key is hidden.
        auto it = map.find(row.key());
        if (it != map.end() && it->second == i) return row.Get(t);
    }
    return std::string();
}

void AssetsLanDataBase::Set(int32_t id, std::vector<std::string> lanData) {
    m_LanDatas.push_back(LanData{id, std::move(lanData)});
}

void AssetsLanDataBase::Clear() {
    m_LanDatas.clear();
    m_MapLanDatas.clear();
    m_MapBuilt = false;
}

void AssetsLanDataBase::LanData::Describe(Pellor::Record<LanData>& r) {
    r.Field("id", &LanData::id).Field("lanData", &LanData::lanData);
}
PELLOR_DEFINE_RECORD(AssetsLanDataBase::LanData)

void AssetsLanDataBase::Describe(Pellor::Class<AssetsLanDataBase>& c) {
    c.Module("Varnix")
        .Base<Pellor::Asset>()
        .Authored("m_LanDatas", &AssetsLanDataBase::m_LanDatas)
        .Method<static_cast<std::string (AssetsLanDataBase::*)(const std::string&, int32_t)>(&AssetsLanDataBase::Get)>(
            "Get")
        .Method<static_cast<std::string (AssetsLanDataBase::*)(int32_t, int32_t)>(&AssetsLanDataBase::Get)>("Get")
        .Method<&AssetsLanDataBase::Set>("Set")
        .Method<&AssetsLanDataBase::Clear>("Clear");
}
PELLOR_DEFINE_CLASS(AssetsLanDataBase)

}  // namespace Varnix
