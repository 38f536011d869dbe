/*
 * Writes small game projects into a temporary folder, packs them with PackProject and reads the
 * result back through the classes that load packages, tables and archives. MakeProject gives a
 * complete valid project for an install mode; a test then packs it as it is, or changes a file
 * with Put and packs again. The keys written into settings.ini are the constants later given to
 * Unscramble and to the package stream, so the two ends must agree. The counts and texts the tests
 * expect follow from the files MakeProject and SetUp write, so a file added there changes the
 * numbers in several tests.
 */
#include "pack/Packer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "core/util/GHelper.h"
#include "engine/EngineClasses.h"
#include "engine/assets/Package.h"
#include "engine/assets/PackageManifest.h"
#include "engine/assets/PackageStream.h"
#include "engine/assets/Template.h"
#include "engine/object/Scene.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "pack/Zip.h"
#include "resources/AssetDataBases.h"
#include "resources/AssetSceneLayout.h"
#include "resources/AssetUIAtlas.h"
#include "resources/AssetsLanDataBase.h"
#include "support/TempFolder.h"

namespace Varnix::Pack {
namespace {

namespace fs = std::filesystem;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

// Both keys go into settings.ini. Raw output is undone with the two together; files inside an
// archive are undone with the first and an offset of 0.
constexpr int32_t kEncKey = 0x1234567;
constexpr int32_t kResBKey = 0x5D;
// These fifteen scripts ship with every project, so they are part of each script count: 15 and
// Main.lua make 16, and game.lua makes 17 in the full project.
const char* const kBaseScripts[] = {"Mathf",     "Vector3", "Quaternion", "Vector2",    "Vector4",
                                    "Color",     "Ray",     "Bounds",     "RaycastHit", "Touch",
                                    "LayerMask", "Plane",   "typeof",     "ValueType",  "BindingFlags"};

// Running Scramble over shipped bytes with the key and offset they were packed with gives the
// plain text back. The string is taken by value because the change is made in place.
std::string Unscramble(std::string bytes, int32_t key, int32_t ofs) {
    Pellor::ScrambledPackageStream::Scramble(std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()),
                                             key, ofs);
    return bytes;
}

// Each test gets its own temporary folder, with the project in "game" and the built-in scripts and
// the font beside it. The members project and Put are public because the spoiling functions call
// them through a PackerTest reference, and a class derived from the fixture cannot reach protected
// members that way.
class PackerTest : public ::testing::Test {
public:
    fs::path project() const { return temp.path() / "game"; }
    void Put(const std::string& rel, const std::string& text) { WriteFile(project() / rel, text); }

protected:
    void SetUp() override {
        Pellor::RegisterEngineClasses();
        // The asset types of the game are registered on top of the engine's own. The project's
        // JSON files name AssetUIAtlas and AssetsLanDataBase in their "type" fields, and a name
        // that is not registered is refused as unknown.
        for (const Pellor::ClassInfo* c : {&AssetsLanDataBase::StaticClass(), &Assets::AssetSceneLayout::StaticClass(),
                                           &Assets::AssetUIAtlas::StaticClass()})
            Pellor::ClassRegistry::Register(*c);
        // Each script holds its own name as a comment, so a test can tell which source a shipped
        // file came from: Vector3.lua must read "-- Vector3".
        for (const char* s : kBaseScripts)
            WriteFile(temp.path() / "builtin/Lua" / (std::string(s) + ".lua"), "-- " + std::string(s));
        WriteFile(temp.path() / "font.ttf", "FONT");
    }
    // The scene is shared by the whole process, so objects that loading left in it must not reach
    // the next test.
    void TearDown() override { Pellor::Scene::Get().Clear(); }

