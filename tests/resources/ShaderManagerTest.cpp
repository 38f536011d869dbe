/*
 * Checks how shaders are found and handed out: first from a shader package by the last part of
 * their name, then from the engine, with found ones cached. Grey and transparent kinds, shared
 * materials and the replacing of shaders on scene objects build on that lookup. Tests that need
 * the package write it with ShaderPackage, which also starts the asset system, and then call
 * VX_OnStart; lookups made before that call get the engine's shaders. The manager is process-wide,
 * so cached results last until VX_OnReset.
 */
#include "resources/ShaderManager.h"

#include <gtest/gtest.h>

#include "ResourceFixture.h"
#include "engine/object/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace Varnix {
namespace {

using Support::ErrorText;

// A fragment stage that compiles, with the directives given before it.
std::string Source(const std::string& directives) {
    return directives + "precision mediump float;\nout vec4 o_Color;\nvoid main() { o_Color = vec4(1.0); }\n";
}

class ShaderManagerTest : public Support::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        ShaderManager::VX_GetInstance()->VX_OnReset();
    }
    void TearDown() override {
        ShaderManager::VX_GetInstance()->VX_OnReset();
        ShaderManager::s_ClearGhostCache = nullptr;
        // The scene is shared by the whole process, so objects made in one test would otherwise
        // still be there in the next.
        Pellor::Scene::Get().Clear();
        ResourceTest::TearDown();
    }
    // The shader package with "UIPreview" (queue 3333) and "Hero", whose grey kind is "HeroGrey".
    void ShaderPackage(bool withOther = false) {
        Pellor::PackageWriter w(ShaderManager::SHADER_PACKAGE);
        auto add = [&](const std::string& name, const std::string& src) {
            w.AddAsset(name, Pellor::AssetKind::Shader, std::vector<uint8_t>(src.begin(), src.end()));
        };
        add("UIPreview", Source("#pragma queue 3333\n"));
        // The kind gives a full path, but the lookup goes by the last part, so
        // "Game/Role/HeroGrey" leads to the "HeroGrey" asset added below.
        add("Hero", Source("#pragma kind Grey Game/Role/HeroGrey\n"));
        add("HeroGrey", Source("#pragma queue 2001\n"));
        WriteScrambled(ShaderManager::SHADER_PACKAGE, w.Build());
        if (withOther) Package("other", {{"other", R"({"name": "other"})"}});
        std::vector<Pellor::PackageManifestEntry> list = {{ShaderManager::SHADER_PACKAGE, {}}};
        if (withOther) list.push_back({"other", {}});
        // Start reads the manifest, so the packages and this list must be on disk before it runs.
        Manifest(list);
        Start();
    }
};

