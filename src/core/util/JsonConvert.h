// JsonConvert: turns JSON text into the text of a Lua table constructor, so that scripts can
// load data they receive as JSON: {"a":{"b":[1,2]},"3":"x"} becomes {a={b={1,2}},[3]="x"}.
// The output holds nothing but constants, whatever the input: keys that are plain names
// stay names, all-digit keys become indices, other keys and every string are quoted Lua
// strings. Input that is not JSON gives "{}" and a log line. Visible to scripts; each
// thread converts with its own pair of reusable builders.
#pragma once

#include <string>
#include <string_view>

#include "engine/object/Class.h"

namespace Varnix {

class JsonConvert {
    PELLOR_INTERFACE(JsonConvert)
public:
    // True when the text is not empty and holds ":", "{" and "}"; nothing more is checked.
    static bool VX_CheckIsJson(std::string_view jsonText);
    // The Lua table constructor; "{}" for an empty text and for text that is not JSON.
    // White space, numbers, true, false and null are copied as they stand (but for an exponent
    // too long for Lua, written as 999999, which reads the same); a comma before
    // a closing bracket is kept, since Lua reads it too.
    static std::string VX_FormatLua(std::string_view jsonText);

    // The calling thread's builders: the output text, and a key or string being decoded.
    static std::string& sbuilder();
    static std::string& sbkey();
};

}  // namespace Varnix
