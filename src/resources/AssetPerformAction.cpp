/*
 * Registers the clip record and the clip list asset with the engine, and finds clips by name. The
 * lookup map is built on the first VX_Get and dropped whenever setListClips puts in a new list.
 */
#include "resources/AssetPerformAction.h"

namespace Varnix {

void PerformActionClip::Describe(Pellor::Record<PerformActionClip>& r) {
    using C = PerformActionClip;
    r.Field("name", &C::name)
        .Field("detialName", &C::detialName)
        .Field("loop", &C::loop)
        .Field("param", &C::param)
        .Field("length", &C::length)
        .Field("m_ClipEvents", &C::m_ClipEvents);
}
PELLOR_DEFINE_RECORD(PerformActionClip)

namespace Assets {

void AssetPerformAction::setListClips(std::vector<PerformActionClip> clips) {
    m_ListClips = std::move(clips);
    // The map holds positions in the old list, so it goes with it.
    m_MapPerforms.clear();
    m_Mapped = false;
}

const PerformActionClip* AssetPerformAction::VX_Get(const std::string& strName) {
    if (!m_Mapped) {
        m_Mapped = true;
        for (size_t i = 0; i < m_ListClips.size(); ++i) m_MapPerforms.emplace(m_ListClips[i].name, i);
    }
    auto it = m_MapPerforms.find(strName);
    // The position is checked against the list in case the two no longer match; if they do not,
    // the scan below looks for the first clip of that name.
    if (it != m_MapPerforms.end() && it->second < m_ListClips.size() && m_ListClips[it->second].name == strName)
        return &m_ListClips[it->second];
    for (const PerformActionClip& c : m_ListClips)
        if (c.name == strName) return &c;
    return nullptr;
}

Pellor::Value AssetPerformAction::ScriptGet(const std::string& strName) {
    const PerformActionClip* c = VX_Get(strName);
    return c ? Pellor::Traits<PerformActionClip>::ToValue(*c) : Pellor::Value();
}

void AssetPerformAction::Describe(Pellor::Class<AssetPerformAction>& c) {
    using Self = AssetPerformAction;
    c.Module("Varnix")
        .Base<Pellor::Asset>()
        .Authored("m_ListClips", &Self::m_ListClips)
        .Property<&Self::listClips>("listClips")
        .Method<&Self::ScriptGet>("Get");
}
PELLOR_DEFINE_CLASS(AssetPerformAction)

}  // namespace Assets
}  // namespace Varnix
