// LuaCallback: a script function held by the engine, optionally with the table it is
// called on. It belongs to one interpreter and does nothing once that is closed; its
// reference is released on the main thread at the next collection.
#pragma once

#include <memory>

#include "binding/ScriptState.h"

namespace Pellor::Script {

class LuaCallback final : public ScriptCallback, public std::enable_shared_from_this<LuaCallback> {
public:
    // Takes the function at `fn` (and the table at `self`, when not 0) from the stack.
    LuaCallback(lua_State* L, int fn, int self);
    ~LuaCallback() override;
    bool alive() const override;
    // Calls the function; a script error is thrown as a ScriptError with its message.
    Value Call(std::span<const Value> args) override;
    // Pushes the function back (nil once its interpreter is gone).
    void Push(lua_State* L) const;
    bool hasSelf() const { return m_Self >= 0; }

private:
    ScriptState* m_State;
    uint64_t m_Serial;
    int m_Fn = -1, m_Self = -1;
};

}  // namespace Pellor::Script
