// The preview rigs and their manager, which scripts never hold: rigs named and placed in
// the order they are made, at most three kept idle, shown objects kept by alias and given
// back as their kind asks, and an element's rig returned even when its view is destroyed
// without a reset.
#include <gtest/gtest.h>

#include "core/log/Debugger.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/toolkit/RectTransform.h"
#include "resources/EntityObject.h"
#include "ui/preview/RenderPreviewManager.h"
#include "ui/preview/UIPreview.h"

namespace Varnix {
namespace {

using Pellor::Scene;
using Pellor::SceneObject;
using Pellor::Vector3;

// Rig names and places come from a static counter, and the manager is shared by all tests, so
// SetUp puts the counter back to 0 and wakes the manager before each one. The first rig is then
// \"1\" again.
class RenderPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderPreviewManager::s_Index = 0;
        manager = RenderPreviewManager::VX_GetInstance();
        manager->VX_OnAwake();
    }
    void TearDown() override {
        manager->VX_OnAwake();
        Scene::Get().Clear();
    }
    static void Frame() { Pellor::Engine::Get().Frame(1.0f / 60); }
    RenderPreviewManager* manager = nullptr;
};

TEST_F(RenderPreviewTest, RigsAreNamedAndPlacedInOrderAndAtMostThreeWaitIdle) {
    std::vector<std::unique_ptr<RenderPreview>> rigs;
    // All four are held at once, so none can be served from the pool and four different rigs are
    // made.
    for (int i = 0; i < 4; ++i) rigs.push_back(manager->VX_AcquirePreview());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rigs[i]->root()->name(), std::to_string(i + 1));
        // Rigs stand 12 units apart along x, the first at -12 and the fourth at -48, so what one
        // shows is kept away from the next.
        EXPECT_EQ(rigs[i]->position(), (Vector3{-12.0f * static_cast<float>(i + 1), 0, 0}));
        EXPECT_EQ(rigs[i]->root()->transform()->parent(), manager->root()->transform());
        ASSERT_TRUE(rigs[i]->texture());
        EXPECT_EQ(rigs[i]->texture()->width(), 1024);
        // The camera draws into its own rig's texture, so rigs can be shown side by side.
        EXPECT_EQ(rigs[i]->camera()->targetTexture(), rigs[i]->texture());
    }
    Pellor::Camera* cam = rigs[0]->camera();
    EXPECT_EQ(cam->nearClipPlane(), 1);
    EXPECT_EQ(cam->farClipPlane(), 6);
    // The background is fully transparent, so only the shown objects cover what lies behind the
    // preview.
    EXPECT_EQ(cam->backgroundColor(), (Pellor::Color{0, 0, 0, 0}));
    EXPECT_EQ(cam->transform()->localEulerAngles(), (Vector3{0, 180, 0}));

    // Taken before the release, because the rig is handed over there and its root may be gone
    // afterwards. The reference can be tested safely in either case.
    Pellor::Ref<SceneObject> fourth(rigs[3]->root());
    // Given back in the order 1 to 4, so the pool is full when the fourth arrives.
    for (auto& r : rigs) manager->VX_ReleasePreview(std::move(r));
    EXPECT_EQ(manager->pooledCount(), 3u);
    EXPECT_TRUE(!fourth || fourth->IsDestroying()) << "the rig beyond three is released for good";

    // A pooled rig serves again at its own place; a new one is numbered on.
    auto again = manager->VX_AcquirePreview();
    // The rig given back last among those kept is the first to serve again.
    EXPECT_EQ(again->root()->name(), "3");
    EXPECT_EQ(again->position(), (Vector3{-36, 0, 0}));
    EXPECT_TRUE(again->camera()->isActiveAndEnabled());
    std::vector<std::unique_ptr<RenderPreview>> more;
    // The pool still holds rigs 1 and 2, so the third request makes a new rig. The counter goes on
    // from 4, though rig 4 is gone: the name is 5 and the place -12 * 5 = -60.
    for (int i = 0; i < 3; ++i) more.push_back(manager->VX_AcquirePreview());
    EXPECT_EQ(more.back()->root()->name(), "5");
    EXPECT_EQ(more.back()->position(), (Vector3{-60, 0, 0}));
}

