// Fuzz target: a server's version file, read for an installed version the input also
// chooses. Nothing may crash or hang; every chosen package names a plain file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "update/UpgradeSystem.h"

using namespace Varnix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t cut = text.find('\x01');
    std::string installed = cut == std::string::npos ? "0" : text.substr(cut + 1, 8);
    std::vector<UpgradeFileInfo> out;
    if (UpgradeSystem::VX_WrapUpdateList(text.substr(0, cut), installed, out))
        for (const UpgradeFileInfo& f : out)
            if (f.zip.find_first_of("/\\") != std::string::npos || f.zip == "...zip") std::abort();
    return 0;
}
