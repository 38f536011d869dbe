// Fuzz target: an archive's patch list, read and mapped to targets. Nothing may crash;
// no accepted target may leave the root.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "update/UpgradeFiles.h"

using namespace Varnix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/varnix-patchlist-fuzz-" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    UpgradeFiles::PatchList list;
    if (UpgradeFiles::VX_wrapdicFilePatch(path, list) == 0) {
        for (const auto& [name, kind] : list) {
            std::string t = UpgradeFiles::VX_TargetOf(name, "/nonexistent/root");
            if (!t.empty() && (t.rfind("/nonexistent/root/", 0) != 0 || t.find("/../") != std::string::npos))
                std::abort();
        }
    }
    return 0;
}
