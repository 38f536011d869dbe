/*
 * Describes the test classes to the engine by name, so that templates and data assets can set
 * their fields, and registers the component and asset classes. The Describe functions tie each
 * authored name to a member, and RegisterTestClasses makes the classes known to ClassRegistry. It
 * has to run before such assets are loaded.
 */
#include "TestClasses.h"

namespace Pellor::AssetTest {

std::vector<std::string> TplProbe::calls;

const EnumInfo& DescribeEnum(Mood*) {
    // Made at the first call and kept until the program ends, so the returned reference stays
    // valid. The values 0 and 5 leave a gap, so a name's place in the list cannot pass for its
    // value.
    static const EnumInfo info("Mood", {{"Calm", 0}, {"Angry", 5}});
    return info;
}

void TplStats::Describe(Record<TplStats>& r) {
    r.Field("hp", &TplStats::hp)
        .Field("speed", &TplStats::speed)
        .Field("levels", &TplStats::levels)
        .Field("focus", &TplStats::focus);
}
PELLOR_DEFINE_RECORD(TplStats)

void TplProbe::Describe(Class<TplProbe>& c) {
    // `woke` and `calls` are left out, so a template cannot set what the tests count.
    c.Base<Behaviour>()
        .Field("count", &TplProbe::count)
        .Field("speed", &TplProbe::speed)
        .Field("label", &TplProbe::label)
        .Field("flag", &TplProbe::flag)
        .Field("offset", &TplProbe::offset)
        .Field("tint", &TplProbe::tint)
        .Field("mood", &TplProbe::mood)
        .Field("stats", &TplProbe::stats)
        .Field("names", &TplProbe::names)
        .Field("target", &TplProbe::target)
        .Field("anchor", &TplProbe::anchor)
        .Field("any", &TplProbe::any)
        .Field("peer", &TplProbe::peer)
        .Field("clip", &TplProbe::clip)
        .Authored("m_OnShow", &TplProbe::m_OnShow)
        .Field("extra", &TplProbe::extra)
        .Method<&TplProbe::Say>("Say");
}
PELLOR_DEFINE_CLASS(TplProbe)

void TplOther::Describe(Class<TplOther>& c) { c.Base<Behaviour>().Field("n", &TplOther::n); }
PELLOR_DEFINE_CLASS(TplOther)

void TplTable::Describe(Class<TplTable>& c) {
    c.Base<Asset>()
        .Field("title", &TplTable::title)
        .Field("rows", &TplTable::rows)
        .Field("icon", &TplTable::icon)
        .Field("next", &TplTable::next);
}
PELLOR_DEFINE_CLASS(TplTable)

void RegisterTestClasses() {
    ClassRegistry::Register(TplProbe::StaticClass());
    ClassRegistry::Register(TplOther::StaticClass());
    ClassRegistry::Register(TplTable::StaticClass());
}

}  // namespace Pellor::AssetTest
