/*
 * Drives AssetSystem through real scrambled packages on disk: loading with dependencies, reference
 * counting, idle unloading, record reuse, async requests, broken input and start-up. The fixture
 * writes a manifest and four packages and only then starts the system, because a start reads what
 * is installed. The manager outlives a single request, so later steps in a test depend on the
 * packages and counts the earlier ones left buffered. Time passes only when a test runs frames,
 * which makes the unload checks exact.
 */
#include "resources/AssetSystem.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/frame/FrameHandle.h"
#include "core/util/GHelper.h"
#include "engine/assets/BuiltinResources.h"
#include "engine/object/Scene.h"
#include "resources/AssetDataBases.h"
#include "resources/ResourceFixture.h"

using namespace Varnix;
using Support::ErrorText;

namespace {

// Has a type field, so it loads as a data asset; kTree has none and loads as a scene object with a
// child.
constexpr const char* kLan = R"({ "type": "AssetsLanDataBase", "m_LanDatas": [ { "id": 1, "lanData": ["k", "v"] } ] })";
constexpr const char* kTree = R"({ "name": "hero", "children": [ { "name": "arm" } ] })";

class Assets : public Support::ResourceTest {
protected:
    // hero needs common, which needs base; solo stands alone.
    void SetUp() override {
        ResourceTest::SetUp();
        // Manifest keys carry a folder, but requests use the last part alone: ui/hero is asked for
        // as hero, and data/common is buffered as common.
        Manifest({{"ui/hero", {"data/common"}}, {"data/common", {"base"}}, {"base", {}}, {"solo", {}}});
        Package("hero", {{"hero", kTree}, {"hero@lan", kLan}});
        Package("common", {{"common", kLan}});
        Package("base", {{"base", kLan}});
        Package("solo", {{"solo", kLan}});
        Start();
        a = AssetSystem::VX_GetInstance();
    }
    // Counts may go below zero, so a package that is not buffered gets -999 and cannot be mistaken
    // for one released too often.
    int Ref(const std::string& p) {
        auto d = a->VX_GetBuffered(p);
        return d ? d->refCount() : -999;
    }
    AssetSystem* a = nullptr;
};

TEST_F(Assets, LoadsScrambledPackagesWithTheirDependenciesAndCountsReferences) {
    auto lan = a->VX_LoadObjectImage("hero@lan");
    ASSERT_TRUE(lan);
    EXPECT_EQ(lan->name(), "hero@lan") << "the asset of the whole request name, from the package before the @";
    EXPECT_TRUE(std::dynamic_pointer_cast<AssetsLanDataBase>(lan));
    EXPECT_EQ(a->count(), 3) << "hero, common and base";
    EXPECT_EQ(a->VX_LoadObjectImage("hero@lan"), lan) << "the same object each time";

    // "@" names hold no reference.
    a->VX_RetainRef("hero@lan");
    EXPECT_EQ(Ref("hero"), 0);

    // Making a copy retains its package and, through it, common and base; destroying the copy
    // through the same system gives all three references back. The counts go 0, 1, 0 along the
    // whole chain.
    Pellor::SceneObject* copy = a->VX_LoadObject("hero");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "hero");
    EXPECT_TRUE(copy->transform()->Find("arm"));
    EXPECT_EQ(Ref("hero"), 1);
    EXPECT_EQ(Ref("common"), 1) << "a retain reaches every buffered dependency";
    EXPECT_EQ(Ref("base"), 1);
    a->VX_DestroyObject(copy);
    EXPECT_EQ(Ref("hero"), 0);
    EXPECT_EQ(Ref("base"), 0);
    // One release more than there were retains: the count goes from 0 to -1.
    a->VX_RelaseRef("hero");
    EXPECT_EQ(Ref("hero"), -1) << "releases have no floor";

    // Retaining skips dependencies that are not buffered rather than loading them.
    a->VX_ClearAll(false);
    a->VX_LoadPackageData("solo", UNLOAD_IN_NO_REF);
    // A flag matches part of a package name, so "her" covers hero. That leaves solo and hero
    // buffered, without common and base.
    a->VX_AddUndependFlag("her");
    a->VX_LoadPackageData("hero", UNLOAD_IN_NO_REF);
    EXPECT_EQ(a->count(), 2) << "an undepend flag loads the package alone";
    a->VX_RetainRef("hero");
    EXPECT_EQ(a->count(), 2);
}

