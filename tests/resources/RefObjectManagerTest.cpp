/*
 * Tests a cache that keeps shared objects by name with a use count. Retain, release and counted
 * lookups move the count, and a sweep, run by a pause or by the timer, drops entries whose count
 * is 0. A load that misses goes to the asset system and registers the result. The cache is
 * process-wide, so the fixture empties it before each test.
 */
#include "resources/RefObjectManager.h"

#include <gtest/gtest.h>

#include "engine/assets/Asset.h"
#include "engine/object/Engine.h"
#include "resources/ResourceFixture.h"

using namespace Varnix;

namespace {

std::shared_ptr<Pellor::Object> Named(const std::string& name) {
    auto a = std::make_shared<Pellor::BytesAsset>();
    a->setName(name);
    return a;
}

class RefCache : public Support::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        m = RefObjectManager::VX_GetInstance();
        m->VX_OnReset();
    }
    RefObjectManager* m = nullptr;
};

TEST_F(RefCache, RegisteringHoldsNothingAndLikeNamedObjectsShareAnEntry) {
    auto tex = Named("tex"), twin = Named("tex"), idle = Named("idle");
    m->VX_RetainRef(tex);
    m->VX_RetainRef(idle);
    EXPECT_EQ(m->RefcountOf("tex"), 0) << "a new entry starts at 0";
    m->VX_RetainRef(twin);
    EXPECT_EQ(m->RefcountOf("tex"), 1);
    EXPECT_EQ(m->VX_GetRefObject("tex", false), tex) << "the second object is not cached";
    // The count is 1 here, so the first release brings it to 0 and the second must leave it there.
    m->VX_ReleaseRef(tex.get());
    m->VX_ReleaseRef(tex.get());
    EXPECT_EQ(m->RefcountOf("tex"), 0) << "no release below 0";
    m->VX_ReleaseRef(Named("none").get());
    EXPECT_EQ(m->VX_GetRefObject("tex", true), tex);
    EXPECT_EQ(m->RefcountOf("tex"), 1);
    EXPECT_FALSE(m->VX_GetRefObject<AssetsLanDataBase>("tex", true)) << "another type gives null";
    EXPECT_EQ(m->RefcountOf("tex"), 1) << "and counts nothing";
    EXPECT_EQ(m->VX_GetRefObject<Pellor::BytesAsset>("tex", true), tex);
    EXPECT_EQ(m->RefcountOf("tex"), 2);
    EXPECT_NE(m->ToString().find("\t tex | type<BytesAsset> | ref -> 2\n"), std::string::npos) << m->ToString();

    // A pause sweeps at once; the timer runs on from where it was.
    std::weak_ptr<Pellor::Object> gone = idle;
    // The cache becomes the last owner; with this pointer still held, the weak pointer could not
    // expire after the sweep.
    idle.reset();
    m->OnApplicationPause(false);
    EXPECT_EQ(m->Count(), 2);
    m->OnApplicationPause(true);
    EXPECT_EQ(m->Count(), 1);
    EXPECT_TRUE(gone.expired()) << "freed once nothing else holds it";
    // The count of 2 kept tex through the pause sweep and would keep it through the timed one as
    // well.
    m->VX_ClearRef(tex.get());
    m->autoReleaseTime = 1;
    // Three frames of a third of a second add up to the one-second interval.
    for (int i = 0; i < 3; ++i) {
        Pellor::Engine::Get().Frame(1.0f / 3);
        m->VX_OnUpdate();
    }
    EXPECT_EQ(m->Count(), 0) << "the timed sweep";
    m->autoReleaseTime = 30;
}

TEST_F(RefCache, LoadsMissesFromTheAssetSystemWithoutAPackageReference) {
    Manifest({{"obj_tables", {}}});
    Package("obj_tables", {{"obj_tables", R"({ "type": "AssetsLanDataBase" })"}});
    Start();
    auto first = m->VX_LoadRefObject<AssetsLanDataBase>("obj_tables", true);
    ASSERT_TRUE(first);
    EXPECT_EQ(m->RefcountOf("obj_tables"), 0) << "a miss registers at 0";
    EXPECT_EQ(AssetSystem::VX_GetInstance()->VX_GetBuffered("obj_tables")->refCount(), 0);
    EXPECT_EQ(m->VX_LoadRefObject("obj_tables", true), first);
    EXPECT_EQ(m->RefcountOf("obj_tables"), 1) << "a hit adds 1";
    EXPECT_TRUE(m->VX_LoadRefObject<Pellor::BytesAsset>("obj_tables", false)) << "returned whatever its type";
    m->VX_OnReset();
    // -1 means no entry, unlike 0, which is an entry that nobody holds.
    EXPECT_EQ(m->RefcountOf("obj_tables"), -1);
    EXPECT_FALSE(m->VX_GetRefObject("obj_tables", false));
}

}  // namespace
