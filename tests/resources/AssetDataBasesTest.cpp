/*
 * Checks the static asset table in its two ways of filling: from a scrambled table file matched
 * with the files beside it, and from a walk over the persistent bundle and script folders. The
 * fixture points GlobalPath at a fresh folder tree before each test, so files have to be touched
 * before the load that should find them. Lookups by name, alias or type mask then read what the
 * last successful load left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "core/util/GHelper.h"
#include "resources/AssetDataBases.h"

namespace fs = std::filesystem;
using namespace Varnix;
using T = AssetDataBases;

namespace {

class AssetTable : public ::testing::Test {
protected:
    void SetUp() override {
        // A persistent root under a like-named parent, to catch a path cut at the wrong folder.
        dir = fs::temp_directory_path() / ("varnix-table-" + std::to_string(getpid())) / "BundleAssets" / "game";
        fs::remove_all(dir.parent_path().parent_path());
        fs::create_directories(dir / "shipped" / "deep" / "er");
        GlobalPath::Configure((dir / "app").string(), (dir / "shipped").string(), (dir / "data").string(),
                              (dir / "cache").string());
    }
    // dir ends in BundleAssets/game, so two steps up is this process's own varnix-table folder.
    void TearDown() override { fs::remove_all(dir.parent_path().parent_path()); }
    void Touch(const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    // Scrambles the text with the key the loader has to undo, and writes it in binary mode so that
    // no byte is altered. The stream creates no folders, so this relies on SetUp having made
    // shipped.
    void Table(const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        GHelper::VX_BytesKey(bytes, static_cast<uint32_t>(GlobalSettings::ConfigEncBKey()));
        std::ofstream f(dir / "shipped" / "assettable.asset", std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir;
};

TEST_F(AssetTable, ReadsTheScrambledTableAgainstTheFilesBesideIt) {
    Touch(dir / "shipped" / "deep" / "er" / "ui_main.raw");
    Touch(dir / "shipped" / "Main.lua");
    Touch(dir / "shipped" / "dup.raw");
    // The first field picks the type (1 Bundle, 2 Runtimes, 3 Rebundle), the second is the alias
    // and the third the absName, whose last part is the lookup name. So the first and last rows
    // both answer to ui_main, while the blank row and the one with a single field add no entry.
    Table(
        "1;ui_main.raw;BundleAssets/ui/ui_main\n"
        "2;Main.lua;Runtimes/Main.lua;extra;fields\n"
        "\n"
        "1\n"
        "3;dup.raw;BundleAssets/a/ui_main\n");
    T::VX_LoadAssetInfoFormAssetTable((dir / "shipped" / "assettable.asset").string());
    auto ui = T::VX_GetAssetInfo("ui_main");
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->type, T::Bundle);
    EXPECT_EQ(ui->alias, "ui_main.raw");
    EXPECT_EQ(ui->absName, "BundleAssets/ui/ui_main");
    EXPECT_EQ(fs::path(ui->path), dir / "shipped" / "deep" / "er" / "ui_main.raw");
    EXPECT_EQ(T::VX_GetAssetInfo("Main.lua")->type, T::Runtimes) << "fields after the third are ignored";
    EXPECT_EQ(T::VX_GetAssetInfoCount(T::Bundle | T::Rebundle), 2) << "both like-named entries are listed";
    EXPECT_EQ(T::VX_GetAssetInfo("ui_main")->alias, "ui_main.raw") << "the map keeps the first";
    EXPECT_EQ(T::VX_GetAllAssets(3).size(), 2u) << "packages and scripts, not replacements";
    EXPECT_EQ(T::VX_GetAssetInfoCount(0), 0);
    EXPECT_EQ(T::VX_GetAssetInfoInAlias("dup.raw")->type, T::Rebundle);
    // A missing table file leaves the table as it was.
    T::VX_LoadAssetInfoFormAssetTable((dir / "nowhere.asset").string());
    EXPECT_TRUE(T::VX_GetAssetInfo("ui_main"));
}

TEST_F(AssetTable, WalksThePersistentFolders) {
    std::string bundles = GlobalPath::BundlePath(), scripts = GlobalPath::ScriptPath();
    Touch(bundles + "ui/ui_shop");
    Touch(bundles + "ui/ui_shop.meta");
    Touch(scripts + "Lua/data/items.lua");
    Touch(scripts + "Lua/data/notes.LUA");
    Touch(scripts + "Lua/data/readme.txt");
    T::VX_LoadAssetInfoFromPersistent();
    auto shop = T::VX_GetAssetInfo("ui_shop");
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->absName, "BundleAssets/ui/ui_shop") << "cut at the persistent root, not a parent folder";
    EXPECT_FALSE(T::VX_GetAssetInfo("ui_shop.meta"));
    auto items = T::VX_GetAssetInfo("items.lua");
    ASSERT_TRUE(items);
    EXPECT_EQ(items->absName, "Runtimes/Lua/data/items.lua");
    EXPECT_FALSE(T::VX_GetAssetInfo("notes.LUA"));
    EXPECT_FALSE(T::VX_GetAssetInfo("readme.txt"));
    // The table is static, so when both tests share a process this count of two also needs the
    // walk to drop the entries loaded before it.
    auto all = T::VX_GetAllAssets(3);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->type, T::Bundle) << "packages come first";
}

}  // namespace