TEST_F(Assets, IdlePackagesUnloadAtTheThirtyFirstCheckAndTheirAssetsStayValid) {
    auto lan = a->VX_LoadObjectImage("solo");
    a->VX_LoadPackageData("base", UNLOAD_IN_NO_REF);
    a->VX_RetainRef("base");
    // As with the undepend flag, part of the name is enough. The flag covers hero alone, so its
    // dependency common still idles out, and base stays only because of its reference.
    a->VX_AddUnloadFlag("her");
    a->VX_LoadPackageData("hero", UNLOAD_IN_NO_REF);  // hero kept by its flag, whatever its count
    auto record = a->VX_GetBuffered("solo");
    // Checks come once a second, so 30.2 seconds give 30 of them. The further 1.2 seconds reach
    // 31.4 and bring the 31st, which unloads solo. The spare fractions keep the test clear of
    // rounding at the exact second.
    Advance(30.2f);
    EXPECT_EQ(record->tick(), 30);
    ASSERT_TRUE(a->VX_GetBuffered("solo")) << "30 checks are not enough";
    Advance(1.2f);
    EXPECT_FALSE(a->VX_GetBuffered("solo"));
    EXPECT_FALSE(a->VX_GetBuffered("common")) << "a dependency without references idles out too";
    EXPECT_TRUE(a->VX_GetBuffered("base"));
    EXPECT_TRUE(a->VX_GetBuffered("hero"));
    EXPECT_EQ(lan->name(), "solo");
    EXPECT_FALSE(lan->IsDestroying()) << "loaded assets stay valid";
    ASSERT_TRUE(a->VX_LoadObjectImage("solo")) << "loaded again from its file";
    EXPECT_NE(a->VX_GetBuffered("solo")->serial(), 0u);

    // Only the last release starts the idle count again; 31 checks later it goes.
    a->VX_RelaseRef("base");
    // The release took base from 1 to 0. Hero has been buffered all along thanks to its flag, so
    // its next request has to look at its dependencies again and not just return the buffered
    // package.
    Advance(31.4f);
    EXPECT_FALSE(a->VX_GetBuffered("base"));
    // A buffered package whose dependency idled out gets it back with its next request.
    EXPECT_TRUE(a->VX_LoadObjectImage("hero@lan"));
    EXPECT_TRUE(a->VX_GetBuffered("common"));
    EXPECT_TRUE(a->VX_GetBuffered("base"));
    EXPECT_NE(a->ToString().find("hero | <color=yellow>ref -> 0</color> <color=white>flag[DO_NOT_UNLOAD]</color>"),
              std::string::npos)
        << a->ToString();
}

// Package records are pooled and used again, even while someone still holds a shared pointer to
// one. The system may therefore know a record under an old name when it already serves another
// package, and each lookup has to notice that.
TEST_F(Assets, ADisposedRecordIsNeverTakenForThePackageThatReusesIt) {
    // Despite the variable's name this is solo's record; after the dispose it comes back as
    // base's.
    std::shared_ptr<PackageData> hero = a->VX_LoadPackageData("solo", UNLOAD_IN_NO_REF);
    a->VX_RetainRef("solo");
    hero->VX_Dispose(false);  // as an owner that keeps its own record does at reset
    std::shared_ptr<PackageData> base = a->VX_LoadPackageData("base", UNLOAD_IN_NO_REF);
    EXPECT_EQ(base, hero) << "the pool hands the record out again";
    EXPECT_EQ(base->refCount(), 0) << "and it starts at 0";
    // Solo still had a count of 1 when its record was disposed. If the old name still reached the
    // record, this retain would raise base's count to 1 and keep base from unloading.
    a->VX_RetainRef("solo");
    EXPECT_EQ(base->refCount(), 0) << "the old name counts nothing on it";
    std::shared_ptr<PackageData> again = a->VX_LoadPackageData("solo", UNLOAD_IN_NO_REF);
    ASSERT_TRUE(again);
    EXPECT_NE(again, base);
    EXPECT_EQ(again->name(), "solo");
    EXPECT_EQ(a->VX_GetBuffered("base"), base);
    a->VX_ClearAll(false);
    EXPECT_EQ(a->count(), 0);
}

