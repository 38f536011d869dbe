// Shared by the asset tests: the engine's log lines captured per test, fixture packages
// written by the writer into a temporary folder, and a clean scene after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestClasses.h"
#include "engine/EngineClasses.h"
#include "engine/assets/Package.h"
#include "engine/assets/PackageWriter.h"
#include "engine/object/Log.h"
#include "engine/object/Scene.h"
#include "support/TempFolder.h"

namespace Pellor::AssetTest {

inline std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineClasses();
        RegisterTestClasses();
        Log::SetHandler([this](std::string_view m, std::string_view, LogKind k) {
            if (k == LogKind::Error || k == LogKind::Exception) errors.emplace_back(m);
        });
    }
    void TearDown() override {
        Scene::Get().Clear();
        Log::SetHandler(nullptr);
    }
    // Writes the package to the temporary folder and returns its path.
    std::string Write(const PackageWriter& w, const std::string& file) {
        std::string path = temp / file;
        std::string error;
        EXPECT_TRUE(w.WriteFile(path, error)) << error;
        return path;
    }
    std::string AllErrors() const {
        std::string all;
        for (const auto& e : errors) all += e + "\n";
        return all;
    }

    TestSupport::TempFolder temp;
    std::vector<std::string> errors;
};

}  // namespace Pellor::AssetTest