    // A project of every kind of file: settings, an entry script, a module, a picture in
    // its own package, a data asset that refers to it, another data asset, a template and
    // a shader.
    void MakeProject(const std::string& mode) {
        // The version, mode and keys written here come back in the expectations: version 7 becomes
        // the text of res_version.txt, and the mode decides between loose files and archives.
        Put("settings.ini", "[APP]\nASSET_VERSION=7\nINS_MODE=" + mode + "\nENC_KEY=" + std::to_string(kEncKey) +
                                "\nRES_BKEY=" + std::to_string(kResBKey) + "\n[DEBUG]\nCONSOLE=1\n");
        Put("Runtimes/Main.lua", "function MainAwake() print('hi') end\n");
        Put("Runtimes/Lua/work/game.lua", "return { level = 1 }\n");
        // A real encoded picture is needed, since the packed texture is decoded again later and
        // its width of 2 is checked.
        Pellor::Texture2D picture(2, 1);
        std::vector<uint8_t> png = picture.EncodeToPNG();
        // The folder decides the package: this picture lands in "common", while each JSON file at
        // the top level gets a package with its own name.
        Put("Assets/common/common@tex.png", std::string(png.begin(), png.end()));
        Put("Assets/Glow.glsl", "#pragma queue 3100\n#pragma kind Grey Game/GUI/UIDefaultGrey\nvoid main() {}\n");
        // Assets refer to each other by bare name, without folder or extension. This reference
        // crosses from one package to another and is what makes ui_atlas_main depend on common.
        Put("Assets/ui_atlas_main.json", R"({"type": "AssetUIAtlas", "texture": {"asset": "common@tex"}})");
        // The first string of lanData is the key and the others are found by position after it, so
        // "Boutique" is text 2 of lb_shop.
        Put("Assets/obj_landatabase.json",
            R"({"type": "AssetsLanDataBase", "m_LanDatas": [{"id": 1, "lanData": ["lb_shop", "Shop", "Boutique"]}]})");
        Put("Assets/ui_view_shop.json",
            R"({"name": "ui_view_shop", "rect": {"sizeDelta": [100, 100]}, "children": [{"name": "title"}]})");
    }

    // Returns what PackProject returns and leaves its message in error. The built-in folder and
    // the font point into the temporary folder, so a test can remove one of them without touching
    // a real installation.
    bool Pack(const fs::path& out, std::string& error) {
        PackOptions o;
        o.project = project().string();
        o.output = out.string();
        o.builtinFolder = (temp.path() / "builtin").string();
        o.defaultFont = (temp.path() / "font.ttf").string();
        return PackProject(o, error);
    }
    // A failed ASSERT leaves only the function it stands in, which must return void. The calling
    // test therefore goes on after a failed pack, with this failure recorded.
    void PackOk(const fs::path& out) {
        std::string error;
        ASSERT_TRUE(Pack(out, error)) << error;
    }

    // Every file of a folder tree, by relative path.
    static std::map<std::string, std::string> Tree(const fs::path& root) {
        // Paths are kept relative to the root so that the trees of two different folders can be
        // compared directly. Only regular files are recorded, so an empty folder makes no
        // difference.
        std::map<std::string, std::string> out;
        for (auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = ReadFile(e.path());
        return out;
    }

    TestSupport::TempFolder temp;
};

TEST_F(PackerTest, RawModeShipsATableThePackagesAndTheScriptsAsTheFrameworkReadsThem) {
    MakeProject("raw");
    fs::path app = temp.path() / "app";
    PackOk(app);

    // The framework's own reader finds every file through the table.
    fs::path shipped = app / "shipped";
    // The paths are set before the table is loaded, and the entries looked up below then give
    // paths that can be opened.
    GlobalPath::Configure(app.string(), shipped.string(), (temp.path() / "data").string(),
                          (temp.path() / "c").string());
    AssetDataBases::VX_LoadAssetInfoFormAssetTable((shipped / "assettable.asset").string());
    EXPECT_EQ(AssetDataBases::VX_GetAssetInfoCount(AssetDataBases::Bundle), 6);  // five packages and the manifest
    // Fifteen built-in scripts, Main.lua and game.lua.
    EXPECT_EQ(AssetDataBases::VX_GetAssetInfoCount(AssetDataBases::Runtimes), 17);
    for (const char* s : kBaseScripts)
        EXPECT_NE(AssetDataBases::VX_GetAssetInfo(std::string(s) + ".lua"), nullptr) << s;

    // Entries are looked up by file name alone, with absName telling the place below the shipped
    // folder. This is why two scripts with the same name in different folders cannot be packed.
    auto main = AssetDataBases::VX_GetAssetInfo("Main.lua");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->absName, "Runtimes/Main.lua");
    EXPECT_EQ(Unscramble(ReadFile(main->path), kEncKey, kResBKey), "function MainAwake() print('hi') end\n");
    auto module = AssetDataBases::VX_GetAssetInfo("game.lua");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->absName, "Runtimes/Lua/work/game.lua");
    EXPECT_EQ(Unscramble(ReadFile(module->path), kEncKey, kResBKey), "return { level = 1 }\n");
    EXPECT_EQ(Unscramble(ReadFile(AssetDataBases::VX_GetAssetInfo("Vector3.lua")->path), kEncKey, kResBKey),
              "-- Vector3");

