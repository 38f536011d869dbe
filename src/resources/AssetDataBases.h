// AssetDataBases: where each installed file is, keyed by file name: every resource package
// and every script file. Filled from the shipped table file (scrambled), or by walking the
// installed files in the persistent folder. Static; filled on the main thread, read by the
// hot update's worker from a copy.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object/Class.h"

namespace Varnix {

class AssetDataBases {
    PELLOR_INTERFACE(AssetDataBases)
public:
    // Bit flags.
    enum AssetFileType : int32_t { None = 0, Bundle = 1, Runtimes = 2, Rebundle = 4 };

    struct AssetFileInfo {
        AssetFileType type;
        std::string name;     // the file name of absName: the lookup key
        std::string alias;    // the file's name on disk
        std::string absName;  // relative path, from "BundleAssets" or "Runtimes" on
        std::string path;     // full path of the file to open
        AssetFileInfo(AssetFileType t, std::string n, std::string a, std::string abs, std::string p)
            : type(t), name(std::move(n)), alias(std::move(a)), absName(std::move(abs)), path(std::move(p)) {}
        std::string ToString() const { return "AssetFileInfo[" + name + "]"; }
    };
    using Info = std::shared_ptr<const AssetFileInfo>;

    static void VX_LoadAssetInfoFormAssetTable(const std::string& path);
    static void VX_LoadAssetInfoFromPersistent();
    static Info VX_GetAssetInfo(const std::string& assetName);
    static Info VX_GetAssetInfoInAlias(const std::string& aliasName);
    static int VX_GetAssetInfoCount(int flag);
    static std::vector<Info> VX_GetAllAssets(int flag);
    static std::vector<Info> VX_GetAllBundleInfos() { return VX_GetAllAssets(Bundle); }
    static std::vector<Info> VX_GetAllRuntimeInfos() { return VX_GetAllAssets(Runtimes); }
    static std::vector<Info> VX_GetAllRebundleInfos() { return VX_GetAllAssets(Rebundle); }

private:
    static AssetFileType VX_WarpAssetType(const std::string& chunk);
    static bool VX_CheckIsAssetFile(const std::string& chunk);
    static void Clear();
    static void Add(Info info, const char* duplicateError);
    static inline std::unordered_map<std::string, Info> s_DicAssetsMap;
    static inline std::vector<Info> s_ListAssetsMap;
};

}  // namespace Varnix
