/*
 * Reads, copies, compares and prints a value that holds one of several kinds. The As accessors do
 * not fail on a kind they cannot use: they convert where a conversion is defined here and
 * otherwise return a neutral default. Lists and tables sit behind shared pointers, so Clone has to
 * rebuild them level by level, and equality has to look through the pointers at the contents.
 * ToText builds on the accessors and calls itself for nested elements.
 */
#include "engine/object/Value.h"

#include <fmt/format.h>

#include <cmath>

namespace Pellor {

namespace {
// Accessors that return a reference need something to refer to when the kind does not match; these
// constants live as long as the program, so such a reference does not dangle.
const std::string kEmpty;
const std::shared_ptr<Object> kNoShared;
const std::shared_ptr<Boxed> kNoBoxed;
const ValueList kNoList;
const ValueTable kNoTable;
}  // namespace

const Value& Value::Nil() {
    // Built on the first call, so it can also be used while other files' statics are being
    // initialised.
    static const Value nil;
    return nil;
}

bool Value::AsBool() const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(m_V);
        case Kind::Nil:
            return false;
        default:
            // The kind alone decides: integer 0, an empty string and an empty list all read as
            // true.
            return true;  // like a script's truth
    }
}

int64_t Value::AsInt() const {
    if (kind() == Kind::Int) return std::get<int64_t>(m_V);
    // A plain cast from double is undefined for NaN or out-of-range values, hence the helper.
    if (kind() == Kind::Number) return Mathf::ToInt64(std::get<double>(m_V));
    if (kind() == Kind::Bool) return std::get<bool>(m_V) ? 1 : 0;
    // Strings are not parsed: "12" reads as 0.
    return 0;
}

double Value::AsNumber() const {
    if (kind() == Kind::Number) return std::get<double>(m_V);
    if (kind() == Kind::Int) return static_cast<double>(std::get<int64_t>(m_V));
    if (kind() == Kind::Bool) return std::get<bool>(m_V) ? 1 : 0;
    return 0;
}

const std::string& Value::AsString() const { return kind() == Kind::String ? std::get<std::string>(m_V) : kEmpty; }

// Writes list elements over V as a run of floats, so V must consist of floats alone, declared in
// the order the list uses. Missing elements keep V's default and extra ones are ignored: [5, 6, 7]
// read as a Vector2 gives (5, 6).
template <typename V>
static V ListAs(const ValueList& l) {
    V v{};
    for (size_t i = 0; i < l.size() && i < sizeof(V) / sizeof(float); ++i)
        reinterpret_cast<float*>(&v)[i] = l[i].AsFloat();
    return v;
}

Vector2 Value::AsVector2() const {
    switch (kind()) {
        case Kind::Vector2:
            return std::get<Vector2>(m_V);
        case Kind::Vector3:
            return Vector2(std::get<Vector3>(m_V));
        case Kind::List:
            return ListAs<Vector2>(AsList());
        default:
            return {};
    }
}

Vector3 Value::AsVector3() const {
    switch (kind()) {
        case Kind::Vector3:
            return std::get<Vector3>(m_V);
        case Kind::Vector2:
            return Vector3(std::get<Vector2>(m_V));
        case Kind::List:
            return ListAs<Vector3>(AsList());
        default:
            return {};
    }
}

Vector4 Value::AsVector4() const {
    switch (kind()) {
        case Kind::Vector4:
            return std::get<Vector4>(m_V);
        case Kind::List:
            return ListAs<Vector4>(AsList());
        default:
            return {};
    }
}

Quaternion Value::AsQuaternion() const {
    switch (kind()) {
        case Kind::Quaternion:
            return std::get<Quaternion>(m_V);
        case Kind::List:
            // A partly filled quaternion would not be a meaningful rotation, so a list of fewer
            // than four elements gives identity instead.
            return AsList().size() >= 4 ? ListAs<Quaternion>(AsList()) : Quaternion::identity();
        default:
            return Quaternion::identity();
    }
}

Color Value::AsColor() const {
    switch (kind()) {
        case Kind::Color:
            return std::get<Color>(m_V);
        case Kind::List: {
            Color c = ListAs<Color>(AsList());
            // A list without a fourth element means an opaque colour: [1, 0, 0] reads as red with
            // alpha 1.
            if (AsList().size() < 4) c.a = 1;
            return c;
        }
        default:
            return {};
    }
}

Rect Value::AsRect() const {
    switch (kind()) {
        case Kind::Rect:
            return std::get<Rect>(m_V);
        case Kind::List:
            return ListAs<Rect>(AsList());
        default:
            return {};
    }
}

// The raw pointer does not keep the object alive; a caller that stores it needs AsRef or AsShared.
Object* Value::AsObject() const {
    if (kind() == Kind::Object) return std::get<Ref<Object>>(m_V).Get();
    if (kind() == Kind::Shared) return std::get<std::shared_ptr<Object>>(m_V).get();
    return nullptr;
}

// A Shared value gives an empty Ref here, although AsObject returns its pointer.
Ref<Object> Value::AsRef() const { return kind() == Kind::Object ? std::get<Ref<Object>>(m_V) : Ref<Object>(); }

const std::shared_ptr<Object>& Value::AsShared() const {
    return kind() == Kind::Shared ? std::get<std::shared_ptr<Object>>(m_V) : kNoShared;
}

const std::shared_ptr<Boxed>& Value::AsBoxed() const {
    return kind() == Kind::Boxed ? std::get<std::shared_ptr<Boxed>>(m_V) : kNoBoxed;
}

