/*
 * Loads built-in resources by path from an ordered list of folders, using small trees written to
 * the temporary folder. The list is shared static state, so each test sets it and the teardown
 * puts the program folder back. A loaded object is handed out again until Clear is called.
 */
#include "engine/assets/BuiltinResources.h"

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"

namespace Pellor {
namespace {

using AssetTest::TplProbe;

class BuiltinResourcesTest : public AssetTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        TestSupport::WriteFile(temp.path() / "program/scene.json", R"({"name": "Scene"})");
        TestSupport::WriteFile(temp.path() / "program/Prefabs/ui_view_upgrade.json", R"({"name": "program's"})");
        TestSupport::WriteFile(temp.path() / "program/Shaders/ui.glsl", "void main() {}");
        TestSupport::WriteFile(temp.path() / "project/Prefabs/ui_view_upgrade.json",
                               R"({"name": "project's", "components": [{"type": "TplProbe",
                                   "clip": {"asset": "Shaders/ui"}}]})");
        // This file sits above both folders, so the paths with ".." lead to something that exists
        // and are refused for leaving, not for finding nothing.
        TestSupport::WriteFile(temp.path() / "secret.json", R"({"name": "outside"})");
        // The project's folder comes first, so its ui_view_upgrade wins, while scene and
        // Shaders/ui are found in the program's folder behind it.
        BuiltinResources::SetFolders({temp / "project", temp / "program"});
    }
    void TearDown() override {
        BuiltinResources::SetFolders({BuiltinResources::ProgramFolder()});
        Fixture::TearDown();
    }
};

TEST_F(BuiltinResourcesTest, FilesLoadByPathAndAProjectsOwnReplaceTheirNamesakes) {
    auto scene = std::dynamic_pointer_cast<Template>(BuiltinResources::Load("scene"));
    ASSERT_NE(scene, nullptr) << AllErrors();
    EXPECT_EQ(scene->root()->name(), "Scene");
    EXPECT_EQ(BuiltinResources::Load("scene.json"), scene);  // the same object, with or without extension

    auto view = std::dynamic_pointer_cast<Template>(BuiltinResources::Load("Prefabs/ui_view_upgrade"));
    ASSERT_NE(view, nullptr) << AllErrors();
    EXPECT_EQ(view->root()->name(), "project's");
    EXPECT_EQ(view->name(), "ui_view_upgrade");
    auto shader = std::dynamic_pointer_cast<BytesAsset>(BuiltinResources::Load("Shaders/ui"));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->text(), "void main() {}");
    EXPECT_EQ(view->root()->GetComponent<TplProbe>()->clip, shader);  // references resolve among built-ins

    BuiltinResources::Clear();
    // The old object is still held by scene, so a new one cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(BuiltinResources::Load("scene"), scene);
}

TEST_F(BuiltinResourcesTest, PathsThatLeaveTheFoldersAreRefused) {
    for (const char* path : {"../secret.json", "../secret", "Prefabs/../../secret.json", "", "missing"})
        EXPECT_EQ(BuiltinResources::Load(path), nullptr) << path;
    EXPECT_EQ(BuiltinResources::FindFile((temp / "secret.json").c_str()), std::nullopt);
    // One line for each of the five loads; FindFile refuses the absolute path without logging.
    EXPECT_EQ(errors.size(), 5u);
}

TEST_F(BuiltinResourcesTest, ProgramFolderIsBesideTheProgram) {
    std::filesystem::path folder = BuiltinResources::ProgramFolder();
    EXPECT_EQ(folder.filename(), "builtin");
    EXPECT_TRUE(std::filesystem::exists(folder.parent_path() / "engine_tests"));
}

}  // namespace
}  // namespace Pellor
