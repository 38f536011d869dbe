// GlobalPath: the folder layout every file-handling part of the framework uses. The player
// sets the four engine folders once, before anything reads them (Configure); every other
// folder derives from those. Until then they default to folders under the current
// directory, which is what tests use. Static; the texts are read from worker threads of
// the hot update too, so nothing may configure while those run.
#pragma once

#include <string>

#include "engine/object/Class.h"

namespace Varnix {

class GlobalPath {
    PELLOR_INTERFACE(GlobalPath)
public:
    // The engine's application data folder, its shipped-assets folder (inside the
    // application package), its persistent data folder and its temporary cache folder.
    // Trailing slashes are dropped.
    static void Configure(std::string appPath, std::string shippedAssetsPath, std::string persistentPath,
                          std::string cachePath);

    static const std::string& AppPath();
    static const std::string& ShippedAssetsPath();
    static const std::string& PersistentPath();
    static const std::string& SystemCachePath();
    static const std::string& SpecifiResourcePath();  // "Assets/Prefabs/"
    static const std::string& ResourcePath();         // "Prefabs/"
    static const std::string& AssetBasesPath();       // AppPath + "/AssetBases/"
    static const std::string& RawBundlePath();        // ShippedAssetsPath + "/BundleAssets/"
    static const std::string& RawScriptPath();        // ShippedAssetsPath + "/Runtimes/"
    static const std::string& RawPath();              // ShippedAssetsPath + "/"
    static const std::string& ResPersistentPath();    // PersistentPath + "/"
    static const std::string& CachePath();            // PersistentPath + "/Cache/"
    static const std::string& BundlePath();           // PersistentPath + "/BundleAssets/"
    static const std::string& ScriptPath();           // PersistentPath + "/Runtimes/"
    static const std::string& VoicePath();            // PersistentPath + "/Voices/"
    static const std::string& LocalPath();            // PersistentPath + "/Locals/"
    static const std::string& TexturePath();          // PersistentPath + "/Textures/"
};

}  // namespace Varnix
