// The example's skinned model drawn offscreen in mid-animation among a sprite, a line strip
// and particles, probed pixel by pixel; and its pose baked into a mesh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Offscreen.h"
#include "engine/EngineClasses.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Model.h"
#include "engine/object/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"

using namespace Pellor;

namespace {

constexpr Color32 kBackground{20, 20, 40, 255};

// A 160 x 160 screen, an orthographic camera 2.5 units high (64 pixels a unit) centred on
// (0, 1), looking along +z at the totem's back, so that its right side is on the right.
class SkinnedModel : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineClasses();
        Device::SetScreenSize(160, 160);
        Log::SetHandler([this](std::string_view m, std::string_view, LogKind k) {
            if (k == LogKind::Error) errors.emplace_back(m);
        });
        SceneObject* o = Scene::Get().CreateObject("camera");
        o->transform()->setPosition({0, 1, -10});
        auto* c = o->AddComponent<Camera>();
        c->setOrthographic(true);
        c->setOrthographicSize(1.25f);
        c->setBackgroundColor(kBackground.ToColor());
        std::ifstream in(std::string(VARNIX_SOURCE_DIR) + "/examples/arena/Assets/totem.glb", std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        std::string error;
        model = Model::Load("totem", bytes, error);
        ASSERT_NE(model, nullptr) << error;
        totem = model->Instantiate();
        ASSERT_NE(totem, nullptr);
        skin = totem->transform()->Find("Body")->sceneObject()->GetComponent<SkinnedMeshRenderer>();
    }
    void TearDown() override {
        Scene::Get().Clear();
        Log::SetHandler(nullptr);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(1.0f / 60);
    }
    // The screen pixel of a world point on the z = 0 plane.
    static int Px(float x) { return static_cast<int>((x + 1.25f) * 64); }
    static int Py(float y) { return static_cast<int>((y + 0.25f) * 64); }

    std::shared_ptr<Model> model;
    SceneObject* totem = nullptr;
    SkinnedMeshRenderer* skin = nullptr;
    std::vector<std::string> errors;
};

bool Orange(Color32 c) { return c.r > 130 && c.r > c.g + 40 && c.g > c.b + 30; }
bool Blue(Color32 c) { return c.b > 130 && c.b > c.r + 60; }

