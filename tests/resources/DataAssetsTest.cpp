/*
 * Checks three data assets that answer lookups from a map built out of their stored list: language
 * rows by key, scene cells by position, sprites by name. The first two are built from JSON through
 * the class registry, as packages build them, while the atlas is put together in code. The common
 * concern is when the map is built and dropped, since changing the list afterwards affects each
 * class differently. Missing entries must give an empty or null result, or the key itself.
 */
#include <gtest/gtest.h>

#include "core/log/Debugger.h"
#include "engine/EngineClasses.h"
#include "engine/assets/JsonAsset.h"
#include "engine/object/Scene.h"
#include "resources/AssetSceneLayout.h"
#include "resources/AssetUIAtlas.h"
#include "resources/AssetsLanDataBase.h"

using namespace Varnix;

namespace {

class DataAssets : public ::testing::Test {
protected:
    // Registration lets the type field in the JSON select the class, so it has to come before the
    // first Load.
    void SetUp() override {
        Pellor::RegisterEngineClasses();
        for (const Pellor::ClassInfo* c : {&AssetsLanDataBase::StaticClass(), &Assets::AssetSceneLayout::StaticClass(),
                                           &Assets::AssetUIAtlas::StaticClass()})
            Pellor::ClassRegistry::Register(*c);
    }
    void TearDown() override {
        // Tests switch this global flag on to see warnings, so it is put back even when one stops
        // early.
        Debugger::IsActive = false;
        Pellor::Scene::Get().Clear();
    }
    // Loaded from authored JSON through the class's description, as packages load it.
    template <typename T>
    std::shared_ptr<T> Load(const std::string& name, std::string_view json) {
        std::string error;
        auto doc =
            Pellor::JsonAsset::Parse(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()), error);
        EXPECT_NE(doc, nullptr) << error;
        if (!doc) return nullptr;
        auto asset = Pellor::JsonAsset::Build(*doc, {name, name + ".json", nullptr}, error);
        EXPECT_NE(asset, nullptr) << error;
        // The cast gives null if the JSON built some other class, which the tests' first assertion
        // then catches.
        return std::dynamic_pointer_cast<T>(asset);
    }
    static int Warnings() { return Debugger::VX_GetInstance()->logger().VX_GetTagCount("Warn"); }
};