    // Packages open through the scrambled stream with both keys, as in check mode.
    auto open = [&](const std::string& name) {
        auto info = AssetDataBases::VX_GetAssetInfo(name);
        EXPECT_NE(info, nullptr) << name;
        std::string why;
        // The reason for a failed open or load is collected in why and printed with the package's
        // name. After a failure the lambda returns null, so callers that go on to use the package
        // assert first.
        auto stream = Pellor::ScrambledPackageStream::Open(info ? info->path : "", kEncKey, kResBKey, &why);
        auto pkg = stream ? Pellor::Package::LoadFromStream(stream, &why) : nullptr;
        EXPECT_NE(pkg, nullptr) << name << ": " << why;
        return pkg;
    };
    // The manifest is an asset in a package of its own, and it lists that package among the
    // others.
    auto manifestPkg = open("BundleAssets");
    ASSERT_NE(manifestPkg, nullptr);
    auto manifest = manifestPkg->LoadAsset<Pellor::PackageManifest>("PackageManifest");
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->GetAllPackages(),
              (std::vector<std::string>{"BundleAssets", "common", "obj_landatabase", "shader_package", "ui_atlas_main",
                                        "ui_view_shop"}));
    // The atlas takes its picture from common, so that package has to be loaded with it. The shop
    // template refers to no other asset and has no dependencies.
    EXPECT_EQ(manifest->GetAllDependencies("ui_atlas_main"), std::vector<std::string>{"common"});
    EXPECT_TRUE(manifest->GetAllDependencies("ui_view_shop").empty());

    auto atlas = open("ui_atlas_main");
    ASSERT_NE(atlas, nullptr);
    // The package records the same dependency itself, so the manifest and the package can be
    // checked against each other.
    EXPECT_EQ(atlas->dependencies(), std::vector<std::string>{"common"});
    EXPECT_TRUE(atlas->Contains("ui_atlas_main"));
    auto common = open("common");
    ASSERT_NE(common, nullptr);
    // Pictures and shaders come out decoded; a shader at the top level goes to the shader package.
    auto tex = common->LoadAsset<Pellor::Texture2D>("common@tex");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 2);
    auto glow = open("shader_package")->LoadAsset<Pellor::Shader>("Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->renderQueue(), 3100);
    ASSERT_EQ(glow->kinds().size(), 1u);
    EXPECT_EQ(glow->kinds()[0].shader, "Game/GUI/UIDefaultGrey");
    auto lan = open("obj_landatabase")->LoadAsset<AssetsLanDataBase>("obj_landatabase");
    ASSERT_NE(lan, nullptr);
    EXPECT_EQ(lan->Get("lb_shop", 2), "Boutique");
    auto shop = open("ui_view_shop")->LoadAsset<Pellor::Template>("ui_view_shop");
    ASSERT_NE(shop, nullptr);
    // Only "title" is counted: the object named in the file itself is the root.
    EXPECT_EQ(shop->root()->transform()->childCount(), 1);

    // ASSET_VERSION=7 from the settings, written as a line of text.
    EXPECT_EQ(ReadFile(shipped / "res_version.txt"), "7\n");
    // The settings ship byte for byte and are not scrambled, unlike the scripts: the keys needed
    // to read the scripts are in this file.
    EXPECT_EQ(ReadFile(shipped / "settings.ini"), ReadFile(project() / "settings.ini"));
    // The font is stored under a fixed name, whatever the file given in the options was called.
    EXPECT_EQ(ReadFile(app / "builtin/Fonts/DejaVuSans.ttf"), "FONT");
    // The faces the default font falls back on come with their licences.
    for (const char* f : {"DroidSansFallback.ttf", "DroidSansFallback.copyright.txt", "DroidSansFallback.LICENSE.txt",
                          "Symbola.ttf", "Symbola.copyright.txt"})
        EXPECT_GT(fs::file_size(app / "builtin/Fonts" / f), 100u) << f;
    auto appZip = ReadZip((app / "app.zip").string());
    ASSERT_TRUE(appZip);
    // Raw mode leaves its resources as loose files. The archive is still written, as a valid one
    // without entries.
    EXPECT_TRUE(appZip->empty());
    EXPECT_FALSE(fs::exists(app / "base.zip"));
}

