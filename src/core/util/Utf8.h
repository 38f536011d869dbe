// Utf8: the one rule by which the framework steps through UTF-8 text a character at a
// time, so that no text is ever cut inside a character. A byte that does not start a
// complete, well-formed sequence is a character of its own (an invalid one).
#pragma once

#include <cstddef>
#include <string_view>

namespace Varnix::Utf8 {

// Bytes of the character that starts at s[i] (i < s.size()): 1 to 4; 1 for an invalid byte.
inline size_t CharLength(std::string_view s, size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (n == 1 || i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Whether the character of CharLength(s, i) bytes at s[i] is a well-formed one.
inline bool IsValidChar(std::string_view s, size_t i, size_t length) {
    return length > 1 || static_cast<unsigned char>(s[i]) < 0x80;
}

}  // namespace Varnix::Utf8