TEST_F(Assets, AsyncLoadsCallBackWithTheAssetOrNullAndEndNormally) {
    std::vector<std::string> got;
    auto record = [&](Pellor::Object* o) { got.push_back(o ? o->name() : "null"); };
    // The failing request ends in the first frame, while the other two are still loading; that is
    // why exactly one callback is expected after it.
    int missing = a->VX_AsyncLoadObjectImage("nothing", record);
    int image = a->VX_AsyncLoadObjectImage("hero@lan", record);
    int copy = a->VX_AsyncLoadObject("hero", record);
    EXPECT_TRUE(got.empty()) << "nothing before the next frame";
    Pellor::Engine::Get().Frame(1.0f / 60);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "null");
    EXPECT_FALSE(FrameHandle::IsTracked(missing));
    // The handles are passed as parameters because a coroutine keeps those in its own frame,
    // whereas captures would live only as long as the lambda object.
    ASSERT_TRUE(Support::RunToEnd([](int a, int b) -> Pellor::Routine {
        while (FrameHandle::IsTracked(a) || FrameHandle::IsTracked(b)) co_await Pellor::NextFrame{};
    }(image, copy)));
    EXPECT_EQ(got, (std::vector<std::string>{"null", "hero@lan", "hero"}));
    // Only the copy counts here; the image was asked for by an "@" name, which retains nothing.
    EXPECT_EQ(a->VX_GetBuffered("hero")->refCount(), 1) << "the copy took a reference";

    // The package unloaded, with its objects, under a pending load: null, no crash.
    got.clear();
    a->VX_AsyncLoadObjectImage("solo", record);
    Pellor::Engine::Get().Frame(1.0f / 60);  // the request is under way
    // Passing true destroys the loaded objects as well, so the pending request has nothing left to
    // deliver. It must still call back, or the wait below would not end.
    a->VX_ClearAll(true);
    ASSERT_TRUE(Support::RunToEnd([](std::vector<std::string>& g) -> Pellor::Routine {
        while (g.empty()) co_await Pellor::NextFrame{};
    }(got)));
    EXPECT_EQ(got, (std::vector<std::string>{"null"}));
}

TEST_F(Assets, BrokenOrMissingPackagesGiveTheirErrorAndNull) {
    std::vector<uint8_t> whole;
    {
        // Half of a valid package starts with a proper beginning and breaks off later, which plain
        // junk and an empty file do not cover.
        Pellor::PackageWriter w("cut");
        w.AddAsset("cut", Pellor::AssetKind::Data, std::vector<uint8_t>(kLan, kLan + strlen(kLan)));
        whole = w.Build();
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    for (const Case& c : {Case{"cut", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2)},
                          Case{"junk", std::vector<uint8_t>(200, 0x5A)}, Case{"empty", {}}}) {
        WriteScrambled(c.name, c.bytes);
        // The package is written after SetUp's start, so the system is started again before the
        // load.
        Start();
        // Emptied for each case, so that the error found below belongs to this load.
        Debugger::VX_GetInstance()->logger().VX_ClearMessage();
        EXPECT_FALSE(a->VX_LoadObjectImage(c.name)) << c.name;
        EXPECT_NE(ErrorText().find(fmt::format("PackageData[{0}] Load Failed", c.name)), std::string::npos) << c.name;
    }
    // Listed in the table, gone from the disk.
    std::filesystem::remove(BundleFile("solo"));
    // A listed package without its file reports the missing file, while a name in no table gets
    // only the general load failure. Both give null.
    EXPECT_FALSE(a->VX_LoadObject("solo"));
    EXPECT_NE(ErrorText().find("File[" + BundleFile("solo") + "] not exist ,LoadFromStream failed"), std::string::npos);
    EXPECT_FALSE(a->VX_LoadObjectImage("unlisted"));
    EXPECT_NE(ErrorText().find("PackageData[unlisted] Load Failed"), std::string::npos);
}

