// Shared set-up of the resource tests: a game folder whose packages are written by the
// test with the packing tool's writer and scrambled with the settings' key, the manifest
// package listing them, and frames that advance the game clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/TestSupport.h"
#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "engine/EngineClasses.h"
#include "engine/assets/PackageManifest.h"
#include "engine/assets/PackageStream.h"
#include "engine/assets/PackageWriter.h"
#include "engine/object/Engine.h"
#include "engine/routine/Routine.h"
#include "resources/AssetSystem.h"
#include "resources/AssetsLanDataBase.h"
#include "resources/EntityObject.h"
#include "support/TempFolder.h"

namespace Varnix::Support {

// Runs a routine frame by frame until it ends; false when it did not end in time.
inline bool RunToEnd(Pellor::Routine routine) {
    Pellor::RoutineId id = Pellor::Routines::Start(nullptr, std::move(routine));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Pellor::Routines::IsRunning(id)) {
        if (std::chrono::steady_clock::now() > until) return false;
        Pellor::Engine::Get().Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::string ErrorText() { return Debugger::VX_GetInstance()->logger().VX_GetTagMessage("Error"); }

class ResourceTest : public ::testing::Test {
protected:
    // One game folder per process, with a scrambling key, since settings are process-wide.
    static void SetUpTestSuite() {
        Pellor::RegisterEngineClasses();
        Pellor::ClassRegistry::Register(EntityObject::StaticClass());
        Pellor::ClassRegistry::Register(AssetsLanDataBase::StaticClass());
        Debugger::VX_GetInstance()->VX_OnAwake();  // engine log lines reach the logger
        static TestSupport::TempFolder folder;
        s_Root = folder.path();
        GlobalPath::Configure((s_Root / "app").string(), (s_Root / "shipped").string(), (s_Root / "data").string(),
                              (s_Root / "cache").string());
        TestSupport::WriteFile(s_Root / "shipped" / "settings.ini", "[APP]\nENC_KEY=77\n");
        ASSERT_TRUE(RunToEnd(GlobalSettings::VX_InitGameConfigs()));
        ASSERT_EQ(GlobalSettings::EncBKey(), 77);
    }
    void SetUp() override {
        AssetSystem* a = AssetSystem::VX_GetInstance();
        a->VX_ClearAll(false);
        a->VX_OnReset();
        std::filesystem::remove_all(GlobalPath::BundlePath());
        std::filesystem::create_directories(GlobalPath::BundlePath());
        Debugger::VX_GetInstance()->logger().VX_ClearMessage();
    }
    void TearDown() override { Debugger::IsActive = false; }

    static std::string BundleFile(const std::string& name) { return GlobalPath::BundlePath() + name; }

    // A package file of JSON assets (templates, or data assets with a "type"), scrambled.
    static void Package(const std::string& name, const std::map<std::string, std::string>& assets) {
        Pellor::PackageWriter w(name);
        for (const auto& [asset, json] : assets) {
            bool data = json.find("\"type\"") != std::string::npos && json.find("\"components\"") == std::string::npos;
            w.AddAsset(asset, data ? Pellor::AssetKind::Data : Pellor::AssetKind::Template,
                       std::vector<uint8_t>(json.begin(), json.end()));
        }
        WriteScrambled(name, w.Build());
    }
    static void WriteScrambled(const std::string& name, std::vector<uint8_t> bytes) {
        Pellor::ScrambledPackageStream::Scramble(bytes, GlobalSettings::EncBKey(), 0);
        TestSupport::WriteFile(BundleFile(name), std::string(bytes.begin(), bytes.end()));
    }
    // The manifest package: full package names with their direct dependencies.
    static void Manifest(const std::vector<Pellor::PackageManifestEntry>& packages) {
        Pellor::PackageWriter w(AssetSystem::MANIFEST_PACKAGE);
        w.AddAsset(AssetSystem::MANIFEST_ASSET, Pellor::AssetKind::Data, Pellor::PackageManifest::Write(packages));
        WriteScrambled(AssetSystem::MANIFEST_PACKAGE, w.Build());
    }
    // The start-up step: the table from the installed folder, then the manifest.
    static void Start() { ASSERT_TRUE(RunToEnd(AssetSystem::VX_GetInstance()->VX_InitAssetSystem())); }

    // Game time advances by at most a third of a second a frame.
    static void Advance(float seconds, bool idleChecks = true) {
        for (float t = 0; t < seconds; t += 1.0f / 3) {
            Pellor::Engine::Get().Frame(1.0f / 3);
            if (idleChecks) AssetSystem::VX_GetInstance()->VX_OnUpdate();
        }
    }

    static inline std::filesystem::path s_Root;
};

}  // namespace Varnix::Support