TEST_F(PackerTest, ArchiveModesHoldTheResourceFolderScrambledWithTheEncodingKeyOnly) {
    // The three modes hold the same resource archive and differ in where it lies: "base" puts it
    // inside app.zip, "net" and "obb" leave it beside app.zip.
    for (std::string mode : {"base", "net", "obb"}) {
        SCOPED_TRACE(mode);
        // The project is built anew in each round so that nothing of the previous mode remains,
        // and each mode has its own output folder.
        fs::remove_all(project());
        MakeProject(mode);
        fs::path app = temp.path() / ("app-" + mode);
        PackOk(app);
        auto appZip = ReadZip((app / "app.zip").string());
        ASSERT_TRUE(appZip);
        std::optional<std::map<std::string, std::vector<uint8_t>>> base;
        if (mode == "base") {
            EXPECT_FALSE(fs::exists(app / "base.zip"));
            ASSERT_TRUE(appZip->contains("assets/base.zip"));
            const auto& inner = appZip->at("assets/base.zip");
            // ReadZip works on a path, so the inner archive is written out to a file before it can
            // be read.
            WriteFile(temp.path() / "inner.zip", std::string(inner.begin(), inner.end()));
            base = ReadZip((temp.path() / "inner.zip").string());
        } else {
            EXPECT_TRUE(appZip->empty());
            base = ReadZip((app / "base.zip").string());
        }
        ASSERT_TRUE(base);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : *base) names.push_back(name);
        // Six packages with the manifest, seventeen scripts and res_version.txt make 24 entries.
        EXPECT_EQ(names.size(), 6u + 17u + 1u);
        EXPECT_TRUE(base->contains("BundleAssets/common"));
        EXPECT_TRUE(base->contains("Runtimes/Lua/work/game.lua"));
        auto text = [&](const std::string& n) { return std::string(base->at(n).begin(), base->at(n).end()); };
        EXPECT_EQ(text("res_version.txt"), "7\n");
        // The offset is 0 here, where raw mode needs kResBKey: what lies in the archive is
        // scrambled with the encoding key alone.
        EXPECT_EQ(Unscramble(text("Runtimes/Main.lua"), kEncKey, 0), "function MainAwake() print('hi') end\n");

        // The entry is still scrambled when it is written out, since the stream opens a file and
        // undoes the scrambling as it reads.
        WriteFile(temp.path() / "common.pkg", text("BundleAssets/common"));
        auto stream = Pellor::ScrambledPackageStream::Open((temp.path() / "common.pkg").string(), kEncKey, 0);
        ASSERT_NE(stream, nullptr);
        auto pkg = Pellor::Package::LoadFromStream(stream);
        ASSERT_NE(pkg, nullptr);
        EXPECT_TRUE(pkg->Contains("common@tex"));

        // Installed files are found by walking them: the shipped table lists nothing.
        EXPECT_EQ(ReadFile(app / "shipped/assettable.asset"), "");
        // In these modes the packages are found only in the archive, with no second copy among the
        // shipped files.
        EXPECT_FALSE(fs::exists(app / "shipped/BundleAssets"));
    }
}

