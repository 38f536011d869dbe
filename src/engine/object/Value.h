// Value: the engine's variant. Authored fields load through it, messages carry arrays of
// it, and generic calls (authored events, the console) pass it. Hot paths use typed calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Object.h"

namespace Pellor {

class Value;
using ValueList = std::vector<Value>;
// Insertion-ordered pairs: records loaded from text keep the order they were written in.
using ValueTable = std::vector<std::pair<std::string, Value>>;

// Something a value holds that is neither a scene object nor a plain value: an asset, a
// script callback, a hit record. Derived classes name themselves for messages and errors.
class Boxed {
public:
    virtual ~Boxed() = default;
    virtual std::string_view typeName() const = 0;
};

class Value {
public:
    enum class Kind : uint8_t {
        Nil,
        Bool,
        Int,
        Number,
        String,
        Vector2,
        Vector3,
        Vector4,
        Quaternion,
        Color,
        Rect,
        Object,  // a checked handle to a scene object or component
        Shared,  // a shared engine object, such as an asset
        Boxed,
        List,
        Table
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_V(b) {}
    Value(int v) : m_V(int64_t{v}) {}
    Value(unsigned v) : m_V(int64_t{v}) {}
    Value(int64_t v) : m_V(v) {}
    Value(uint64_t v) : m_V(static_cast<int64_t>(v)) {}
    Value(long long v) : m_V(static_cast<int64_t>(v)) {}
    Value(float v) : m_V(double{v}) {}
    Value(double v) : m_V(v) {}
    Value(const char* s) : m_V(std::string(s)) {}
    Value(std::string s) : m_V(std::move(s)) {}
    Value(std::string_view s) : m_V(std::string(s)) {}
    Value(Vector2 v) : m_V(v) {}
    Value(Vector3 v) : m_V(v) {}
    Value(Vector4 v) : m_V(v) {}
    Value(Quaternion v) : m_V(v) {}
    Value(Color v) : m_V(v) {}
    Value(Rect v) : m_V(v) {}
    Value(const Object* o) : m_V(Ref<Object>(o)) {}
    template <typename T>
    Value(const Ref<T>& r) : m_V(Ref<Object>(r)) {}
    Value(std::shared_ptr<Object> o) : m_V(std::move(o)) {}
    Value(std::shared_ptr<Boxed> b) : m_V(std::move(b)) {}
    Value(ValueList l) : m_V(std::make_shared<ValueList>(std::move(l))) {}
    Value(ValueTable t) : m_V(std::make_shared<ValueTable>(std::move(t))) {}

    Kind kind() const { return static_cast<Kind>(m_V.index()); }
    bool isNil() const { return kind() == Kind::Nil; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }

    // Neutral results for the wrong kind: false, 0, "", null.
    bool AsBool() const;
    int64_t AsInt() const;  // numbers saturate; NaN gives 0
    double AsNumber() const;
    float AsFloat() const { return static_cast<float>(AsNumber()); }
    const std::string& AsString() const;
    Vector2 AsVector2() const;
    Vector3 AsVector3() const;
    Vector4 AsVector4() const;
    Quaternion AsQuaternion() const;
    Color AsColor() const;
    Rect AsRect() const;
    Object* AsObject() const;  // null for a destroyed target
    Ref<Object> AsRef() const;
    const std::shared_ptr<Object>& AsShared() const;
    const std::shared_ptr<Boxed>& AsBoxed() const;
    const ValueList& AsList() const;
    const ValueTable& AsTable() const;
    // A member of a table value, or nil.
    const Value& operator[](std::string_view key) const;

    // Lists and tables are shared on copy; Clone() copies them deeply.
    Value Clone() const;

    friend bool operator==(const Value& a, const Value& b);

    static const Value& Nil();
    static std::string_view KindName(Kind k);

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Vector3, Vector4, Quaternion, Color, Rect,
                 Ref<Object>, std::shared_ptr<Object>, std::shared_ptr<Boxed>, std::shared_ptr<ValueList>,
                 std::shared_ptr<ValueTable>>
        m_V;
};

// The one value-to-text function of the system: 7 gives "7", 2.5 gives "2.5", a float
// gives its shortest text, a boolean "true" or "false", an object its name.
std::string ToText(const Value& v);
std::string ToText(double v);
std::string ToText(float v);

}  // namespace Pellor
