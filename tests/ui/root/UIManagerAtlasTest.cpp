// Sprites by "atlas@sprite" from atlas packages the view manager loads, keeps with a
// reference and gives up again, and the panel and root conversions.
#include <gtest/gtest.h>

#include "resources/AssetUIAtlas.h"
#include "resources/PackageData.h"
#include "resources/ResourceFixture.h"
#include "ui/root/UIManager.h"

namespace Varnix {
namespace {

using Assets::AssetUIAtlas;

class Atlases : public Support::ResourceTest {
protected:
    // This hides the base's static function of the same name, so that one has to be called here.
    // Registering the class lets the loader make an atlas from the "type" in the package.
    static void SetUpTestSuite() {
        ResourceTest::SetUpTestSuite();
        Pellor::ClassRegistry::Register(AssetUIAtlas::StaticClass());
    }
    void SetUp() override {
        ResourceTest::SetUp();
        Manifest({{"ui_atlas_icons", {}}, {"ui_atlas_plain", {}}});
        Package("ui_atlas_icons", {{"ui_atlas_icons", R"({ "type": "AssetUIAtlas" })"}});
        // Not an atlas: a language table under an atlas's name.
        Package("ui_atlas_plain", {{"ui_atlas_plain", R"({ "type": "AssetsLanDataBase", "m_LanDatas": [] })"}});
        Start();
        ui = UIManager::VX_GetInstance();
        // The manager outlives a test, so atlases cached by an earlier one are dropped before the
        // next counts its own.
        ui->VX_OnReset();
    }
    // The atlas as its package holds it, given a texture and sprites named as authored.
    std::shared_ptr<AssetUIAtlas> Fill(const std::vector<std::string>& names) {
        // This changes the very object the package holds, not a copy, so a later VX_GetSprite
        // finds these sprites.
        auto atlas = std::dynamic_pointer_cast<AssetUIAtlas>(
            AssetSystem::VX_GetInstance()->VX_LoadObjectImage("ui_atlas_icons"));
        atlas->texture = std::make_shared<Pellor::Texture2D>(8, 8);
        std::vector<std::shared_ptr<Pellor::Sprite>> sprites;
        for (const std::string& n : names) {
            auto s = Pellor::Sprite::Create(atlas->texture, {0, 0, 4, 4}, {0.5f, 0.5f});
            s->setName(n);
            sprites.push_back(s);
        }
        atlas->setSprites(sprites);
        return atlas;
    }
    // -1 means that the package is not buffered, 0 that it is loaded but nothing holds a reference
    // to it.
    int Refs(const std::string& p) {
        auto d = AssetSystem::VX_GetInstance()->VX_GetBuffered(p);
        return d ? d->refCount() : -1;
    }
    UIManager* ui = nullptr;
};

// "Icons" is lower-cased for the key "ui_atlas_icons", but the sprite is sought by the whole
// string as passed, so "ICONS@star1" reaches the same atlas and misses. Animation frames are found
// by appending 1, 2, 3 and so on up to the first gap.
TEST_F(Atlases, SpritesComeFromOneCachedAtlasPerLowerCasedNameAndAreLookedUpAsPassed) {
    EXPECT_EQ(ui->VX_GetSprite("no_at_sign"), nullptr);
    EXPECT_EQ(ui->atlasCount(), 0) << "nothing loaded without an '@'";
    Fill({"Icons@star1", "Icons@star2", "Icons@star3", "Icons@star5"});
    ASSERT_NE(ui->VX_GetSprite("Icons@star1"), nullptr);
    EXPECT_EQ(ui->VX_GetSprite("ICONS@star1"), nullptr) << "the same atlas, but sprite names keep their case";
    EXPECT_EQ(ui->atlasCount(), 1);
    EXPECT_EQ(Refs("ui_atlas_icons"), 1) << "one reference however many lookups";
    EXPECT_EQ(ui->VX_GetAnimateSqueueSprites("Icons@star").size(), 3u) << "frames 1 to 3; 5 is past the gap";
    EXPECT_TRUE(ui->VX_GetAnimateSqueueSprites("Icons@moon").empty());
    EXPECT_TRUE(ui->VX_GetAnimateSqueueSprites("plain").empty());
}

TEST_F(Atlases, OnlyAFoundAtlasKeepsItsPackageAndAMissOrAWrongTypeIsTriedAgain) {
    EXPECT_EQ(ui->VX_GetSprite("plain@x"), nullptr);
    EXPECT_EQ(ui->atlasCount(), 0);
    // The package had to be loaded to see what it holds, so the count is 0 and not -1.
    EXPECT_EQ(Refs("ui_atlas_plain"), 0) << "no reference for what is no atlas";
    EXPECT_EQ(ui->VX_GetSprite("gone@x"), nullptr);
    EXPECT_EQ(ui->atlasCount(), 0);
}

TEST_F(Atlases, RemovingTakesTheCacheKeyAndAFetchAfterAClearWorksAgain) {
    Fill({"icons@a1"});
    ASSERT_NE(ui->VX_GetSprite("icons@a1"), nullptr);
    ui->VX_RemoveAtla("icons");
    EXPECT_EQ(ui->atlasCount(), 1) << "the bare atlas part is not the key";
    ui->VX_RemoveAtla("ui_atlas_icons");
    EXPECT_EQ(ui->atlasCount(), 0);
    EXPECT_EQ(Refs("ui_atlas_icons"), 0);

    Fill({"icons@a1"});
    ASSERT_NE(ui->VX_GetSprite("icons@a1"), nullptr) << "fetched again from the package, still loaded";
    // Holding this pointer keeps the old atlas alive past VX_ClearAtla: its texture can still be
    // checked, and a new atlas cannot get the same address, so comparing it with `after` means
    // something.
    auto before =
        std::dynamic_pointer_cast<AssetUIAtlas>(AssetSystem::VX_GetInstance()->VX_LoadObjectImage("ui_atlas_icons"));
    ui->VX_ClearAtla();
    EXPECT_EQ(ui->atlasCount(), 0);
    EXPECT_EQ(Refs("ui_atlas_icons"), 0);
    EXPECT_EQ(before->texture, nullptr) << "disposed";
    std::shared_ptr<AssetUIAtlas> after = Fill({"icons@a1"});
    EXPECT_NE(after, before) << "a fresh atlas, not the disposed one";
    EXPECT_NE(ui->VX_GetSprite("icons@a1"), nullptr);
    EXPECT_EQ(Refs("ui_atlas_icons"), 1);
}

}  // namespace
}  // namespace Varnix