TEST_F(RenderPreviewTest, ShownObjectsKeepTheirFirstAliasAndGoBackAsTheirKindAsks) {
    auto rig = manager->VX_AcquirePreview();
    SceneObject* plain = Scene::Get().CreateObject("plain");
    plain->transform()->setPosition({5, 5, 5});
    rig->VX_Add(plain, true, "first");
    plain->transform()->setLocalPosition({1, 2, 3});
    // Adding an object that is already shown neither lists it twice nor renames it, but it does
    // place it again, which undoes the local position set just before.
    rig->VX_Add(plain, true, "second");
    EXPECT_EQ(rig->shownCount(), 1u);
    EXPECT_EQ(*rig->AliasOf(plain), "first");
    EXPECT_EQ(plain->transform()->localPosition(), (Vector3{0, 0, 0})) << "placed again at the pivot";
    EXPECT_EQ(rig->VX_Get("plain"), plain) << "found by its own name too";

    SceneObject* pooled = Scene::Get().CreateObject("pooled");
    auto* entity = pooled->AddComponent<EntityObject>();
    rig->VX_Add(entity->transform(), true, "");
    // An empty alias falls back to the object's own name, which is what the removal below uses.
    EXPECT_EQ(*rig->AliasOf(entity->transform()), "pooled");
    rig->VX_Remove("pooled");
    // An object with an EntityObject is marked released and detached, still alive for its pool.
    // The plain object below has no pool to go to and is destroyed.
    EXPECT_TRUE(entity->isReleased());
    EXPECT_EQ(pooled->transform()->parent(), nullptr);
    EXPECT_FALSE(pooled->IsDestroying());

    rig->VX_Remove(plain);
    EXPECT_TRUE(plain->IsDestroying());

    Debugger::IsActive = true;
    auto texture = std::make_shared<Pellor::Texture2D>();
    // A texture is not something that can stand in a scene, so it is refused: nothing is listed
    // and an error is logged. Logging is switched on just around this step.
    rig->VX_Add(texture.get(), true, "");
    EXPECT_EQ(rig->shownCount(), 0u);
    EXPECT_NE(Debugger::VX_GetInstance()->logger().VX_GetTagMessage("Error").find(
                  "Can not Add Object[Texture2D] to PreviewManger"),
              std::string::npos);
    Debugger::IsActive = false;
    manager->VX_ReleasePreview(std::move(rig));
}

TEST_F(RenderPreviewTest, AnElementDestroyedWithoutAResetGivesItsRigBack) {
    SceneObject* o = Scene::Get().CreateObject("preview", Pellor::RectTransform::StaticClass(), nullptr);
    auto* preview = o->AddComponent<UIPreview>();
    // The element keeps the setting until it has a rig; adding an object takes the rig, and the
    // camera then gets the 35.
    preview->setFOV(35);
    EXPECT_EQ(preview->rig(), nullptr) << "a setting alone takes no rig";
    preview->VX_AddObject(Scene::Get().CreateObject("shown"));
    ASSERT_NE(preview->rig(), nullptr);
    EXPECT_EQ(preview->rig()->camera()->fieldOfView(), 35);
    EXPECT_EQ(preview->texture(), preview->rig()->texture());
    // A number names nothing to show, so the object already there stays.
    preview->VX_SetValue(Pellor::Value(7));
    EXPECT_EQ(preview->rig()->shownCount(), 1u);
    // Counted from here because the pool may already hold rigs. The destruction finishes within
    // the frame, and the rig must be back after it, with no reset called on the element.
    size_t idle = manager->pooledCount();
    Scene::Get().Destroy(o);
    Frame();
    EXPECT_EQ(manager->pooledCount(), idle + 1);
}

// The list of free targets is static, so the counts are compared with the one read after both
// targets were borrowed.
TEST(TemporaryRenderTexture, AGivenBackTargetServesTheNextBorrowerOfItsSizeOnly) {
    auto a = Pellor::RenderTexture::GetTemporary(64, 32);
    auto b = Pellor::RenderTexture::GetTemporary(64, 32);
    EXPECT_NE(a, b);
    size_t idle = Pellor::RenderTexture::freeTemporaryCount();
    Pellor::RenderTexture::ReleaseTemporary(a);
    // If the second release were taken too, the same target could later be lent to two borrowers
    // at once.
    Pellor::RenderTexture::ReleaseTemporary(a);  // twice: once only
    EXPECT_EQ(Pellor::RenderTexture::freeTemporaryCount(), idle + 1);
    auto other = Pellor::RenderTexture::GetTemporary(64, 16);
    EXPECT_NE(other, a) << "another size is another target";
    // The size matches again, so the target given back is lent once more and leaves the free list.
    EXPECT_EQ(Pellor::RenderTexture::GetTemporary(64, 32), a);
    // It has the same size as the lent ones, so only its origin can be the reason for refusing it.
    auto plain = std::make_shared<Pellor::RenderTexture>(64, 32);
    Pellor::RenderTexture::ReleaseTemporary(plain);
    EXPECT_EQ(Pellor::RenderTexture::freeTemporaryCount(), idle) << "a target never lent is not taken";
    // Gives back what was borrowed, so that the test leaves no target on loan.
    for (auto& t : {a, b, other}) Pellor::RenderTexture::ReleaseTemporary(t);
}

}  // namespace
}  // namespace Varnix
