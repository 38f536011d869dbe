/*
 * Loads the language table and answers key lookups from it in the currently chosen language.
 */
#include "resources/LanguageDB.h"

#include "core/settings/GlobalSettings.h"
#include "resources/AssetSystem.h"

namespace Varnix {

// A missing asset or one of another type leaves the table null, which Lan tolerates. The language
// set here replaces one chosen earlier through setLanType; a later choice applies from the next
// lookup.
Pellor::Routine LanguageDB::VX_InitLanDatabase() {
    // The asset stays valid when its package unloads later.
    m_AssetDB =
        std::dynamic_pointer_cast<AssetsLanDataBase>(AssetSystem::VX_GetInstance()->VX_LoadObjectImage(TABLE_ASSET));
    m_LanType = GlobalSettings::LanType();
    co_await Pellor::NextFrame{};
}

std::string LanguageDB::Lan(const std::string& key) {
    if (!m_AssetDB) return key;
    return m_AssetDB->Get(key, m_LanType);
}

void LanguageDB::Describe(Pellor::Class<LanguageDB>& c) {
    c.Module("Varnix")
        .Method<&LanguageDB::VX_GetInstance>("GetInstance")
        .Method<&LanguageDB::Lan>("Lan")
        .Property<&LanguageDB::lanType, &LanguageDB::setLanType>("lanType");
}
PELLOR_DEFINE_CLASS(LanguageDB)

}  // namespace Varnix
