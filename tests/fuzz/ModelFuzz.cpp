// Fuzz target: a model file (binary glTF, or glTF text with its buffers inline), through the
// model reader's loading entry as a package hands it over. Nothing may crash, hang or read
// outside what the input holds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/EngineClasses.h"
#include "engine/assets/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        Pellor::RegisterEngineClasses();
        return true;
    }();
    (void)registered;
    std::string error;
    Pellor::Model::Load("fuzz", std::span<const uint8_t>(data, size), error);
    return 0;
}