TEST_F(ShaderManagerTest, ShadersComeFromThePackageByTheirLastNameElseFromTheEngine) {
    ShaderPackage();
    ShaderManager* m = ShaderManager::VX_GetInstance();
    m->VX_OnStart();
    ASSERT_TRUE(m->hasPackage());
    auto preview = m->VX_Find("Game/GUI/UIPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->renderQueue(), 3333);  // the package's, not the engine's
    EXPECT_EQ(m->VX_GetShader("Game/GUI/UIPreview"), preview);
    EXPECT_EQ(m->VX_Find("Game/GUI/UIDefaultGrey"), Pellor::Shader::Find("Game/GUI/UIDefaultGrey"));
    EXPECT_TRUE(m->VX_CheckShader("Default/Sprite"));
    EXPECT_FALSE(m->VX_PreLoad("Game/Nothing"));
    EXPECT_EQ(m->VX_Find(""), nullptr);
    // The three are UIPreview, UIDefaultGrey and Default/Sprite; the failed lookups of
    // "Game/Nothing" and the empty name leave no entry.
    EXPECT_EQ(m->cachedShaderCount(), 3);  // only found shaders are cached
    m->VX_SetShaderLOD("Default/Sprite", 150);
    // Setting a level on an unknown shader is ignored, and the listing below has no line for it.
    m->VX_SetShaderLOD("Game/Nothing", 1);
    EXPECT_EQ(m->VX_GetShadersInfo(),
              "Shader Info: \n\tGame/GUI/UIPreview | true | 600\n\tGame/GUI/UIDefaultGrey | true | 600\n"
              "\tDefault/Sprite | true | 150\n");
    // Default/Sprite is the engine's own shader and outlives this test, so its level goes back to
    // the 600 that the other lines show.
    m->VX_SetShaderLOD("Default/Sprite", 600);
}

TEST_F(ShaderManagerTest, KindsMapAShaderToItsGreyAndTransparentStandIns) {
    ShaderPackage();
    ShaderManager* m = ShaderManager::VX_GetInstance();
    m->VX_OnStart();
    struct Case {
        const char* shader;
        const char* type;
        const char* found;  // null: none
    } cases[] = {
        {"Game/Role/Hero", "Grey", "HeroGrey"},  // the package's kinds
        {"Default/Unlit", "Grey", "Default/UnlitGrey"},
        {"Default/Unlit", "Transparent", "Game/Transparent/RayTransparent"},
        {"Default/UI", "Grey", "Game/GUI/UIDefaultGrey"},
        {"Default/UI", "Shiny", nullptr},
        {"Game/Nothing", "Grey", nullptr},
    };
    for (const Case& c : cases) {
        auto s = m->VX_FindWithType(c.shader, c.type);
        // Null stands for two different misses: Default/UI exists but has no "Shiny" kind, and
        // Game/Nothing is no shader at all. The loop moves on because the name check below would
        // dereference null.
        if (!c.found) {
            EXPECT_EQ(s, nullptr) << c.shader << " " << c.type;
            continue;
        }
        ASSERT_NE(s, nullptr) << c.shader << " " << c.type;
        // A package shader carries its short asset name, "HeroGrey", while the engine's shaders
        // keep their full path.
        EXPECT_EQ(s->name(), c.found);
    }
}

TEST_F(ShaderManagerTest, SharedMaterialsAreOnePerShaderAndMissingShadersAreReported) {
    // No package is written and VX_OnStart is not called, so the materials here are built on the
    // engine's shaders.
    ShaderManager* m = ShaderManager::VX_GetInstance();
    auto a = m->VX_GetShareMaterial("Default/UI");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(m->VX_GetShareMaterial("Default/UI"), a);
    auto fresh = m->VX_GetMaterial("Default/UI");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, a);
    EXPECT_NE(m->VX_GetMaterial("Default/UI"), fresh);
    // Each getter takes a flag: true gives the one shared material, false a new one. Member
    // pointers let one loop check both for all six getters.
    struct Named {
        std::shared_ptr<Pellor::Material> (ShaderManager::*get)(bool);
        const char* shader;
    } named[] = {
        {&ShaderManager::VX_GetRayMaterial, "Game/Transparent/RayTransparent"},
        {&ShaderManager::VX_GetUIZWMaterial, "Game/GUI/UIColorZW"},
        {&ShaderManager::VX_GetUIModelMaterial, "Game/GUI/UIOpauqueMask"},
        {&ShaderManager::VX_GetUIGreyMaterial, "Game/GUI/UIDefaultGrey"},
        {&ShaderManager::VX_GetUIGreyMaterialText, "Game/GUI/UIDefaultGreyText"},
        {&ShaderManager::VX_GetUIPreviewMaterial, "Game/GUI/UIPreview"},
    };
    for (const Named& n : named) {
        auto shared = (m->*n.get)(true);
        ASSERT_NE(shared, nullptr) << n.shader;
        EXPECT_EQ(shared->shader()->name(), n.shader);
        EXPECT_EQ((m->*n.get)(true), shared);
        EXPECT_NE((m->*n.get)(false), shared);
    }
    EXPECT_EQ(m->VX_GetShareMaterial("Game/Nothing"), nullptr);
    EXPECT_EQ(m->VX_GetMaterial("Game/Nothing"), nullptr);
    // SetUp emptied the log, so this text must come from the calls in this test.
    EXPECT_NE(ErrorText().find("GetShareMaterial Failed, Shader[Game/Nothing] is null"), std::string::npos);
}

