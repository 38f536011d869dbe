// Conversion between the engine's values and the interpreter's: ScriptArgs over the Lua
// stack, objects as one userdata per host object, value types as tables with the value
// type's metatable, and Value in both directions.
#pragma once

#include <memory>
#include <vector>

#include "engine/object/Class.h"

struct lua_State;

namespace Pellor::Script {

// Pushes the host object as its one Lua value, of its most derived bound class (nil for
// null or a destroyed object). `strong` keeps a shared engine object (an asset) alive.
void PushObject(lua_State* L, Object* o, std::shared_ptr<Object> strong = nullptr);
// The object behind a userdata of ours at `index`, or null (nil, destroyed, not ours).
Object* ToObjectOrNull(lua_State* L, int index);
void PushValue(lua_State* L, const Value& v);
// The live host objects that scripts of this interpreter hold a Lua value of, in no set order.
std::vector<Object*> HeldObjects(lua_State* L);
Value ToValue(lua_State* L, int index, int depth = 0);

class LuaArgs final : public ScriptArgs {
public:
    // Arguments start at stack index `base` (1 for a static call, 2 after self).
    LuaArgs(lua_State* L, int base);
    int Count() const override;
    Type TypeOf(int i) const override;
    bool ToBool(int i) override;
    double ToNumber(int i) override;
    std::string ToString(int i) override;
    Vector2 ToVector2(int i) override;
    Vector3 ToVector3(int i) override;
    Vector4 ToVector4(int i) override;
    Quaternion ToQuaternion(int i) override;
    Color ToColor(int i) override;
    Rect ToRect(int i) override;
    Object* ToObject(int i, const ClassInfo& cls) override;
    std::shared_ptr<Object> ToShared(int i, const ClassInfo& cls) override;
    std::shared_ptr<ScriptCallback> ToCallback(int i) override;
    Value ToValue(int i) override;
    void Assign(int i, const Value& v) override;

    void PushNil() override;
    void PushBool(bool b) override;
    void PushNumber(double d) override;
    void PushString(std::string_view s) override;
    void PushVector2(Vector2 v) override;
    void PushVector3(Vector3 v) override;
    void PushVector4(Vector4 v) override;
    void PushQuaternion(Quaternion v) override;
    void PushColor(Color v) override;
    void PushRect(Rect v) override;
    void PushObject(Object* o) override;
    void PushShared(std::shared_ptr<Object> o) override;
    void PushValue(const Value& v) override;
    // Vectors, quaternions and colours go out as their numbers, for a script-side packer.
    void SetUnpacked(bool on) { m_Unpacked = on; }

private:
    int Index(int i) const { return m_Base + i; }
    [[noreturn]] void Wrong(int i, const char* expected) const;
    void PushComponents(int which, const char* const* names, const float* v, int n);
    lua_State* m_L;
    int m_Base;
    bool m_Unpacked = false;
};

}  // namespace Pellor::Script