TEST_F(PackerTest, TheSameProjectGivesTheSameBytesAndRepackingReplacesTheOutput) {
    for (std::string mode : {"raw", "base"}) {
        SCOPED_TRACE(mode);
        fs::remove_all(project());
        MakeProject(mode);
        PackOk(temp.path() / "one");
        // The second pack of an unchanged project must match the first in every file name and
        // byte, so no time stamp or folder order may leak into the output.
        PackOk(temp.path() / "two");
        auto one = Tree(temp.path() / "one");
        EXPECT_EQ(one, Tree(temp.path() / "two"));
        // Two empty trees would also be equal; this makes sure that there was something to
        // compare.
        EXPECT_GT(one.size(), 3u);

        // Only "one" is packed again after the change. It must now differ from "two", which shows
        // that an existing output is really replaced.
        Put("Runtimes/Main.lua", "-- changed\n");
        PackOk(temp.path() / "one");
        EXPECT_NE(Tree(temp.path() / "one"), Tree(temp.path() / "two"));
        // Both outputs go before the next mode, which packs into the same two folders.
        fs::remove_all(temp.path() / "one");
        fs::remove_all(temp.path() / "two");
    }
    // Nothing is left beside the output.
    for (auto& e : fs::directory_iterator(temp.path()))
        EXPECT_EQ(e.path().filename().string().find(".pack-"), std::string::npos) << e.path();
}

TEST_F(PackerTest, AProjectOfOnlySettingsAndMainIsValid) {
    // Version and keys are left out on purpose: without a version no res_version.txt is written,
    // and without keys the files stay unscrambled.
    Put("settings.ini", "[APP]\nINS_MODE=raw\n");
    Put("Runtimes/Main.lua", "print('x')\n");
    fs::path app = temp.path() / "app";
    PackOk(app);
    GlobalPath::Configure(app.string(), (app / "shipped").string(), (temp.path() / "d").string(),
                          (temp.path() / "c").string());
    AssetDataBases::VX_LoadAssetInfoFormAssetTable((app / "shipped/assettable.asset").string());
    // Main.lua and the fifteen built-in scripts.
    EXPECT_EQ(AssetDataBases::VX_GetAssetInfoCount(AssetDataBases::Runtimes), 16);
    EXPECT_EQ(AssetDataBases::VX_GetAssetInfoCount(AssetDataBases::Bundle), 1);  // the manifest
    // Keys of 0 leave the scripts plain.
    EXPECT_EQ(ReadFile(app / "shipped/Runtimes/Main.lua"), "print('x')\n");
    EXPECT_FALSE(fs::exists(app / "shipped/res_version.txt"));
}