TEST_F(ShaderManagerTest, ResetShaderGivesMaterialsTheManagersShadersAndLeavesUnknownOnesAlone) {
    ShaderPackage();
    ShaderManager* m = ShaderManager::VX_GetInstance();
    m->VX_OnStart();
    std::string error;
    // It has the name of a package shader but is another object, so a replaced shader can be told
    // from a kept one by comparing pointers.
    auto foreign = Pellor::Shader::FromSource("Game/GUI/UIPreview", Source(""), error);
    auto unknown = Pellor::Shader::FromSource("Game/Elsewhere", Source(""), error);
    Pellor::SceneObject* root = Pellor::Scene::Get().CreateObject("model");
    Pellor::SceneObject* child = Pellor::Scene::Get().CreateObject("part", root->transform());
    Pellor::SceneObject* hidden = Pellor::Scene::Get().CreateObject("hidden", root->transform());
    auto a = std::make_shared<Pellor::Material>(foreign), b = std::make_shared<Pellor::Material>(unknown),
         c = std::make_shared<Pellor::Material>(foreign);
    // The null slot sits between two materials to show that the walk skips it and still goes on to
    // b.
    child->AddComponent<Pellor::MeshRenderer>()->setSharedMaterials({a, nullptr, b});
    hidden->AddComponent<Pellor::MeshRenderer>()->setSharedMaterial(c);
    hidden->SetActive(false);
    // The root has no renderer of its own, so the materials are reached only by going down to its
    // children.
    m->VX_ResetShader(root);
    m->VX_ResetShader(nullptr);
    EXPECT_EQ(a->shader(), m->VX_Find("Game/GUI/UIPreview"));
    EXPECT_EQ(b->shader(), unknown);  // found nowhere: kept
    EXPECT_EQ(c->shader(), foreign);  // not active
}

TEST_F(ShaderManagerTest, ResetForgetsEverythingAndTheNextStartLoadsThePackageAgain) {
    ShaderPackage();
    ShaderManager* m = ShaderManager::VX_GetInstance();
    int ghosts = 0;
    ShaderManager::s_ClearGhostCache = [&] { ++ghosts; };
    auto early = m->VX_Find("Game/GUI/UIPreview");  // before the start call: the engine's
    EXPECT_EQ(early, Pellor::Shader::Find("Game/GUI/UIPreview"));
    m->VX_OnStart();
    // The package now has its own UIPreview, but the earlier cached answer wins. Only a reset
    // makes the next lookup choose again, as the end of this test shows with queue 3333.
    EXPECT_EQ(m->VX_Find("Game/GUI/UIPreview"), early);  // what was found stays cached
    auto shared = m->VX_GetShareMaterial("Default/UI");
    m->VX_OnReset();
    EXPECT_EQ(ghosts, 1);
    EXPECT_FALSE(m->hasPackage());
    EXPECT_EQ(m->cachedShaderCount(), 0);
    // The old material is still held by the local pointer, so its address cannot be reused and a
    // different pointer proves a new object.
    EXPECT_NE(m->VX_GetShareMaterial("Default/UI"), shared);
    m->VX_OnStart();
    EXPECT_TRUE(m->hasPackage());
    EXPECT_EQ(m->VX_Find("Game/GUI/UIPreview")->renderQueue(), 3333);
}

TEST_F(ShaderManagerTest, AfterTheAssetSystemIsClearedThePackageIsLoadedAgain) {
    ShaderPackage(true);
    ShaderManager* m = ShaderManager::VX_GetInstance();
    m->VX_OnStart();
    // This takes the package away while the manager still believes it is loaded, so the next
    // lookup has to notice and load it again.
    AssetSystem::VX_GetInstance()->VX_ClearAll(true);
    // The disposed record goes back to the pool and may be handed to another package.
    auto other = AssetSystem::VX_GetInstance()->VX_LoadPackageData("other", UNLOAD_IN_NO_REF);
    ASSERT_NE(other, nullptr);
    auto hero = m->VX_Find("Game/Role/Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->kinds().size(), 1u);
    EXPECT_NE(AssetSystem::VX_GetInstance()->VX_GetBuffered(ShaderManager::SHADER_PACKAGE), nullptr);
    m->VX_OnReset();
    EXPECT_FALSE(other->isDispose());  // the reset disposes its own record only
}

TEST_F(ShaderManagerTest, WithoutAShaderPackageEveryLookupGoesToTheEngine) {
    // An empty manifest still lets the asset system start. Having no shader package is a normal
    // case, so the test ends by checking that no error was logged.
    Manifest({});
    Start();
    ShaderManager* m = ShaderManager::VX_GetInstance();
    m->VX_OnStart();
    EXPECT_FALSE(m->hasPackage());
    EXPECT_EQ(m->VX_Find("Game/GUI/UIPreview"), Pellor::Shader::Find("Game/GUI/UIPreview"));
    EXPECT_EQ(ErrorText(), "");
}

}  // namespace
}  // namespace Varnix
