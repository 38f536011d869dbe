// LanguageDB: translates the keys written in the game's data into the user's language
// through the authored language table. Made on first use and never registered with the
// frame registry; the start routine loads the table (a step after the asset system's) and
// reads the language column from the user settings. Before that, and without a table,
// every key comes back unchanged. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/frame/HandleSingleton.h"
#include "engine/routine/Routine.h"
#include "resources/AssetsLanDataBase.h"

namespace Varnix {

class LanguageDB : public HandleSingleton<LanguageDB> {
    PELLOR_CLASS(LanguageDB)
public:
    static constexpr const char* TABLE_ASSET = "obj_landatabase";

    Pellor::Routine VX_InitLanDatabase();
    std::string Lan(const std::string& key);
    int32_t lanType() const { return m_LanType; }
    void setLanType(int32_t t) { m_LanType = t; }
    const std::shared_ptr<AssetsLanDataBase>& table() const { return m_AssetDB; }

private:
    friend class HandleSingleton<LanguageDB>;
    LanguageDB() = default;
    int32_t m_LanType = 0;
    std::shared_ptr<AssetsLanDataBase> m_AssetDB;
};

}  // namespace Varnix
