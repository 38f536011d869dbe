// Packer: `varnix pack PROJECT -o APP`. Reads a game project (settings files, scripts,
// assets, built-in resources), checks every template and data asset through the class
// registry, and writes the application folder that the player and the install modes read:
//
//     APP/shipped/    settings files, the scrambled asset table "assettable.asset" and,
//                     in raw mode, the packages (BundleAssets/) and scripts (Runtimes/)
//                     with the version file "res_version.txt"
//     APP/app.zip     the application package; holds assets/base.zip in base mode
//     APP/base.zip    net and obb modes: the base archive for the server or the expansion file
//     APP/builtin/    the project's built-in resources and the default font
//
// The base archive is laid out as the persistent resource folder. Packages and scripts are
// scrambled with APP/ENC_KEY (and, in raw mode, APP/RES_BKEY), the asset table with the
// settings key. The same project gives the same bytes. The output is built beside APP
// under a temporary name and put in place only when complete, so a refused project leaves
// an earlier output as it was.
//
// The caller fills the class registry first (engine and framework classes). Main thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Varnix::Pack {

struct PackOptions {
    std::string project;
    std::string output;
    // The program's built-in folder: its Lua/ holds the value-type scripts.
    std::string builtinFolder;
    // The default font copied into APP/builtin/Fonts/.
    std::string defaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The faces the default font falls back on, copied in beside it under `file`, each with
    // its licence texts (copied when present) as `file` less ".ttf" plus their suffix.
    struct FallbackFont {
        std::string file, source, package;
        std::vector<std::pair<std::string, std::string>> licences;  // suffix, source
    };
    std::vector<FallbackFont> fallbackFonts = {
        {"DroidSansFallback.ttf",
         "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf",
         "fonts-droid-fallback",
         {{".copyright.txt", "/usr/share/doc/fonts-droid-fallback/copyright"},
          {".LICENSE.txt", "/usr/share/common-licenses/Apache-2.0"}}},
        {"Symbola.ttf",
         "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
         "fonts-symbola",
         {{".copyright.txt", "/usr/share/doc/fonts-symbola/copyright"}}},
    };
};

// True once APP is written. False for a refused project, with the reason in `error`,
// naming the file and the field.
bool PackProject(const PackOptions& options, std::string& error);

}  // namespace Varnix::Pack