TEST_F(PackerTest, BadProjectsAreRefusedNamingTheFileAndFieldAndLeaveTheEarlierOutput) {
    // One way to break a valid project. The function spoil makes a single change, and message is a
    // part of the error that must come back, so it may stop early where the rest comes from
    // elsewhere, as "Runtimes/Main.lua:" does for the script compiler's text.
    struct Case {
        const char* what;
        std::function<void(PackerTest&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"unknown component type",
         [](PackerTest& t) { t.Put("Assets/ui_view_shop.json", R"({"components": [{"type": "Nope"}]})"); },
         "Assets/ui_view_shop.json: components[0](Nope): unknown type \"Nope\""},
        {"unknown data type", [](PackerTest& t) { t.Put("Assets/obj_landatabase.json", R"({"type": "Nope"})"); },
         "Assets/obj_landatabase.json: type: unknown type \"Nope\""},
        {"unknown field",
         [](PackerTest& t) { t.Put("Assets/obj_landatabase.json", R"({"type": "AssetsLanDataBase", "m_Rows": []})"); },
         "Assets/obj_landatabase.json: m_Rows: AssetsLanDataBase has no authored field \"m_Rows\""},
        {"field of the wrong kind",
         [](PackerTest& t) {
             // The error follows the path through the data, with rows counted from 0, so the first
             // row's field is m_LanDatas[0].id.
             t.Put("Assets/obj_landatabase.json", R"({"type": "AssetsLanDataBase", "m_LanDatas": [{"id": "one"}]})");
         },
         "Assets/obj_landatabase.json: m_LanDatas[0].id: expected a number"},
        {"dangling reference",
         [](PackerTest& t) {
             // The package common exists but holds no asset of this name, so the whole name has to
             // be resolved, not just the part before the @ sign.
             t.Put("Assets/ui_atlas_main.json", R"({"type": "AssetUIAtlas", "texture": {"asset": "common@gone"}})");
         },
         "Assets/ui_atlas_main.json: texture: no asset \"common@gone\""},
        {"reference of the wrong type",
         [](PackerTest& t) {
             // This asset does exist; it is refused for its type, since the texture field takes
             // only a Texture2D.
             t.Put("Assets/ui_atlas_main.json", R"({"type": "AssetUIAtlas", "texture": {"asset": "obj_landatabase"}})");
         },
         "Assets/ui_atlas_main.json: texture: asset \"obj_landatabase\" is a AssetsLanDataBase, not a Texture2D"},
        {"bad JSON", [](PackerTest& t) { t.Put("Assets/ui_view_shop.json", "{\"name\": "); },
         "Assets/ui_view_shop.json: not valid JSON"},
        {"broken model", [](PackerTest& t) { t.Put("Assets/hero.glb", "glTF but no more"); },
         "Assets/hero.glb: not a glTF 2.0 model"},
        {"model that refers to an outside file",
         [](PackerTest& t) {
             // The path climbs out of the model's folder and is refused for its form, before any
             // question of whether such a file exists.
             t.Put("Assets/hero.gltf",
                   R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 4, "uri": "../secret.bin"}]})");
         },
         "Assets/hero.gltf: buffers[0] refers to \"../secret.bin\", which is not a file beside the model"},
        {"model whose buffer file is missing",
         [](PackerTest& t) {
             // The %20 is decoded to a space when the file is looked for. The message gives both
             // forms: the reference as written and the path that was tried.
             t.Put("Assets/hero.gltf",
                   R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 4, "uri": "parts/hero%20body.bin"}]})");
         },
         "Assets/hero.gltf: buffers[0] refers to \"parts/hero%20body.bin\", which is missing (Assets/parts/hero "
         "body.bin)"},
        {"sound that cannot be played", [](PackerTest& t) { t.Put("Assets/snd@bad.wav", "RIFF0000WAVEjunk"); },
         "Assets/snd@bad.wav: cannot decode the WAV file"},
        {"duplicate asset name", [](PackerTest& t) { t.Put("Assets/common/ui_view_shop.json", "{}"); },
         "Assets/ui_view_shop.json: the asset name \"ui_view_shop\" is already taken by "
         "Assets/common/ui_view_shop.json"},
        {"duplicate script name", [](PackerTest& t) { t.Put("Runtimes/Lua/tool/game.lua", "return 1"); },
         "the file name \"game.lua\" is already taken"},
        {"unknown extension", [](PackerTest& t) { t.Put("Assets/notes.txt", "x"); },
         "Assets/notes.txt: \".txt\" is not an asset's extension"},
        {"a name that would split a table line", [](PackerTest& t) { t.Put("Assets/a;b.png", "x"); },
         "Assets/a;b.png: the name \"a;b\" cannot be listed"},
        {"a shader directive that cannot be read",
         [](PackerTest& t) { t.Put("Assets/Bad.glsl", "#pragma blend add\n"); },
         "Assets/Bad.glsl: line 1: \"blend\" is alpha or opaque"},
        {"no entry script", [](PackerTest& t) { fs::remove(t.project() / "Runtimes/Main.lua"); },
         "Runtimes/Main.lua: missing"},
        {"a file the host does not load", [](PackerTest& t) { t.Put("Runtimes/extra.lua", ""); },
         "Runtimes/extra.lua: not a script the host loads"},
        {"a module that does not compile",
         [](PackerTest& t) { t.Put("Runtimes/Lua/work/fight.lua", "local x =\nreturn x\n"); },
         "Runtimes/Lua/work/fight.lua:2: unexpected symbol near 'return': does not compile"},
        {"an entry script that does not compile",
         [](PackerTest& t) { t.Put("Runtimes/Main.lua", "function MainStart(\n"); }, "Runtimes/Main.lua:"},
        {"a resource version the install cannot compare",
         [](PackerTest& t) { t.Put("vdsettings.ini", "[APP]\nASSET_VERSION=1.2\n"); },
         "vdsettings.ini: APP.ASSET_VERSION: \"1.2\" is not a whole 32-bit number"},
        {"unknown install mode", [](PackerTest& t) { t.Put("settings.ini", "[APP]\nINS_MODE=RAW\n"); },
         "settings.ini: APP.INS_MODE: \"RAW\" is none of base, raw, net and obb"},
        {"key that is no number", [](PackerTest& t) { t.Put("vdsettings.ini", "[APP]\nENC_KEY=12x\n"); },
         "vdsettings.ini: APP.ENC_KEY: \"12x\" is not a whole 32-bit number"},
        {"check-mode settings with other keys", [](PackerTest& t) { t.Put("rwsettings.ini", "[APP]\nRES_BKEY=1\n"); },
         "rwsettings.ini: APP.RES_BKEY: differs from the other settings files"},
        {"no settings", [](PackerTest& t) { fs::remove(t.project() / "settings.ini"); }, "settings.ini: missing"},
        {"broken built-in template",
         [](PackerTest& t) { t.Put("Builtin/scene.json", R"({"components": [{"type": "Nope"}]})"); },
         "Builtin/scene.json: components[0](Nope): unknown type \"Nope\""},
    };
    // All cases share one output folder, because each one also checks that a failed pack leaves
    // the earlier output in place.
    fs::path app = temp.path() / "app";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The project is rebuilt for each case, so the damage of one cannot hide or cause the
        // error of the next.
        fs::remove_all(project());
        MakeProject("raw");
        // A good pack comes first and gives the failing one something to preserve.
        PackOk(app);
        // The snapshot must be taken after the good pack and before the bad one, or the comparison
        // at the end of the loop would prove nothing.
        auto before = Tree(app);
        c.spoil(*this);
        // A new string for each case, so that a message left from the one before cannot satisfy
        // the search.
        std::string error;
        EXPECT_FALSE(Pack(app, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(Tree(app), before);
    }
    // After all these failures, no working folder with ".pack-" in its name may remain beside the
    // output.
    for (auto& e : fs::directory_iterator(temp.path()))
        EXPECT_EQ(e.path().filename().string().find(".pack-"), std::string::npos) << e.path();
}

