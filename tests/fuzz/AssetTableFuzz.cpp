// Fuzz target: the shipped asset table, as plain lines of type, alias and relative path
// (scrambled here as the packing tool does, so that the fuzzer's text is what the reader sees
// once unscrambled), beside a few files it may name. Nothing may crash or hang, and every
// entry the table keeps points at a file that is there.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings/GlobalSettings.h"
#include "core/util/GHelper.h"
#include "resources/AssetDataBases.h"

using namespace Varnix;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("varnix-assettable-fuzz-" + std::to_string(getpid()));
        fs::create_directories(d / "sub");
        for (const char* f : {"a.pkg", "b.lua", "sub/c.pkg", "sub/a.pkg"}) std::ofstream(d / f) << "x";
        return d;
    }();
    std::vector<uint8_t> bytes(data, data + size);
    GHelper::VX_BytesKey(bytes, static_cast<uint32_t>(GlobalSettings::ConfigEncBKey()));
    std::ofstream(dir / "assettable.asset", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    AssetDataBases::VX_LoadAssetInfoFormAssetTable((dir / "assettable.asset").string());
    for (int flag : {AssetDataBases::Bundle, AssetDataBases::Runtimes, AssetDataBases::Rebundle})
        for (const AssetDataBases::Info& info : AssetDataBases::VX_GetAllAssets(flag)) {
            if (!info || !fs::exists(info->path)) std::abort();
            if (AssetDataBases::VX_GetAssetInfo(info->name) == nullptr) std::abort();
            (void)AssetDataBases::VX_GetAssetInfoInAlias(info->alias);
        }
    return 0;
}
