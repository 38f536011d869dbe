// The smallest game that starts up: the manifest package, which the asset system cannot
// start without, and the script host's base files with an empty Main.lua. Written the way
// the packing tool would, plain (keys of 0).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/GlobalSettings.h"
#include "core/util/GHelper.h"
#include "engine/assets/PackageManifest.h"
#include "engine/assets/PackageWriter.h"

namespace Varnix::Support {

// Packages go to `bundles`, scripts to `scripts`; with `table`, also the scrambled asset
// table listing them, for check mode, which reads the table instead of the installed folders.
inline void WriteMinimalGame(const std::filesystem::path& bundles, const std::filesystem::path& scripts,
                             const std::filesystem::path* table = nullptr) {
    namespace fs = std::filesystem;
    fs::create_directories(bundles);
    fs::create_directories(scripts);
    std::string lines;
    Pellor::PackageWriter manifest("BundleAssets");
    manifest.AddAsset("PackageManifest", Pellor::AssetKind::Data, Pellor::PackageManifest::Write({}));
    std::string error;
    manifest.WriteFile((bundles / "BundleAssets").string(), error);
    lines += "1;BundleAssets;BundleAssets/BundleAssets\n";
    auto script = [&](const std::string& file, const std::string& code) {
        std::ofstream(scripts / file) << code;
        lines += "2;" + file + ";Runtimes/" + file + "\n";
    };
    script("Main.lua",
           "function MainAwake() end function MainStart() end\n"
           "function OnHandleEvent() end function OnHandleProtocol() end\n");
    for (std::string b : {"Mathf", "Vector3", "Quaternion", "Vector2", "Vector4", "Color", "Ray", "Bounds",
                          "RaycastHit", "Touch", "LayerMask", "Plane", "typeof", "ValueType", "BindingFlags"}) {
        // The value types the binding fills must exist as tables.
        bool valueType = b == "Vector2" || b == "Vector3" || b == "Vector4" || b == "Quaternion" || b == "Color";
        script(b + ".lua", valueType ? b + " = {} " + b + ".__index = " + b + "\n" : "");
    }
    if (!table) return;
    std::vector<uint8_t> bytes(lines.begin(), lines.end());
    GHelper::VX_BytesKey(bytes, static_cast<uint32_t>(GlobalSettings::ConfigEncBKey()));
    std::ofstream(*table, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace Varnix::Support