TEST_F(Assets, StartUpNeedsTheManifestAndKeepsTheFirstOfLikeNamedPackages) {
    a->VX_OnReset();
    // Both keys shorten to dup, the name packages are requested by, so they clash although their
    // folders differ.
    Manifest({{"a/dup", {}}, {"b/dup", {}}});
    Start();
    EXPECT_NE(ErrorText().find("Same Key(dup) in PackageManifest"), std::string::npos);
    std::filesystem::remove(BundleFile(AssetSystem::MANIFEST_PACKAGE));
    // Walks the folders again, so that the table no longer lists the manifest removed just before.
    AssetDataBases::VX_LoadAssetInfoFromPersistent();
    std::string why;
    // The init routine reports a missing manifest by throwing, and the exception surfaces where
    // the routine is awaited. The wrapper catches it there and hands the text out through the
    // reference.
    ASSERT_TRUE(Support::RunToEnd([](Pellor::Routine step, std::string& out) -> Pellor::Routine {
        try {
            co_await std::move(step);
        } catch (const std::exception& e) {
            out = e.what();
        }
    }(a->VX_InitAssetSystem(), why)));
    EXPECT_EQ(why, "AssetSystem Exception:Can not Load BundleAssets");
}

TEST_F(Assets, BuiltinResourcesComeBackAsCopiesOnlyWhenTheyAreSceneObjects) {
    TestSupport::TempFolder builtin;
    TestSupport::WriteFile(builtin.path() / "Prefabs" / "view.json", kTree);
    TestSupport::WriteFile(builtin.path() / "table.json", kLan);
    Pellor::BuiltinResources::SetFolders({builtin.path().string()});
    Pellor::Value view = AssetSystem::VX_LoadFromResources("Prefabs/view");
    auto* obj = dynamic_cast<Pellor::SceneObject*>(view.AsObject());
    ASSERT_TRUE(obj);
    EXPECT_FALSE(obj->isHidden()) << "a copy in the scene";
    Pellor::Value table = AssetSystem::VX_LoadFromResources("table");
    EXPECT_TRUE(std::dynamic_pointer_cast<AssetsLanDataBase>(table.AsShared()));
    EXPECT_TRUE(AssetSystem::VX_LoadFromResources("nothing").isNil());
    // The folders and loaded resources are global state, and the temporary folder goes at the end
    // of the test, so both are reset here.
    Pellor::BuiltinResources::SetFolders({});
    Pellor::BuiltinResources::Clear();
}

}  // namespace

// The engine wakes the manager once; a script that calls its OnAwake again (it is a member
// scripts can reach) must not put the shipped asset table back over the installed one.
TEST_F(Assets, AScriptsSecondAwakeLeavesTheInstalledTableAlone) {
    // The shipped table names a package the installed folder does not have.
    std::string table = "1;ghost;BundleAssets/ghost\n";
    std::vector<uint8_t> bytes(table.begin(), table.end());
    GHelper::VX_BytesKey(bytes, static_cast<uint32_t>(GlobalSettings::ConfigEncBKey()));
    TestSupport::WriteFile(s_Root / "shipped" / "assettable.asset", std::string(bytes.begin(), bytes.end()));
    TestSupport::WriteFile(s_Root / "shipped" / "ghost", "x");
    // Uses up the one wake-up that may load the shipped table, if the engine has not done so
    // already. Start then puts the installed table in place, and the second call further down must
    // leave that one alone.
    a->VX_OnAwake();  // the engine's wake-up, whenever it came
    Start();
    ASSERT_TRUE(a->VX_LoadObjectImage("hero@lan"));
    // Drops the buffered hero package, so the load after the second awake has to find it through
    // the table. With hero still buffered it would succeed even with the wrong table.
    a->VX_ClearAll(false);
    a->VX_OnAwake();  // a script's
    EXPECT_TRUE(a->VX_LoadObjectImage("hero@lan")) << ErrorText();
    EXPECT_FALSE(AssetDataBases::VX_GetAssetInfo("ghost"));
    std::filesystem::remove(s_Root / "shipped" / "assettable.asset");
    std::filesystem::remove(s_Root / "shipped" / "ghost");
}
