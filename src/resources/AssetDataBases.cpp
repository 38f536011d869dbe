/*
 * Builds the index from asset file names to places on disk and answers lookups in it. One of two
 * loaders fills it, either from the scrambled table, matching each line to a real file by alias,
 * or by walking the bundle and script folders. Both drop the old entries before adding new ones
 * through Add, which feeds a name map and an ordered list. Lookups by name use the map; alias
 * lookups, counts and type filters scan the list.
 */
#include "resources/AssetDataBases.h"

#include <fmt/format.h>

#include <filesystem>

#include "core/log/Debugger.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "core/util/GHelper.h"
#include "core/util/Text.h"

namespace fs = std::filesystem;

namespace Varnix {

namespace {
std::string FileName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part of a full path from the named folder on, cut at the root it was walked from, so
// that a like-named parent folder higher up does not shorten it.
std::string FromFolder(const std::string& full, const std::string& root, const std::string& folder) {
    // With root "/data/BundleAssets/" and folder "BundleAssets", the file
    // "/data/BundleAssets/ui/a" becomes "BundleAssets/ui/a". A file not under the root is cut at
    // the folder's first occurrence, or kept whole if it has none.
    std::string r = root;
    while (!r.empty() && r.back() == '/') r.pop_back();
    size_t cut = r.rfind(folder);
    if (cut != std::string::npos && full.compare(0, r.size(), r) == 0) return full.substr(cut);
    size_t at = full.find(folder);
    return at == std::string::npos ? full : full.substr(at);
}
}  // namespace

// The table's number is not the flag's value: "3" becomes Rebundle, which is 4. Other text becomes
// None, which no type filter matches.
AssetDataBases::AssetFileType AssetDataBases::VX_WarpAssetType(const std::string& chunk) {
    if (chunk == "1") return Bundle;
    if (chunk == "2") return Runtimes;
    if (chunk == "3") return Rebundle;
    return None;
}

bool AssetDataBases::VX_CheckIsAssetFile(const std::string& chunk) {
    // std::filesystem sees a name such as ".DS_Store" as having no extension, so the name itself
    // is compared too.
    std::string ext = fs::path(chunk).extension().string();
    return ext != ".meta" && ext != ".DS_Store" && FileName(chunk) != ".DS_Store";
}

void AssetDataBases::Clear() {
    s_DicAssetsMap.clear();
    s_ListAssetsMap.clear();
}

void AssetDataBases::Add(Info info, const char* duplicateError) {
    // A duplicate name still enters the list, so counts and alias lookups see it, while the map
    // keeps the first entry.
    s_ListAssetsMap.push_back(info);
    if (!s_DicAssetsMap.emplace(info->name, info).second)
        Debugger::VX_Error(fmt::format(fmt::runtime(duplicateError), info->name, info->alias));
}

void AssetDataBases::VX_LoadAssetInfoFormAssetTable(const std::string& path) {
    Debugger::VX_Log("Load All AssetInfo From AssetTable");
    if (!GHelper::VX_FileExist(path)) {
        Debugger::VX_Warn("AssetData file not exist: " + path);
        return;
    }
    // A missing table leaves the old entries in place; from here on they are gone, even if the
    // read below fails.
    Clear();
    try {
        // Every file beside the table, by its name.
        std::unordered_map<std::string, std::string> raw;
        GHelper::VX_ForeachFloder(GHelper::VX_GetDirectoryName(path), [&](const std::string& file) {
            std::string n = FileName(file);
            if (!raw.emplace(n, file).second)
                Debugger::VX_Error(fmt::format("AssetDataBase Error -> Same raw file name[{0}]", n));
        });
        auto bytes = GHelper::VX_LoadFileByte(path);
        if (!bytes) return;
        GHelper::VX_BytesKey(*bytes, static_cast<uint32_t>(GlobalSettings::ConfigEncBKey()));
        std::string text(bytes->begin(), bytes->end());
        size_t pos = 0;
        // For a text of 3 characters without a newline, pos becomes 4 and the loop ends. A closing
        // newline only adds an empty line, which is skipped.
        while (pos <= text.size()) {
            size_t nl = text.find('\n', pos);
            std::string line = Text::Trim(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
            pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
            if (line.empty()) continue;  // blank lines are skipped
            std::vector<std::string> f = GHelper::VX_SplitStringWithCount(line, 3, ';');
            AssetFileType type = VX_WarpAssetType(f[0]);
            const std::string& alias = f[1];
            const std::string& absName = f[2];
            auto it = raw.find(alias);
            if (it == raw.end()) {
                Debugger::VX_Error(
                    fmt::format("AssetDataBase Error -> Can not find file name[{0}] in raw file table", alias));
                continue;
            }
            // A line "1;ab12;BundleAssets/ui/main" gives a Bundle named "main" that is opened from
            // the file "ab12".
            Add(std::make_shared<AssetFileInfo>(type, FileName(absName), alias, absName, it->second),
                "AssetDataBase Error -> Same Key in Asset Table! AssetName[{0}] AliasName[{1}]");
        }
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
    }
}

void AssetDataBases::VX_LoadAssetInfoFromPersistent() {
    Debugger::VX_Log("Load All AssetInfo From Persistent");
    Clear();
    const std::string bundles = GlobalPath::BundlePath();
    GHelper::VX_ForeachFloder(bundles, [&](const std::string& file) {
        if (!VX_CheckIsAssetFile(file)) return;
        std::string n = FileName(file);
        Add(std::make_shared<AssetFileInfo>(Bundle, n, n, FromFolder(file, bundles, "BundleAssets"), file),
            "AssetDataBase Error -> Same Assets File Name: {0}");
    });
    const std::string scripts = GlobalPath::ScriptPath();
    GHelper::VX_ForeachFloder(scripts, [&](const std::string& file) {
        if (!VX_CheckIsAssetFile(file) || fs::path(file).extension().string() != ".lua") return;
        std::string n = FileName(file);
        // Scripts share the name map with bundles. Bundles are added first, so a script with a
        // bundle's name is reported and cannot be found by name.
        Add(std::make_shared<AssetFileInfo>(Runtimes, n, n, FromFolder(file, scripts, "Runtimes"), file),
            "AssetDataBase Error -> Same Lua File Name: {0}");
    });
}

AssetDataBases::Info AssetDataBases::VX_GetAssetInfo(const std::string& assetName) {
    auto it = s_DicAssetsMap.find(assetName);
    return it == s_DicAssetsMap.end() ? nullptr : it->second;
}

AssetDataBases::Info AssetDataBases::VX_GetAssetInfoInAlias(const std::string& aliasName) {
    for (const Info& i : s_ListAssetsMap)
        if (i->alias == aliasName) return i;
    return nullptr;
}

int AssetDataBases::VX_GetAssetInfoCount(int flag) {
    int n = 0;
    // flag is a mask: 5 takes Bundle and Rebundle, 0 takes nothing.
    for (const Info& i : s_ListAssetsMap)
        if (i->type & flag) ++n;
    return n;
}

std::vector<AssetDataBases::Info> AssetDataBases::VX_GetAllAssets(int flag) {
    // The result shares the records, so they outlive a later Clear.
    std::vector<Info> out;
    for (const Info& i : s_ListAssetsMap)
        if (i->type & flag) out.push_back(i);
    return out;
}

void AssetDataBases::Describe(Pellor::Class<AssetDataBases>& c) {
    c.Module("Varnix").Hidden().Method<&AssetDataBases::VX_GetAssetInfoCount>("GetAssetInfoCount");
}
PELLOR_DEFINE_CLASS(AssetDataBases)

}  // namespace Varnix
