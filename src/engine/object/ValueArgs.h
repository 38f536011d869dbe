// ValueArgs: the arguments and results of a generic call, read from and written to a
// list of Values, so that any described method can be called without its C++ type:
// authored events call their targets this way, and so can the console. The caller owns
// the ValueArgs for the length of one call; the Values it reads belong to the caller.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/object/Class.h"

namespace Pellor {

class ValueArgs : public ScriptArgs {
public:
    explicit ValueArgs(std::span<const Value> args) : m_Args(args) {}

    int Count() const override { return static_cast<int>(m_Args.size()); }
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

    void PushNil() override { m_Results.emplace_back(); }
    void PushBool(bool b) override { m_Results.emplace_back(b); }
    void PushNumber(double d) override { m_Results.emplace_back(d); }
    void PushString(std::string_view s) override { m_Results.emplace_back(s); }
    void PushVector2(Vector2 v) override { m_Results.emplace_back(v); }
    void PushVector3(Vector3 v) override { m_Results.emplace_back(v); }
    void PushVector4(Vector4 v) override { m_Results.emplace_back(v); }
    void PushQuaternion(Quaternion v) override { m_Results.emplace_back(v); }
    void PushColor(Color v) override { m_Results.emplace_back(v); }
    void PushRect(Rect v) override { m_Results.emplace_back(v); }
    void PushObject(Object* o) override;
    void PushShared(std::shared_ptr<Object> o) override;
    void PushValue(const Value& v) override { m_Results.push_back(v); }

    const ValueList& results() const { return m_Results; }
    // What the call wrote back into output argument i (a filled list); nil when nothing.
    const Value& assigned(int i) const;

private:
    const Value& At(int i) const;
    [[noreturn]] void Mismatch(int i, std::string_view expected) const;
    template <typename V>
    V ReadVector(int i, Value::Kind kind, size_t minCount, size_t maxCount, std::string_view expected);

    std::span<const Value> m_Args;
    ValueList m_Results;
    ValueList m_Assigned;
};

// Whether a value can be passed where the type is declared; nil passes for objects,
// lists, records and callbacks. Overload choice and authored events use it.
bool Accepts(const TypeDesc& type, const Value& v);

// The overload of `name` on the class (its bases and interfaces included) that takes as
// many arguments as given, preferring the first whose parameter types accept them; null
// when no overload takes that many.
const MethodInfo* FindOverload(const ClassInfo& cls, std::string_view name, std::span<const Value> args);

// Calls the described method on the target (ignored for a static method) with the
// arguments and returns its result, nil for none. A wrong argument count, a target of
// another class or an argument of the wrong type throws ScriptError.
Value CallMethod(Object& target, const MethodInfo& method, std::span<const Value> args);

}  // namespace Pellor
