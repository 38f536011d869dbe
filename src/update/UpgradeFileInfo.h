// UpgradeFileInfo: one update package, as one line of the server's version file names it.
// A plain value, copied into each job that applies it.
#pragma once

#include <cstdint>
#include <string>

namespace Varnix {

struct UpgradeFileInfo {
    int32_t size = 0;     // as the version file states it; only logged
    std::string version;  // the installed version once this package is applied
    std::string zip;      // the archive's file name: package name + ".zip"
    std::string url;      // where the archive is downloaded from
    std::string ucode;    // the line's third field; "sha256:HEX" names the archive's hash
};

}  // namespace Varnix
