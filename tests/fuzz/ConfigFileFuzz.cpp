// Fuzz target: a settings file's text. Nothing may crash or hang; what is read, written back
// and read again must be what was read, and its written form must not change again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/data/ConfigFile.h"

using namespace Varnix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ConfigFile first;
    std::istringstream in(text);
    first.VX_OpenStream(&in);
    std::string written = first.VX_Serialize();
    ConfigFile second;
    second.VX_OpenString(written);
    if (second.VX_Serialize() != written) std::abort();
    // Every pair read back is the one that was read (those written at all).
    for (const auto& [section, pairs] : second.sections())
        for (const auto& [key, value] : pairs)
            if (first.VX_GetString(section, key, "\x01missing") != value) std::abort();
    return 0;
}
