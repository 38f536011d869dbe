// StreamFileLoad: the platform loader for files packed with the application. On a phone
// they sit inside the application package; here they sit under a root folder that the
// player sets to the application folder at start. Paths are relative to that root: an
// absolute path or one with a ".." component is refused, so that a path built from
// outside text cannot reach beyond the packed files. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Pellor {

class StreamFileLoad {
public:
    // The folder the packed files are read from; empty (the default) reads nothing.
    static void SetRoot(std::string dir);
    static std::string Root();
    // The bytes of the packed file; empty when the path is refused, the root is not set
    // or the file cannot be read.
    static std::vector<uint8_t> load(std::string_view path);
};

}  // namespace Pellor
