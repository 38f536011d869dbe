// ScriptBinder: what scripts see of the framework's classes: the class tables in their
// order, the managers' singleton accessors ("HandleSingleton_Varnix_" and the class name,
// with "GetInstance"), and the delegate constructors through which scripts hand functions to
// the framework as callbacks.
#pragma once

#include <vector>

#include "engine/object/Class.h"

namespace Pellor::Script {
class ScriptState;
}

namespace Varnix {

class ScriptBinder {
public:
    static void Bind(Pellor::Script::ScriptState& state, const std::vector<const Pellor::ClassInfo*>& classes);
};

// The binding layer's static settings, read when the interpreter is set up.
struct ScriptConst {
    static std::string luaDir();
    static std::string luaRuntime();
    static constexpr const char* osDir = "Android";
    static std::string luaResDir();
    static std::string debuggerDir();
    static constexpr bool openLuaSocket = false;
    static constexpr bool openRemoteDebugger = false;
};

}  // namespace Varnix
