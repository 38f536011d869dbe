/*
 * Checks the text table alone, by key and by row id, and then through the shared language object
 * after loading it from a package. The second test depends on order: manifest and package are
 * written first, Start reads the manifest, and only then does the table routine run. The language
 * type picks the column that Lan answers from.
 */
#include "resources/LanguageDB.h"

#include <gtest/gtest.h>

#include "resources/ResourceFixture.h"

using namespace Varnix;

namespace {

class Language : public Support::ResourceTest {};

TEST_F(Language, LooksKeysUpByColumnAndTheFirstRowOfAKeyWins) {
    AssetsLanDataBase db;
    db.Set(1, {"shop", "Shop", "Boutique"});
    db.Set(2, {"shop", "Store"});
    db.Set(3, {});
    db.Set(4, {"hp"});
    struct Case {
        std::string key;
        int column;
        std::string text;
    };
    // A known key without that column gives an empty text ("hp", 1), while an unknown key comes
    // back as itself ("none").
    for (const Case& c : {Case{"shop", 0, "shop"}, Case{"shop", 1, "Shop"}, Case{"shop", 2, "Boutique"},
                          Case{"hp", 1, ""}, Case{"none", 1, "none"}, Case{"shop", -1, ""}, Case{"", 1, ""}})
        EXPECT_EQ(db.Get(c.key, c.column), c.text) << c.key << " " << c.column;
    EXPECT_EQ(db.Get(1, 2), "Boutique");
    EXPECT_EQ(db.Get(2, 1), "") << "the row left out of the key map";
    EXPECT_EQ(db.Get(9, 1), "");
    db.Set(5, {"late", "Late"});
    EXPECT_EQ(db.Get("late", 1), "late") << "a key map already built does not see new rows";
    // Clear also drops the built key map, so the next lookup builds a new one that includes row 5.
    db.Clear();
    db.Set(5, {"late", "Late"});
    EXPECT_EQ(db.Get("late", 1), "Late");
}

TEST_F(Language, TheStartUpStepLoadsTheAuthoredTable) {
    LanguageDB* lan = LanguageDB::VX_GetInstance();
    EXPECT_EQ(lan->Lan("shop"), "shop") << "before the step";
    Manifest({{"obj_landatabase", {}}});
    Package(
        "obj_landatabase",
        {{"obj_landatabase",
          R"({ "type": "AssetsLanDataBase", "m_LanDatas": [ { "id": 1, "lanData": ["shop", "Shop", "Boutique"] } ] })"}});
    Start();
    ASSERT_TRUE(Support::RunToEnd(lan->VX_InitLanDatabase()));
    EXPECT_EQ(lan->lanType(), 1) << "no LAN setting";
    EXPECT_EQ(lan->Lan("shop"), "Shop");
    lan->setLanType(2);
    EXPECT_EQ(lan->Lan("shop"), "Boutique");
    lan->setLanType(0);
    EXPECT_EQ(lan->Lan("shop"), "shop");
    AssetSystem::VX_GetInstance()->VX_ClearAll(false);
    lan->setLanType(1);
    EXPECT_EQ(lan->Lan("shop"), "Shop") << "the table outlives its package";
}

}  // namespace
