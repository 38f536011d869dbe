/*
 * Sets the four base folders and checks each path built from them, along with the names under
 * which scripts read them. The paths are held statically, so Configure has to run before they are
 * read, and its values stay in place until the next call.
 */
#include "core/settings/GlobalPath.h"

#include <gtest/gtest.h>

using namespace Varnix;

TEST(GlobalPath, DerivesEveryFolderFromTheFourEngineFolders) {
    // The inputs end in one slash, none or two on purpose. Base folders come back without a
    // trailing slash, while derived folders end in exactly one, so a file name can be appended
    // directly: "/a/data//" gives "/a/data" and then "/a/data/Cache/".
    GlobalPath::Configure("/a/app/", "/a/shipped", "/a/data//", "/a/tmp");
    EXPECT_EQ(GlobalPath::AppPath(), "/a/app");
    EXPECT_EQ(GlobalPath::ShippedAssetsPath(), "/a/shipped");
    EXPECT_EQ(GlobalPath::PersistentPath(), "/a/data");
    EXPECT_EQ(GlobalPath::SystemCachePath(), "/a/tmp");
    EXPECT_EQ(GlobalPath::SpecifiResourcePath(), "Assets/Prefabs/");
    EXPECT_EQ(GlobalPath::ResourcePath(), "Prefabs/");
    EXPECT_EQ(GlobalPath::AssetBasesPath(), "/a/app/AssetBases/");
    EXPECT_EQ(GlobalPath::RawBundlePath(), "/a/shipped/BundleAssets/");
    EXPECT_EQ(GlobalPath::RawScriptPath(), "/a/shipped/Runtimes/");
    EXPECT_EQ(GlobalPath::RawPath(), "/a/shipped/");
    EXPECT_EQ(GlobalPath::ResPersistentPath(), "/a/data/");
    EXPECT_EQ(GlobalPath::CachePath(), "/a/data/Cache/");
    EXPECT_EQ(GlobalPath::BundlePath(), "/a/data/BundleAssets/");
    EXPECT_EQ(GlobalPath::ScriptPath(), "/a/data/Runtimes/");
    EXPECT_EQ(GlobalPath::VoicePath(), "/a/data/Voices/");
    EXPECT_EQ(GlobalPath::LocalPath(), "/a/data/Locals/");
    EXPECT_EQ(GlobalPath::TexturePath(), "/a/data/Textures/");
    // Scripts read every folder under its own name.
    EXPECT_NE(GlobalPath::StaticClass().FindProperty("LocalPath"), nullptr);
    EXPECT_NE(GlobalPath::StaticClass().FindProperty("TexturePath"), nullptr);
}