const ValueList& Value::AsList() const {
    return kind() == Kind::List ? *std::get<std::shared_ptr<ValueList>>(m_V) : kNoList;
}

const ValueTable& Value::AsTable() const {
    return kind() == Kind::Table ? *std::get<std::shared_ptr<ValueTable>>(m_V) : kNoTable;
}

// A linear scan in which the first of any duplicate keys wins. A missing key or a value that is
// not a table gives nil, so lookups can be chained: v["a"]["b"] is nil when "a" is absent.
const Value& Value::operator[](std::string_view key) const {
    for (const auto& [k, v] : AsTable())
        if (k == key) return v;
    return Nil();
}

Value Value::Clone() const {
    if (kind() == Kind::List) {
        ValueList l;
        l.reserve(AsList().size());
        for (const Value& v : AsList()) l.push_back(v.Clone());
        return Value(std::move(l));
    }
    if (kind() == Kind::Table) {
        ValueTable t;
        t.reserve(AsTable().size());
        for (const auto& [k, v] : AsTable()) t.emplace_back(k, v.Clone());
        return Value(std::move(t));
    }
    // Other kinds are returned as they are, so a clone still points to the same Object, Shared and
    // Boxed targets as the original.
    return *this;
}

bool operator==(const Value& a, const Value& b) {
    // This must come before the kind check, so that the integer 1 equals the number 1.0.
    if (a.isNumber() && b.isNumber()) return a.AsNumber() == b.AsNumber();
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Value::Kind::List:
            // Compares element by element through this same operator; the default branch would
            // compare the shared pointers, and two equal lists built separately would differ.
            return a.AsList() == b.AsList();
        case Value::Kind::Table:
            return a.AsTable() == b.AsTable();
        default:
            return a.m_V == b.m_V;
    }
}

std::string_view Value::KindName(Kind k) {
    // Indexed by the enum's value, so the names must stay in the order of Kind.
    static constexpr std::string_view names[] = {"nil",     "boolean", "integer",    "number", "string", "Vector2",
                                                 "Vector3", "Vector4", "Quaternion", "Color",  "Rect",   "object",
                                                 "shared",  "boxed",   "list",       "table"};
    return names[static_cast<int>(k)];
}

std::string ToText(double v) {
    // NaN and infinity are handled first for their spelling; fmt would write "nan" and "inf".
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Whole values below 1e15 fit int64_t exactly and print without fraction or exponent; -0.0
    // prints as "0".
    if (v == std::floor(v) && std::fabs(v) < 1e15) return fmt::format("{}", static_cast<int64_t>(v));
    return fmt::format("{}", v);
}

std::string ToText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == std::floor(v) && std::fabs(v) < 1e7f) return fmt::format("{}", static_cast<int64_t>(v));
    return fmt::format("{}", v);
}

std::string ToText(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Nil:
            // Nil is empty text inside containers too, so a list of 1 and nil prints as "[1, ]".
            return "";
        case Value::Kind::Bool:
            return v.AsBool() ? "true" : "false";
        case Value::Kind::Int:
            return fmt::format("{}", v.AsInt());
        case Value::Kind::Number:
            return ToText(v.AsNumber());
        case Value::Kind::String:
            // Strings are neither quoted nor escaped, so the text of a list or table cannot be
            // reliably split back into its elements.
            return v.AsString();
        case Value::Kind::Vector2: {
            auto a = v.AsVector2();
            return fmt::format("({}, {})", ToText(a.x), ToText(a.y));
        }
        case Value::Kind::Vector3: {
            auto a = v.AsVector3();
            return fmt::format("({}, {}, {})", ToText(a.x), ToText(a.y), ToText(a.z));
        }
        case Value::Kind::Vector4: {
            auto a = v.AsVector4();
            return fmt::format("({}, {}, {}, {})", ToText(a.x), ToText(a.y), ToText(a.z), ToText(a.w));
        }
        case Value::Kind::Quaternion: {
            auto a = v.AsQuaternion();
            return fmt::format("({}, {}, {}, {})", ToText(a.x), ToText(a.y), ToText(a.z), ToText(a.w));
        }
        case Value::Kind::Color: {
            auto a = v.AsColor();
            return fmt::format("RGBA({}, {}, {}, {})", ToText(a.r), ToText(a.g), ToText(a.b), ToText(a.a));
        }
        case Value::Kind::Rect: {
            auto a = v.AsRect();
            return fmt::format("(x:{}, y:{}, width:{}, height:{})", ToText(a.x), ToText(a.y), ToText(a.width),
                               ToText(a.height));
        }
        case Value::Kind::Object:
        case Value::Kind::Shared: {
            Object* o = v.AsObject();
            return o ? o->name() : "null";
        }
        case Value::Kind::Boxed:
            return std::string(v.AsBoxed()->typeName());
        case Value::Kind::List: {
            std::string s = "[";
            for (size_t i = 0; i < v.AsList().size(); ++i) s += (i ? ", " : "") + ToText(v.AsList()[i]);
            return s + "]";
        }
        case Value::Kind::Table: {
            std::string s = "{";
            bool first = true;
            // Entries print in stored order, so two tables with the same entries in a different
            // order give different text.
            for (const auto& [k, e] : v.AsTable()) {
                s += (first ? "" : ", ") + k + "=" + ToText(e);
                first = false;
            }
            return s + "}";
        }
    }
    return "";
}

}  // namespace Pellor
