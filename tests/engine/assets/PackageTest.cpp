/*
 * Follows packages from opening to unloading. UiPackage writes a small package with a template,
 * some plain bytes and a template that cannot be built, and the tests load from it by full name,
 * either at once or through requests that a worker serves and the caller polls. Much of what is
 * checked is lifetime: a package hands out the same object for the same name, and the flag given
 * to Unload decides whether assets still held survive. Destroyed scene objects are looked at after
 * Scene::FlushDestroyed.
 */
#include "engine/assets/Package.h"

#include <gtest/gtest.h>

#include <thread>

#include "AssetTestSupport.h"
#include "engine/assets/Asset.h"
#include "engine/assets/PackageManifest.h"
#include "engine/assets/Template.h"
#include "engine/render/Texture.h"

namespace Pellor {
namespace {

using AssetTest::Bytes;

class PackageTest : public AssetTest::Fixture {
protected:
    std::string UiPackage() {
        PackageWriter w("ui_shop");
        w.AddDependency("common");
        w.AddAsset("ui_shop", AssetKind::Template,
                   Bytes(R"({"name": "shop", "children": [{"name": "title"}, {"name": "list"}]})"));
        w.AddAsset("ui_shop@icon", AssetKind::Bytes, Bytes("PNG..."));
        w.AddAsset("ui_shop@broken", AssetKind::Template, Bytes(R"({"components": [{"type": "Nope"}]})"));
        return Write(w, "ui_shop.pkg");
    }
    // Waits for the worker, polling as a routine would once a frame.
    static void Await(AssetRequest& r) {
        // At least 1 ms for each of 5000 rounds, so a stuck request fails after some five seconds
        // instead of hanging the run. The polling does more than wait: a request builds its asset
        // when polled.
        for (int i = 0; i < 5000 && !r.isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(r.isDone());
    }
};

TEST_F(PackageTest, AssetsAreFoundByFullNameAndAreTheSameObjectEachTime) {
    auto pkg = Package::LoadFromFile(UiPackage());
    ASSERT_NE(pkg, nullptr) << AllErrors();
    EXPECT_EQ(pkg->name(), "ui_shop");
    EXPECT_EQ(pkg->dependencies(), std::vector<std::string>{"common"});
    EXPECT_EQ(pkg->loadedAssetCount(), 0u);  // nothing is read before it is asked for

    auto icon = pkg->LoadAsset<BytesAsset>("ui_shop@icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->text(), "PNG...");
    EXPECT_EQ(icon->name(), "ui_shop@icon");
    // The untyped call finds the object that the typed one loaded; the type asked for makes no
    // second copy.
    EXPECT_EQ(pkg->LoadAsset("ui_shop@icon"), icon);

    auto shop = pkg->LoadAsset<Template>("ui_shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->root()->name(), "shop");
    EXPECT_EQ(pkg->LoadAsset("ui_shop"), shop);
    EXPECT_TRUE(errors.empty()) << AllErrors();

    EXPECT_EQ(pkg->LoadAsset("icon"), nullptr);  // the name is the whole name
    std::string why;
    EXPECT_EQ(pkg->LoadAsset("ui_shop@broken", &why), nullptr);
    EXPECT_NE(why.find("ui_shop.pkg: ui_shop@broken: components[0](Nope): unknown type \"Nope\""), std::string::npos)
        << why;
    // Two refused loads, two errors: asking for the reason through `why` does not keep it out of
    // the log.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(PackageTest, PicturesComeBackAsTextures) {
    Texture2D picture(3, 2);
    // The far corner of a 3 by 2 picture, so swapped axes or rows in the wrong order would show.
    picture.SetPixel32(2, 1, Color32(10, 20, 30, 255));
    PackageWriter w("icons");
    // Stored as plain Bytes, yet loaded as a Texture2D: the content decides, not the kind in the
    // index.
    w.AddAsset("icons@sheet", AssetKind::Bytes, picture.EncodeToPNG());
    // Begins as a JPEG does and then breaks off. Such data has to fail as a picture and not fall
    // back to a BytesAsset.
    w.AddAsset("icons@jpeg", AssetKind::Bytes, {0xFF, 0xD8, 0xFF, 0x00});
    auto pkg = Package::LoadFromFile(Write(w, "icons.pkg"));
    ASSERT_NE(pkg, nullptr) << AllErrors();
    auto sheet = pkg->LoadAsset<Texture2D>("icons@sheet");
    ASSERT_NE(sheet, nullptr) << AllErrors();
    EXPECT_EQ(sheet->width(), 3);
    EXPECT_EQ(sheet->GetPixel32(2, 1), Color32(10, 20, 30, 255));
    EXPECT_EQ(pkg->LoadAsset("icons@sheet"), sheet);
    std::string why;
    EXPECT_EQ(pkg->LoadAsset("icons@jpeg", &why), nullptr) << "a damaged picture is refused";
    EXPECT_NE(why.find("cannot be decoded"), std::string::npos) << why;
}

TEST_F(PackageTest, UnloadKeepsHeldAssetsOrDestroysThemEvenWhileHeld) {
    std::string path = UiPackage();
    auto keep = Package::LoadFromFile(path);
    auto kept = keep->LoadAsset<Template>("ui_shop");
    // false closes the package to further loads but leaves `kept` whole, so it can still be
    // instantiated.
    keep->Unload(false);
    EXPECT_TRUE(keep->isUnloaded());
    EXPECT_EQ(keep->LoadAsset("ui_shop"), nullptr);
    ASSERT_NE(kept->root(), nullptr);
    SceneObject* copy = kept->Instantiate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->childCount(), 2);

    auto drop = Package::LoadFromFile(path);
    auto dropped = drop->LoadAsset<Template>("ui_shop");
    auto bytes = drop->LoadAsset<BytesAsset>("ui_shop@icon");
    // Watches the tree without owning it, which is how the test can see the tree go.
    Ref<SceneObject> tree(dropped->root());
    drop->Unload(true);
    Scene::Get().FlushDestroyed();
    EXPECT_TRUE(dropped->IsDestroying());
    EXPECT_EQ(dropped->root(), nullptr);
    EXPECT_TRUE(tree.IsNull());
    // A destroyed template can still be called through the pointer held here; it just gives no
    // copy.
    EXPECT_EQ(dropped->Instantiate(), nullptr);
    EXPECT_TRUE(bytes->IsDestroying());
    EXPECT_EQ(bytes->length(), 0);
    EXPECT_EQ(copy->transform()->childCount(), 2);  // copies belong to the scene
}

TEST_F(PackageTest, FreeingATemplateFreesItsHiddenTree) {
    auto pkg = Package::LoadFromFile(UiPackage());
    // Counted after opening and before loading, because opening alone builds no objects.
    size_t before = Scene::Get().objectCount();
    // The pointer returned by LoadAsset ends with this statement, which leaves the package as the
    // template's only owner.
    Ref<SceneObject> root(pkg->LoadAsset<Template>("ui_shop")->root());
    // Three more: "shop" with its children "title" and "list".
    EXPECT_EQ(Scene::Get().objectCount(), before + 3);
    pkg.reset();  // nothing else holds the template
    Scene::Get().FlushDestroyed();
    EXPECT_TRUE(root.IsNull());
    EXPECT_EQ(Scene::Get().objectCount(), before);
}

TEST_F(PackageTest, ThreadedAsyncLoadsDecodeOnTheWorkerAndBuildWhenPolled) {
    auto pkg = Package::LoadFromFile(UiPackage());
    auto a = pkg->LoadAssetAsync("ui_shop");
    // Asked for again before the first request is finished; both still have to end with one and
    // the same object.
    auto b = pkg->LoadAssetAsync("ui_shop");
    auto icon = pkg->LoadAssetAsync("ui_shop@icon");
    auto missing = pkg->LoadAssetAsync("ui_shop@none");
    auto broken = pkg->LoadAssetAsync("ui_shop@broken");
    Await(*a);
    Await(*b);
    Await(*icon);
    Await(*missing);
    Await(*broken);
    ASSERT_NE(a->asset(), nullptr);
    EXPECT_EQ(a->asset(), b->asset());
    EXPECT_EQ(pkg->LoadAsset("ui_shop"), a->asset());
    EXPECT_EQ(std::dynamic_pointer_cast<BytesAsset>(icon->asset())->text(), "PNG...");
    EXPECT_EQ(missing->asset(), nullptr);
    // A name that does not exist ends the request with a reason; it does not leave the caller
    // polling for ever.
    EXPECT_EQ(missing->error(), "no such asset");
    EXPECT_EQ(broken->asset(), nullptr);

    // An asset loaded already comes back at the first poll.
    auto again = pkg->LoadAssetAsync("ui_shop");
    EXPECT_TRUE(again->isDone());
    EXPECT_EQ(again->asset(), a->asset());

    // Unloaded while the worker reads: the request ends without an asset.
    auto late = pkg->LoadAssetAsync("ui_shop@icon");
    // `late` has not been polled yet, so it has no asset even if the worker has finished reading.
    // The result is null however the two threads are timed.
    pkg->Unload(false);
    Await(*late);
    EXPECT_EQ(late->asset(), nullptr);

    // Shutting the worker down ends what is still queued; a later load starts it again.
    auto pkg2 = Package::LoadFromFile(UiPackage());
    auto r = pkg2->LoadAssetAsync("ui_shop@icon");
    Packages::Shutdown();
    // Only the end of the request is checked: whether the worker got to it before the shutdown is
    // a matter of timing.
    Await(*r);
    auto r2 = pkg2->LoadAssetAsync("ui_shop@icon");
    Await(*r2);
    EXPECT_NE(r2->asset(), nullptr);
    // The load before this one started the worker again, so it has to be stopped once more.
    Packages::Shutdown();
}

TEST_F(PackageTest, ManifestGivesDirectAndIndirectDependencies) {
    std::vector<PackageManifestEntry> entries = {
        {"ui/shop", {"common", "ui/atlas"}},
        {"ui/atlas", {"fonts", "common"}},
        {"fonts", {}},
        {"common", {"ui/shop"}},  // a cycle is harmless
        {"ui/shop", {"ignored"}},
    };
    PackageWriter w("BundleAssets");
    w.AddAsset("PackageManifest", AssetKind::Data, PackageManifest::Write(entries));
    auto pkg = Package::LoadFromFile(Write(w, "BundleAssets"));
    auto m = pkg->LoadAsset<PackageManifest>("PackageManifest");
    ASSERT_NE(m, nullptr) << AllErrors();
    // The list keeps the repeated "ui/shop", but lookups take the first entry of a name, so
    // "ignored" turns up in no result below.
    EXPECT_EQ(m->GetAllPackages(), (std::vector<std::string>{"ui/shop", "ui/atlas", "fonts", "common", "ui/shop"}));
    EXPECT_EQ(m->GetDirectDependencies("ui/shop"), (std::vector<std::string>{"common", "ui/atlas"}));
    // Direct ones come first, then what they need: "ui/atlas" adds "fonts". "common" leads back to
    // "ui/shop", which is left out of its own list, and nothing is named twice.
    EXPECT_EQ(m->GetAllDependencies("ui/shop"), (std::vector<std::string>{"common", "ui/atlas", "fonts"}));
    EXPECT_EQ(m->GetAllDependencies("common"), (std::vector<std::string>{"ui/shop", "ui/atlas", "fonts"}));
    EXPECT_TRUE(m->GetAllDependencies("fonts").empty());
    EXPECT_TRUE(m->GetAllDependencies("nowhere").empty());
    EXPECT_FALSE(m->Contains("nowhere"));
    EXPECT_EQ(PackageManifest::Write(entries), PackageManifest::Write(entries));
    // Unloading the manifest's package keeps the manifest usable.
    pkg->Unload(false);
    EXPECT_EQ(m->GetDirectDependencies("ui/atlas"), (std::vector<std::string>{"fonts", "common"}));
}

TEST_F(PackageTest, AStreamClosedUnderThePackageFailsItsLoads) {
    auto stream = FilePackageStream::Open(UiPackage());
    auto pkg = Package::LoadFromStream(stream);
    ASSERT_NE(pkg, nullptr);
    // The test and the package share this stream, so closing it here takes it away from the
    // package too.
    stream->Close();
    std::string why;
    EXPECT_EQ(pkg->LoadAsset("ui_shop@icon", &why), nullptr);
    EXPECT_EQ(why, "the package's stream is closed");
    // A closed stream is refused at opening as well, not just at the first load.
    EXPECT_EQ(Package::LoadFromStream(stream), nullptr);
    EXPECT_EQ(Package::LoadFromFile(temp / "missing.pkg"), nullptr);
    EXPECT_NE(AllErrors().find("missing.pkg: cannot open"), std::string::npos) << AllErrors();
}

}  // namespace
}  // namespace Pellor
