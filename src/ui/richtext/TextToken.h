// TextToken: one tag of the label markup as the parser met it, with its place in the raw
// text. The label keeps its list of them between parses; the effects read them at every mesh
// build. An opener and its closer share the absolute value of their type, and the opener's
// value is also the effect's bit in the label's bit set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Varnix {

struct TextTokenType {
    static constexpr int32_t NONE = 0;
    static constexpr int32_t QUAD = 1;
    static constexpr int32_t HEAD_H = 2;
    static constexpr int32_t END_H = -2;
    static constexpr int32_t HEAD_C = 4;
    static constexpr int32_t END_C = -4;
    static constexpr int32_t HEAD_G = 8;
    static constexpr int32_t END_G = -8;
    static constexpr int32_t HEAD_U = 16;
    static constexpr int32_t END_U = -16;
    static constexpr int32_t HEAD_O = 32;
    static constexpr int32_t END_O = -32;
    static constexpr int32_t HEAD_S = 64;
    static constexpr int32_t END_S = -64;
};

struct TextToken {
    int32_t type = TextTokenType::NONE;
    // The whole tag, '<' to '>', for openers and sprites; none for closers.
    std::optional<std::string> buffer;
    // UTF-16 units of raw text before the tag: where the span starts, or where the sprite's
    // placeholder begins.
    int32_t index = 0;

    const std::string& tag() const {
        static const std::string empty;
        return buffer ? *buffer : empty;
    }
};

}  // namespace Varnix
