// Fuzz target: JSON text, as scripts hand it to the framework's converter and as the engine
// reads a JSON asset. Nothing may crash or hang, and the converter's output is "{}" or a Lua
// constant (a table of constants, or a top-level scalar): it loads, and runs in an empty
// environment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "core/util/JsonConvert.h"
#include "engine/assets/JsonAsset.h"

using namespace Varnix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static lua_State* L = luaL_newstate();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)JsonConvert::VX_CheckIsJson(text);
    std::string lua = "return " + JsonConvert::VX_FormatLua(text);
    int top = lua_gettop(L);
    if (luaL_loadbuffer(L, lua.data(), lua.size(), "=json") != 0) {
        // The parser's own nesting limit is a neutral refusal; anything else is a fault.
        const char* why = lua_tostring(L, -1);
        if (!why || (!std::strstr(why, "too many") && !std::strstr(why, "overflow") && !std::strstr(why, "complex")))
            std::abort();
    } else {
        lua_newtable(L);
        lua_setfenv(L, -2);  // no globals: a call of anything fails
        if (lua_pcall(L, 0, 1, 0) != 0) {
            const char* why = lua_tostring(L, -1);
            if (!why || (!std::strstr(why, "overflow") && !std::strstr(why, "memory"))) std::abort();
        } else if (lua_isfunction(L, -1) || lua_isuserdata(L, -1) || lua_isthread(L, -1)) {
            std::abort();  // a top-level scalar is a constant too; anything else is not
        }
    }
    lua_settop(L, top);
    lua_gc(L, LUA_GCCOLLECT, 0);
    std::string error;
    (void)Pellor::JsonAsset::Parse(std::span<const uint8_t>(data, size), error);
    return 0;
}