TEST_F(PackerTest, MissingValueTypeScriptsAndFontAreReported) {
    MakeProject("raw");
    // Every script in kBaseScripts is required; one missing from the built-in folder is enough to
    // stop the pack.
    fs::remove(temp.path() / "builtin/Lua/Plane.lua");
    std::string error;
    EXPECT_FALSE(Pack(temp.path() / "app", error));
    EXPECT_NE(error.find("Lua/Plane.lua: missing: the value-type scripts"), std::string::npos) << error;
    // The project may bring its own.
    Put("Builtin/Lua/Plane.lua", "-- mine");
    // The same pack now succeeds, because a script in the project's Builtin/Lua fills the gap. It
    // ships directly under Runtimes and is scrambled like the other scripts.
    PackOk(temp.path() / "app");
    EXPECT_EQ(Unscramble(ReadFile(temp.path() / "app/shipped/Runtimes/Plane.lua"), kEncKey, kResBKey), "-- mine");

    // With the scripts complete again, the missing font is the only thing left to report.
    fs::remove(temp.path() / "font.ttf");
    EXPECT_FALSE(Pack(temp.path() / "app2", error));
    EXPECT_NE(error.find("font.ttf: missing: the default font"), std::string::npos) << error;
}

TEST_F(PackerTest, TheOutputNeverReplacesTheProjectOrAForeignFolder) {
    MakeProject("raw");
    // A folder with a file in it that no pack has written. It must be refused as a target, and its
    // content must stay as it was.
    WriteFile(temp.path() / "docs/letter.txt", "keep me");
    std::string error;
    EXPECT_FALSE(Pack(temp.path() / "docs", error));
    EXPECT_NE(error.find("exists and is not an application folder"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(temp.path() / "docs/letter.txt"), "keep me");
    EXPECT_FALSE(Pack(project(), error));
    EXPECT_NE(error.find("the output would replace the project"), std::string::npos) << error;
    // The parent is refused too, since replacing it would take the project inside along with it.
    // The entry script checked next shows that the project survived both attempts.
    EXPECT_FALSE(Pack(temp.path(), error));
    EXPECT_TRUE(fs::exists(project() / "Runtimes/Main.lua"));
    PackOk(project() / "out");  // inside the project is fine: pack never reads it
}

}  // namespace
}  // namespace Varnix::Pack
