/*
 * Finds a built-in script's bytecode by a linear scan that compares size and chunk name before the
 * costlier digest.
 */
#include "binding/BuiltinBytecode.h"

#include "BuiltinBytecode.inc"

namespace Pellor::Script {

std::string_view BuiltinBytecode::Find(std::string_view chunk, std::string_view source) {
    uint64_t digest = 0;
    bool hashed = false;
    for (const Entry& e : kEntries) {
        if (e.size != source.size() || chunk != e.chunk) continue;
        // Runs at most once per call; a text matching no entry's size and name is never hashed.
        if (!hashed) digest = Digest(source), hashed = true;
        if (e.digest == digest) return {reinterpret_cast<const char*>(e.code), e.codeSize};
    }
    return {};
}

}  // namespace Pellor::Script