TEST_F(DataAssets, TheLanguageTableKeepsTheFirstRowOfAKey) {
    auto db = Load<AssetsLanDataBase>("obj_landatabase", R"({"type": "AssetsLanDataBase", "m_LanDatas": [
        {"id": 1, "lanData": ["lb_shop", "Shop", "Boutique"]},
        {"id": 2, "lanData": ["lb_map", "Map"]},
        {"id": 3, "lanData": ["lb_shop", "Later", "Plus tard"]}]})");
    ASSERT_NE(db, nullptr);
    // Column 0 is the key itself. A known key with a column outside its row, such as lb_map with 2
    // or lb_shop with -1, gives an empty text, but an unknown key comes back unchanged whatever
    // the column.
    struct Case {
        std::string key;
        int column;
        std::string text;
    } cases[] = {
        {"lb_shop", 0, "lb_shop"}, {"lb_shop", 1, "Shop"},    {"lb_shop", 2, "Boutique"}, {"lb_map", 2, ""},
        {"lb_none", 1, "lb_none"}, {"lb_none", 0, "lb_none"}, {"lb_shop", -1, ""},        {"lb_shop", 9, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(db->Get(c.key, c.column), c.text) << c.key << " " << c.column;
    // With a number the lookup goes by row id and gives an empty text on failure, having no key to
    // return.
    EXPECT_EQ(db->Get(1, 2), "Boutique");
    EXPECT_EQ(db->Get(3, 1), "");  // its key belongs to row 1
    EXPECT_EQ(db->Get(9, 1), "");

    // Rows set after the key map was built stay out of it until a clear.
    db->Set(4, {"lb_new", "New"});
    // The new row is missing from the map, so the key counts as unknown and is returned itself; by
    // id the result is empty.
    EXPECT_EQ(db->Get("lb_new", 1), "lb_new");
    EXPECT_EQ(db->Get(4, 1), "");
    // Drops the rows and the map together, so the next lookup builds a map that includes lb_new
    // and no longer knows lb_shop.
    db->Clear();
    db->Set(4, {"lb_new", "New"});
    EXPECT_EQ(db->Get("lb_new", 1), "New");
    EXPECT_EQ(db->Get(4, 1), "New");
    EXPECT_EQ(db->Get("lb_shop", 1), "lb_shop");
}

TEST_F(DataAssets, ASceneLayoutFindsCellsByPosition) {
    auto layout = Load<Assets::AssetSceneLayout>("map_1", R"({"type": "AssetSceneLayout", "mapRow": 4,
        "m_cellDataList": [{"x": 2, "y": 1, "block": "wall", "rotation": 90},
                           {"x": 2, "y": 3, "block": "tree", "param": "p"},
                           {"x": 0, "y": 0}]})");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->mapRow, 4);
    // The JSON does not set this column count, so 10 is the class's default.
    EXPECT_EQ(layout->mapCol, 10);
    EXPECT_EQ(layout->VX_GetBlock(2, 1), "wall");
    EXPECT_EQ(layout->VX_GetBlock(2, 3), "tree");
    EXPECT_EQ(layout->VX_GetCell(2, 3).param, "p");
    EXPECT_EQ(layout->VX_GetBlock(0, 0), "");
    // With one argument the cell is found by its place in the list, here 0 to 2; -1 and 3 lie just
    // outside and give an empty cell.
    EXPECT_EQ(layout->VX_GetCell(0).rotation, 90.0f);
    EXPECT_EQ(layout->VX_GetBlock(5, 5), "");
    EXPECT_EQ(layout->VX_GetCell(-1).block, "");
    EXPECT_EQ(layout->VX_GetCell(3).block, "");

    // New cells are found once set, not through the map built from the old ones.
    layout->setData({{7, 7, 0, "rock", ""}});
    EXPECT_EQ(layout->VX_GetBlock(7, 7), "rock");
    EXPECT_EQ(layout->VX_GetBlock(2, 1), "");
}

TEST_F(DataAssets, AnAtlasFindsSpritesOnlyWithItsTexture) {
    Debugger::IsActive = true;
    Assets::AssetUIAtlas atlas;
    atlas.setName("ui_atlas_main");
    auto texture = std::make_shared<Pellor::Texture2D>(8, 8);
    auto icon = Pellor::Sprite::Create(texture, Pellor::Rect(0, 0, 4, 4), Pellor::Vector2(0.5f, 0.5f));
    ASSERT_NE(icon, nullptr);
    icon->setName("icon");
    // The null entry must be passed over when the map is built.
    atlas.setSprites({icon, nullptr});

    int warns = Warnings();
    // A failed VX_GetSprite warns, VX_CheckSprite does not, which is why the count rises by one
    // for the two calls.
    EXPECT_EQ(atlas.VX_GetSprite("icon"), nullptr);  // no texture: the map stays empty
    EXPECT_FALSE(atlas.VX_CheckSprite("icon"));
    EXPECT_EQ(Warnings(), warns + 1);

    // The earlier misses must not be remembered: once the texture is there, the map is filled at
    // the next lookup.
    atlas.texture = texture;
    EXPECT_EQ(atlas["icon"], icon);
    EXPECT_TRUE(atlas.VX_CheckSprite("icon"));
    EXPECT_EQ(atlas.VX_GetSpriteInMap("other"), nullptr);
    EXPECT_EQ(Warnings(), warns + 1);
    EXPECT_EQ(atlas.VX_GetSprite("other"), nullptr);
    EXPECT_EQ(Warnings(), warns + 2);
    // The lookup still fails in the same way, but without the flag it adds no warning.
    Debugger::IsActive = false;
    EXPECT_EQ(atlas.VX_GetSprite("other"), nullptr);
    EXPECT_EQ(Warnings(), warns + 2);

    EXPECT_EQ(atlas.ShortName(), "_main");
    atlas.setName("renamed");
    EXPECT_EQ(atlas.ShortName(), "_main");  // worked out once

    atlas.Dispose();
    EXPECT_EQ(atlas.texture, nullptr);
    EXPECT_TRUE(atlas.sprites().empty());
    EXPECT_FALSE(atlas.VX_CheckSprite("icon"));
}

}  // namespace
