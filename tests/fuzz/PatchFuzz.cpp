// Fuzz target: a binary patch applied to a small fixed source. Nothing may crash, hang or
// allocate beyond bounds; a result is written only when its hash matches the header.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "archive/NKCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = "/tmp/varnix-patch-fuzz-" + std::to_string(getpid());
    static bool made = [] {
        mkdir(dir.c_str(), 0700);
        std::ofstream(dir + "/old", std::ios::binary) << std::string(4096, 'a') + "source";
        return true;
    }();
    (void)made;
    std::ofstream(dir + "/patch", std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    Varnix::NKCore::NKFilePatch((dir + "/old").c_str(), (dir + "/new").c_str(), (dir + "/patch").c_str());
    unlink((dir + "/new").c_str());
    return 0;
}