TEST_F(SkinnedModel, MidBendTheTexturedTotemLeansLeftWithItsArmOnTheRightAmongASpriteALineAndParticles) {
    // A green sprite in front of the totem's foot but sorted before it: the totem covers it.
    auto green = std::make_shared<Texture2D>(4, 4);
    green->Fill({0, 200, 0, 255});
    green->Apply();
    SceneObject* so = Scene::Get().CreateObject("sprite");
    so->transform()->setPosition({-0.6f, 0.0f, -1});
    auto* sprite = so->AddComponent<SpriteRenderer>();
    sprite->setSprite(Sprite::Create(green, {0, 0, 4, 4}, {0.5f, 0.5f}, 4));  // one unit square
    sprite->setSortingOrder(-1);
    // A red line strip across the totem at y = 1, sorted after it.
    auto* line = Scene::Get().CreateObject("line")->AddComponent<LineRenderer>();
    line->SetPositions({{-1.2f, 1, -1}, {0, 1, -1}, {1.2f, 1, -1}});
    line->setWidth(0.1f);
    line->setStartColor(Color::red());
    line->setEndColor(Color::red());
    line->setSortingOrder(1);
    // A still cyan particle on the line's left end, sorted after the line, though behind it.
    SceneObject* po = Scene::Get().CreateObject("particles");
    po->transform()->setPosition({-0.9f, 1, 0.5f});
    auto* p = po->AddComponent<ParticleSystem>();
    p->setRateOverTime(0);
    p->setStartLifetime(100);
    p->setStartSpeed(0);
    p->setStartSize(0.4f);
    p->setStartColor(Color::cyan());
    p->setShape(ParticleSystemShapeType::Box);
    p->setBoxSize({0, 0, 0});
    p->setBursts({{0, 1, 1, 0.01f}});
    p->setSortingOrder(2);

    auto* animator = totem->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    animator->Play("Bend", 0, 0);
    Frames(30);  // half a second: the upper bone at its lean to the model's left
    EXPECT_NEAR(animator->currentNormalizedTime(), 0.25f, 1e-3f);

    std::string path =
        (std::filesystem::temp_directory_path() / ("skinned-model-" + std::to_string(getpid()) + ".png")).string();
    Graphics::CaptureScreenshot(path);
    Frames(1);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto shot = Texture2D::Decode("shot", bytes);
    std::filesystem::remove(path);
    ASSERT_NE(shot, nullptr);
    auto at = [&](float x, float y) { return shot->GetPixel32(Px(x), Py(y)); };

    // The upper half leans to the screen's left (the model's left, seen from behind) ...
    float top = 1.0f + std::cos(40 * Mathf::Deg2Rad) * 0.9f, lean = std::sin(40 * Mathf::Deg2Rad) * 0.9f;
    EXPECT_TRUE(Orange(at(-lean, top))) << "the leaning top";
    EXPECT_EQ(at(lean, top), kBackground) << "not to the right";
    // ... and the arm, blue from its own corner of the texture, sticks out to the right.
    EXPECT_TRUE(Blue(at(0.6f, 0.7f))) << "the arm";
    EXPECT_EQ(at(-0.6f, 0.7f), kBackground) << "no arm on the left";
    // The faces toward the camera are drawn (not culled) and lit by the light behind it.
    Color32 foot = at(0.1f, 0.3f);
    EXPECT_TRUE(Orange(foot));
    EXPECT_GT(foot.r, 150) << "lit, not only the ambient light";

    EXPECT_EQ(at(-0.9f, 0.2f), Color32(0, 200, 0, 255)) << "the sprite beside the totem";
    EXPECT_TRUE(Orange(at(-0.2f, 0.2f))) << "the totem, sorted later, covers the sprite in front of it";
    EXPECT_EQ(at(0.05f, 1.0f), Color32(255, 0, 0, 255)) << "the line over the totem";
    EXPECT_EQ(at(-0.9f, 1.0f), Color32(0, 255, 255, 255)) << "the particle over the line";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SkinnedModel, BakeMeshCopiesThePresentPoseAndLostBonesLeaveVerticesAtRest) {
    auto* animator = totem->GetComponent<Animator>();
    animator->Play("Bend", 0, 0.25f);  // the lean, now
    auto baked = std::make_shared<Mesh>();
    skin->BakeMesh(baked);
    const Mesh& rest = *skin->sharedMesh();
    ASSERT_EQ(baked->vertexCount(), rest.vertexCount());
    EXPECT_EQ(baked->triangles(), rest.triangles());
    EXPECT_EQ(baked->uv(), rest.uv());
    EXPECT_TRUE(baked->boneWeights().empty());
    // The column's top (at height 2 when at rest) has moved left and down; the arm has not
    // moved. The bake is in the body node's own space, where the data is z-up.
    EXPECT_NEAR(baked->bounds().max().z, 1.0f + std::cos(40 * Mathf::Deg2Rad) + 0.25f * std::sin(40 * Mathf::Deg2Rad),
                1e-3f);
    EXPECT_LT(baked->bounds().min().x, -0.8f);
    EXPECT_NEAR(baked->bounds().max().x, 0.8f, 1e-4f);
    EXPECT_NEAR(skin->bounds().max().y, baked->bounds().max().z, 1e-3f) << "the renderer's bounds follow the pose";

    // Moving the whole totem moves the drawing but not the baked mesh (its own space).
    totem->transform()->setPosition({5, 0, 0});
    auto again = std::make_shared<Mesh>();
    skin->BakeMesh(again);
    EXPECT_NEAR(again->bounds().max().z, baked->bounds().max().z, 1e-4f);

    Scene::Get().Destroy(totem->transform()->Find("Base/Upper")->sceneObject());
    Frames(1);
    skin->BakeMesh(again);
    EXPECT_NEAR(again->bounds().max().z, 2.0f, 1e-4f) << "vertices of a lost bone stay where the mesh has them";
    skin->BakeMesh(nullptr);
    skin->setSharedMesh(nullptr);
    skin->BakeMesh(again);
    EXPECT_EQ(again->vertexCount(), 0);
    Frames(1);  // and draws nothing, harmlessly
}

}  // namespace
