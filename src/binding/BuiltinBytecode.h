// The built-in scripts (the value types and the other base files every game runs at start),
// compiled when the program was built. A script text that is, byte for byte and under the
// same chunk name, one of them loads from its bytecode instead of being parsed again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Pellor::Script {

class BuiltinBytecode {
public:
    struct Entry {
        const char* chunk;
        size_t size;
        uint64_t digest;
        const unsigned char* code;
        size_t codeSize;
    };
    // The bytecode of `source` loaded as `chunk` (without the leading "@"); empty when it is
    // none of the built-in scripts.
    static std::string_view Find(std::string_view chunk, std::string_view source);
    // FNV-1a, 64 bits: with the size and the chunk name it tells the texts apart.
    static constexpr uint64_t Digest(std::string_view s) {
        uint64_t h = 14695981039346656037ull;
        for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return h;
    }
};

}  // namespace Pellor::Script
