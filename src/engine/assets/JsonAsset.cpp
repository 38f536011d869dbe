/*
 * Turns JSON bytes into engine objects in two steps: Parse yields a document, and Build makes a
 * data asset when the top object has a "type" and a template otherwise. For a template the Builder
 * first makes the whole object tree, queuing the fields of each component, then sets those fields,
 * converting each by its declared type, so that a reference can reach any node. A mistake throws
 * BuildError with the file and the path of the field; Build catches it, hands back the text and
 * null, and has the half-made tree destroyed.
 */
#include "engine/assets/JsonAsset.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/OrderedJson.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/object/AuthoredEvent.h"
#include "engine/object/Class.h"
#include "engine/object/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Pellor {

using Json = nlohmann::ordered_json;  // fields are set in the order they were written

// The Builder reads this tree in place and its pending entries point into it, so the document must
// neither change nor go away while a build runs.
class JsonDocument {
public:
    Json json;
};

namespace {

// Nesting beyond this is refused rather than followed down the stack.
constexpr int kMaxDepth = 128;

// A type of its own so that Build can tell a message that already names the file from any other
// exception, which gets the file put in front.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds the field paths shown in errors: "children[0]" and "name" give "children[0].name"; at the
// top, where the prefix is empty, the key stands alone.
std::string Join(const std::string& prefix, std::string_view key) {
    return prefix.empty() ? std::string(key) : prefix + "." + std::string(key);
}

// The words complete "expected ..., found ...". JSON numbers come in three kinds (signed,
// unsigned, floating), which is why they are left to the default.
const char* JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

// Serves one document: m_Root and m_Pending are filled by BuildObject and used up by BuildTemplate
// or Abandon, so each Build makes a fresh Builder.
class Builder {
public:
    explicit Builder(const JsonAsset::Source& s) : m_Source(s) {}

    // Gives messages such as "a.json: children[2].layer: expected a whole number from 0 to 31,
    // found a text". It never returns, so the code after a failed check may rely on what was
    // checked.
    [[noreturn]] void Fail(const std::string& field, std::string_view problem) const {
        if (field.empty()) throw BuildError(fmt::format("{0}: {1}", m_Source.file, problem));
        throw BuildError(fmt::format("{0}: {1}: {2}", m_Source.file, field, problem));
    }
    [[noreturn]] void Expected(const std::string& field, std::string_view what, const Json& got) const {
        Fail(field, fmt::format("expected {0}, found {1}", what, JsonKind(got)));
    }

    // ---- values --------------------------------------------------------------------------------

    Value Convert(const TypeDesc& t, const Json& j, const std::string& field, int depth) {
        // A field's own value is at depth 1 and each list element or record field adds one, so 128
        // levels are followed and the next is refused.
        if (depth > kMaxDepth) Fail(field, "nested too deeply");
        switch (t.kind) {
            case TypeKind::Bool:
                if (!j.is_boolean()) Expected(field, "true or false", j);
                return Value(j.get<bool>());
            case TypeKind::Int:
            case TypeKind::UInt:
            case TypeKind::Int64:
            case TypeKind::Float:
            case TypeKind::Double:
                // Any JSON number is accepted for all five kinds. Number chooses a whole or a
                // floating Value by how the number is written, not by the field's kind: 2 gives an
                // int64, 2.0 a double.
                if (!j.is_number()) Expected(field, "a number", j);
                return Number(j);
            case TypeKind::String:
                if (!j.is_string()) Expected(field, "a text", j);
                return Value(j.get<std::string>());
            case TypeKind::Vector2: {
                auto v = Floats(j, 2, 2, field, "an array of 2 numbers");
                return Value(Vector2(v[0], v[1]));
            }
            case TypeKind::Vector3: {
                auto v = Floats(j, 3, 3, field, "an array of 3 numbers");
                return Value(Vector3(v[0], v[1], v[2]));
            }
            case TypeKind::Vector4: {
                auto v = Floats(j, 4, 4, field, "an array of 4 numbers");
                return Value(Vector4(v[0], v[1], v[2], v[3]));
            }
            case TypeKind::Quaternion: {
                auto v = Floats(j, 4, 4, field, "an array of 4 numbers");
                return Value(Quaternion(v[0], v[1], v[2], v[3]));
            }
            case TypeKind::Rect: {
                auto v = Floats(j, 4, 4, field, "an array of 4 numbers (x, y, width, height)");
                return Value(Rect(v[0], v[1], v[2], v[3]));
            }
            case TypeKind::Color: {
                auto v = Floats(j, 3, 4, field, "an array of 3 or 4 numbers");
                // Alpha may be left out and is then 1: [1, 0, 0] is an opaque red.
                return Value(Color(v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f));
            }
            case TypeKind::Enum:
                return Enum(t, j, field);
            case TypeKind::Object:
                // An explicit null is a value: the field is set to empty. A field that is not
                // written at all is never converted and keeps what its object was created with.
                if (j.is_null()) return Value();
                return ObjectRef(t.objectClass ? t.objectClass() : &Object::StaticClass(), j, field);
            case TypeKind::Shared:
                if (j.is_null()) return Value();
                return AssetRef(t.objectClass ? t.objectClass() : &Object::StaticClass(), j, field);
            case TypeKind::Record:
                return RecordValue(*t.record(), j, field, depth);
            case TypeKind::List:
                // An authored event is of the List kind too. Its type descriptor is recognised by
                // address, and this must be asked first, or its calls would be read as ordinary
                // list elements.
                if (&t == &detail::AuthoredCalls::Type()) return EventValue(j, field, depth);
                return ListValue(*t.element(), j, field, depth);
            case TypeKind::Value:
                return Generic(j, field, depth);
            default:
                Fail(field, fmt::format("a field of type {0} cannot be authored", t.name));
        }
    }

    static Value Number(const Json& j) {
        // is_number_integer is true for unsigned numbers as well, so they are taken first. 7 fits
        // and stays whole; 9223372036854775808 is one above INT64_MAX and becomes a double; -3
        // goes to the next test and 2.5 to the last line.
        if (j.is_number_unsigned()) {
            uint64_t u = j.get<uint64_t>();
            return u <= static_cast<uint64_t>(INT64_MAX) ? Value(static_cast<int64_t>(u))
                                                         : Value(static_cast<double>(u));
        }
        if (j.is_number_integer()) return Value(j.get<int64_t>());
        return Value(j.get<double>());
    }

    // The result has between min and max elements, so a caller may index up to min - 1 freely but
    // has to ask the size for more, as Color does for its alpha. One element that is not a number
    // fails the whole array.
    std::vector<float> Floats(const Json& j, size_t min, size_t max, const std::string& field, std::string_view what) {
        if (!j.is_array() || j.size() < min || j.size() > max) Expected(field, what, j);
        std::vector<float> out;
        for (const Json& e : j) {
            if (!e.is_number()) Expected(field, what, j);
            out.push_back(static_cast<float>(e.get<double>()));
        }
        return out;
    }

    Value Enum(const TypeDesc& t, const Json& j, const std::string& field) {
        const EnumInfo* info = t.enumInfo ? t.enumInfo() : nullptr;
        // A whole number is taken as it stands, without asking whether the enum has a name for it;
        // only a text is checked against the names.
        if (j.is_number_integer()) return Value(j.get<int64_t>());
        if (j.is_string() && info) {
            int64_t v = 0;
            if (!info->Parse(j.get<std::string>(), v))
                Fail(field, fmt::format("{0} has no value named \"{1}\"", info->name(), j.get<std::string>()));
            return Value(v);
        }
        Expected(field, info ? "a value's name or a whole number" : "a whole number", j);
    }

    // The table holds just the fields that were written, in their order, and says nothing of the
    // others. An unknown key is an error rather than ignored, so a misspelt field cannot go
    // unnoticed.
    Value RecordValue(const RecordInfo& r, const Json& j, const std::string& field, int depth) {
        if (!j.is_object()) Expected(field, fmt::format("an object ({0})", r.name()), j);
        ValueTable t;
        for (const auto& [key, v] : j.items()) {
            const FieldInfo* f = r.FindField(key);
            std::string sub = Join(field, key);
            if (!f) Fail(sub, fmt::format("{0} has no field \"{1}\"", r.name(), key));
            t.emplace_back(key, Convert(*f->type, v, sub, depth + 1));
        }
        return Value(std::move(t));
    }

    // One bad element fails the whole list, and its index shows in the path: the third element of
    // "points" is reported as "points[2]".
    Value ListValue(const TypeDesc& element, const Json& j, const std::string& field, int depth) {
        if (!j.is_array()) Expected(field, "an array", j);
        ValueList out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            out.push_back(Convert(element, j[i], fmt::format("{0}[{1}]", field, i), depth + 1));
        return Value(std::move(out));
    }

    // Values of no declared type: event arguments, Value fields.
    Value Generic(const Json& j, const std::string& field, int depth) {
        // Tested here as well as in Convert, because Generic calls itself for nested arrays and
        // objects without passing through Convert.
        if (depth > kMaxDepth) Fail(field, "nested too deeply");
        switch (j.type()) {
            case Json::value_t::null:
                return Value();
            case Json::value_t::boolean:
                return Value(j.get<bool>());
            case Json::value_t::string:
                return Value(j.get<std::string>());
            case Json::value_t::array: {
                ValueList out;
                for (size_t i = 0; i < j.size(); ++i)
                    out.push_back(Generic(j[i], fmt::format("{0}[{1}]", field, i), depth + 1));
                return Value(std::move(out));
            }
            case Json::value_t::object: {
                // In an untyped value these two keys mark a reference, so a plain table cannot
                // have an entry named "object" or "asset". With both present "object" is taken
                // first, and ObjectRef then refuses "asset" as unexpected.
                if (j.contains("object")) return ObjectRef(&Object::StaticClass(), j, field);
                if (j.contains("asset")) return AssetRef(&Object::StaticClass(), j, field);
                ValueTable t;
                for (const auto& [key, v] : j.items()) t.emplace_back(key, Generic(v, Join(field, key), depth + 1));
                return Value(std::move(t));
            }
            default:
                return Number(j);
        }
    }

    // {"object": path, "component": type}: the object at the path, or the component of it
    // that the field's class (or the named type) asks for.
    Value ObjectRef(const ClassInfo* want, const Json& j, const std::string& field) {
        // The order of the tests matters: operator[] on a const JSON object needs the key to
        // exist, so contains comes before it.
        if (!j.is_object() || !j.contains("object") || (!j["object"].is_string() && !j["object"].is_array()))
            Expected(field, "{\"object\": path}", j);
        for (const auto& [key, v] : j.items())
            if (key != "object" && key != "component")
                Fail(field, fmt::format("unexpected \"{0}\" in a reference", key));
        // Either way of naming the object throws when there is none, so target is not tested again
        // below.
        SceneObject* target = j["object"].is_array() ? ResolvePositions(j["object"], field)
                                                     : Resolve(j["object"].get<std::string>(), field);
        Object* found = nullptr;
        if (j.contains("component")) {
            if (!j["component"].is_string()) Expected(Join(field, "component"), "a type name", j["component"]);
            std::string type = j["component"].get<std::string>();
            const ClassInfo* cls = ClassRegistry::Find(type);
            if (!cls) Fail(field, fmt::format("unknown type \"{0}\"", type));
            // The named type need not be the field's class; whether the two agree is left to the
            // check at the end.
            found = target->GetComponent(*cls);
            if (!found) Fail(field, fmt::format("\"{0}\" has no {1}", j["object"].dump(), type));
        } else if (want == &Object::StaticClass() || SceneObject::StaticClass().IsA(*want)) {
            // The field takes any object, or SceneObject or a base of it, so the scene object
            // itself is the answer and its components are not searched.
            found = target;
        } else {
            // Components of derived classes count as matches. Two of them are an error rather than
            // a silent choice of the first, since the outcome would then hang on the order of the
            // components.
            int matches = 0;
            for (Component* c : target->components())
                if (c->GetClass().IsA(*want)) {
                    if (!found) found = c;
                    ++matches;
                }
            if (!found) Fail(field, fmt::format("{0} has no {1}", j["object"].dump(), want->name()));
            if (matches > 1)
                Fail(field, fmt::format("{0} has several components that are a {1}: name one with \"component\"",
                                        j["object"].dump(), want->name()));
        }
        // Only a component picked by "component" can fail here; the other two branches found
        // something that already fits.
        if (want != &Object::StaticClass() && !found->GetClass().IsA(*want))
            Fail(field, fmt::format("{0} is not a {1}", found->GetClass().name(), want->name()));
        return Value(static_cast<const Object*>(found));
    }

    // [2, 0]: the first child of the root's third child. The packer writes element lists so,
    // since names need not be unique nor given.
    SceneObject* ResolvePositions(const Json& positions, const std::string& field) {
        if (!m_Root) Fail(field, "only a template's fields may refer to objects");
        Transform* t = m_Root->transform();
        for (const Json& p : positions) {
            // The range is tested in 64 bits before the cast to int: 4294967296 would otherwise
            // narrow to 0 and name the first child. An empty array runs no round and means the
            // root.
            if (!p.is_number_integer() || p.get<int64_t>() < 0 || p.get<int64_t>() >= t->childCount())
                Fail(field, fmt::format("the template has no object at the child positions {0}", positions.dump()));
            t = t->GetChild(static_cast<int>(p.get<int64_t>()));
        }
        return t->sceneObject();
    }

    // An empty path means the root itself. m_Root is null while a data asset is built, so object
    // references are refused there; a path that finds nothing throws instead of giving null.
    SceneObject* Resolve(const std::string& path, const std::string& field) {
        if (!m_Root) Fail(field, "only a template's fields may refer to objects");
        if (path.empty()) return m_Root;
        Transform* t = m_Root->transform()->Find(path);
        if (!t) Fail(field, fmt::format("the template has no object \"{0}\"", path));
        return t->sceneObject();
    }

    Value AssetRef(const ClassInfo* want, const Json& j, const std::string& field) {
        // Decides which keys are allowed. {"asset": "a", "sprite": "b"} has two: a sprite field
        // expects 2 and accepts it, a texture field expects 1 and refuses it. Any further key
        // breaks the count in the same way.
        bool sprite = want->IsA(Sprite::StaticClass());
        if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string() ||
            j.size() != (sprite && j.contains("sprite") ? 2u : 1u))
            Expected(field, sprite ? "{\"asset\": name} or {\"asset\": atlas, \"sprite\": name}" : "{\"asset\": name}",
                     j);
        std::string name = j["asset"].get<std::string>();
        if (!m_Source.resolve)
            Fail(field, fmt::format("no asset \"{0}\": nothing resolves asset references here", name));
        std::shared_ptr<Object> asset = m_Source.resolve(name);
        // For built-in resources the resolver is BuiltinResources::Load, so null can also mean
        // that the asset refers back to one still being built. The failure then passes out through
        // each build that waits on it.
        if (!asset) Fail(field, fmt::format("no asset \"{0}\"", name));
        // Packages keep sounds as their file's bytes; a field that wants a clip decodes them.
        // A corrupt sound is logged with its name and leaves the field empty: the game goes on.
        if (auto* bytes = dynamic_cast<const BytesAsset*>(asset.get());
            bytes && want->IsA(AudioClip::StaticClass()) && !asset->GetClass().IsA(*want)) {
            std::shared_ptr<AudioClip> clip = AudioClip::Decode(name, bytes->bytes());
            return clip ? Value(std::shared_ptr<Object>(std::move(clip))) : Value();
        }
        // Has to come before the class check below, which would refuse a picture or an atlas in a
        // sprite field.
        if (sprite && !asset->GetClass().IsA(*want)) return SpriteOf(asset, j, field);
        if (!asset->GetClass().IsA(*want))
            Fail(field, fmt::format("asset \"{0}\" is a {1}, not a {2}", name, asset->GetClass().name(), want->name()));
        return Value(std::move(asset));
    }

    // A sprite field may name a picture (the whole of it, its pivot in the middle) or an
    // atlas and one of its sprites ("sprite"; an atlas of one sprite needs none).
    Value SpriteOf(const std::shared_ptr<Object>& asset, const Json& j, const std::string& field) {
        std::string name = j["asset"].get<std::string>();
        if (auto picture = std::dynamic_pointer_cast<Texture2D>(asset)) {
            if (j.contains("sprite"))
                Fail(field, fmt::format("asset \"{0}\" is a picture, which has no sprites", name));
            // A picture of 64 by 32 gives the rectangle 0, 0, 64, 32.
            Rect whole(0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height()));
            std::shared_ptr<Sprite> s = Sprite::Create(picture, whole, {0.5f, 0.5f});
            if (!s) Fail(field, fmt::format("the picture \"{0}\" cannot be a sprite", name));
            s->setName(name);
            return Value(std::shared_ptr<Object>(std::move(s)));
        }
        // An object that is not an Asset and an Asset that holds no sprites both end as an empty
        // list, and so in the same error.
        auto* holder = dynamic_cast<Asset*>(asset.get());
        std::vector<std::shared_ptr<Sprite>> all =
            holder ? holder->SpritesOf() : std::vector<std::shared_ptr<Sprite>>{};
        if (all.empty())
            Fail(field, fmt::format("asset \"{0}\" is a {1}, which is neither a Sprite nor a picture nor an atlas",
                                    name, asset->GetClass().name()));
        if (!j.contains("sprite")) {
            if (all.size() == 1) return Value(std::shared_ptr<Object>(all[0]));
            Fail(field, fmt::format("the atlas \"{0}\" has {1} sprites: name one with \"sprite\"", name, all.size()));
        }
        if (!j["sprite"].is_string()) Expected(Join(field, "sprite"), "a sprite's name", j["sprite"]);
        std::string wanted = j["sprite"].get<std::string>();
        // The list may hold null entries, which are passed over; of several sprites with one name
        // the first is taken.
        for (const auto& s : all)
            if (s && s->name() == wanted) return Value(std::shared_ptr<Object>(s));
        Fail(field, fmt::format("the atlas \"{0}\" has no sprite \"{1}\"", name, wanted));
    }

    // An authored event keeps its targets as paths until the tree exists (BindPaths).
    Value EventValue(const Json& j, const std::string& field, int depth) {
        if (!j.is_array()) Expected(field, "an array of calls", j);
        ValueList out;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string sub = fmt::format("{0}[{1}]", field, i);
            const Json& e = j[i];
            if (!e.is_object()) Expected(sub, "an object", e);
            ValueTable call;
            for (const auto& [key, v] : e.items()) {
                if (key == "object") {
                    if (!v.is_string()) Expected(Join(sub, key), "a path", v);
                    // The object found is not kept: the call only makes a wrong path fail now,
                    // under its own field name. The text is what is stored, for SetFields to bind.
                    Resolve(v.get<std::string>(), Join(sub, key));
                    call.emplace_back(key, Value(v.get<std::string>()));
                } else if (key == "component" || key == "method") {
                    if (!v.is_string()) Expected(Join(sub, key), "a text", v);
                    call.emplace_back(key, Value(v.get<std::string>()));
                } else if (key == "argument") {
                    // The argument has no declared type, so it is read by its JSON shape; a
                    // reference inside it is resolved here, not kept as a path like the call's
                    // target.
                    call.emplace_back(key, Generic(v, Join(sub, key), depth + 1));
                } else {
                    Fail(sub, fmt::format("unexpected \"{0}\" in an authored call", key));
                }
            }
            // Asked after the loop because the keys may come in any order. "component" and
            // "argument" may be left out.
            if (!e.contains("object")) Fail(sub, "an authored call needs \"object\"");
            if (!e.contains("method")) Fail(sub, "an authored call needs \"method\"");
            out.emplace_back(std::move(call));
        }
        return Value(std::move(out));
    }

    // ---- fields --------------------------------------------------------------------------------

    void SetFields(Object& target, const ClassInfo& cls, const Json& j, const std::string& prefix,
                   std::string_view skip) {
        for (const auto& [key, v] : j.items()) {
            // The skipped key is the entry's own "type", which the caller has already used to
            // choose the class and which is no field of it.
            if (key == skip) continue;
            std::string field = Join(prefix, key);
            const FieldInfo* f = cls.FindField(key);
            // Being a known field is not enough: it must also be marked as authored, so a property
            // that is described without that mark cannot be set from JSON.
            if (!f || !f->authored) Fail(field, fmt::format("{0} has no authored field \"{1}\"", cls.name(), key));
            // The field may be declared by a base class, and its setter expects a pointer to that
            // class, which need not be the same address as the target's.
            void* owner = f->declaringClass->Cast(&target);
            f->set(owner, Convert(*f->type, v, field, 1), *f);
            if (f->type == &detail::AuthoredCalls::Type()) {
                // The event's calls name their targets by path; bind them to this tree.
                AuthoredEvent bound = Traits<AuthoredEvent>::FromValue(f->get(owner, *f));
                bound.BindPaths(*m_Root);
                f->set(owner, Traits<AuthoredEvent>::ToValue(bound), *f);
            }
        }
    }

    // ---- templates -----------------------------------------------------------------------------

    struct Pending {
        // A Ref and not a plain pointer: a component may be destroyed between its making and its
        // turn, and Get then gives null.
        Ref<Object> target;
        const ClassInfo* cls;
        // Points into the document, not to a copy.
        const Json* json;
        std::string field;
        // A view without ownership; the entries give it a literal or nothing, and a temporary
        // string here would dangle.
        std::string_view skip;
    };

    // Makes one node and, through recursion, those below it; a null parent means the template's
    // root. Name, tag, layer, active state and transform are applied at once because they refer to
    // nothing else in the tree, while the fields of components and of "rect" are only queued.
    SceneObject* BuildObject(const Json& j, Transform* parent, const std::string& prefix, int depth) {
        if (depth > kMaxDepth) Fail(prefix, "nested too deeply");
        if (!j.is_object()) Expected(prefix, "an object", j);
        static constexpr std::string_view kKeys[] = {"name",  "tag",  "layer",      "active",   "position", "euler",
                                                     "scale", "rect", "components", "children", "template"};
        // All keys are checked before the node is created, so a misspelt one is reported ahead of
        // any other mistake in this entry.
        for (const auto& [key, v] : j.items())
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
                Fail(Join(prefix, key), "not a property of a scene object");

        auto text = [&](const char* key, std::string fallback) {
            if (!j.contains(key)) return fallback;
            if (!j[key].is_string()) Expected(Join(prefix, key), "a text", j[key]);
            return j[key].get<std::string>();
        };
        // A root without a name takes the asset's; a child without one gets an empty name, which
        // is why element lists can be addressed by position.
        std::string name = text("name", parent ? std::string() : m_Source.name);
        const ClassInfo* transformClass = &Transform::StaticClass();
        if (j.contains("rect")) {
            // The class of the transform is given when the object is created, so "rect" has to be
            // looked at before that. It is looked up by name, and whatever is registered under it
            // must be a Transform that can be created.
            transformClass = ClassRegistry::Find("RectTransform");
            if (!transformClass || !transformClass->IsA(Transform::StaticClass()) || !transformClass->canCreate())
                Fail(Join(prefix, "rect"), "rectangles need the UI toolkit's RectTransform, which is not registered");
        }
        Scene& scene = Scene::Get();
        SceneObject* o = nullptr;
        if (j.contains("template")) {
            // A child may be a copy of another template (a character's model), which the
            // rest of this entry then names, places and adds to.
            std::string field = Join(prefix, "template");
            // A root is always made by this build itself, since m_Root has to be an object that
            // the finished asset can adopt.
            if (!parent) Fail(field, "only a child may be a copy of another template");
            if (j.contains("rect")) Fail(field, "a copy of a template keeps its own transform");
            Value v = AssetRef(&Template::StaticClass(), j["template"], field);
            auto* tmpl = dynamic_cast<const Template*>(v.AsShared().get());
            o = tmpl ? tmpl->Instantiate(parent) : nullptr;
            if (!o) Fail(field, "the template has no objects to copy");
            // Without "name" the copy keeps the name it came with, unlike a plain child, whose
            // name would be empty.
            if (j.contains("name")) o->setName(std::move(name));
        } else {
            o = parent ? scene.CreateObject(std::move(name), *transformClass, parent)
                       : scene.CreateHiddenRoot(std::move(name), *transformClass);
        }
        // Set before anything else is read, so that Abandon finds the tree when a later step
        // throws.
        if (!parent) m_Root = o;

        if (j.contains("tag")) o->setTag(text("tag", {}));
        // A written layer wins; a plain child without one takes its parent's; a root or a copy of
        // another template is left with the layer it was made with.
        if (j.contains("layer")) {
            const Json& l = j["layer"];
            if (!l.is_number_integer() || l.get<int64_t>() < 0 || l.get<int64_t>() > 31)
                Expected(Join(prefix, "layer"), "a whole number from 0 to 31", l);
            o->setLayer(static_cast<int>(l.get<int64_t>()));
        } else if (parent && !j.contains("template")) {
            // Unsaid, a node is on its parent's layer: a label under a view is drawn by the UI camera.
            o->setLayer(parent->sceneObject()->layer());
        }
        // Done before the components are added, so those of an object written as inactive are put
        // on an object that is already inactive.
        if (j.contains("active"))
            o->SetActive(Convert(TypeOf<bool>(), j["active"], Join(prefix, "active"), depth).AsBool());
        Transform* t = o->transform();
        // These are applied at once, while the fields of "rect" wait in the queue, so where both
        // set the same value the one from "rect" comes last.
        if (j.contains("position"))
            t->setLocalPosition(Convert(TypeOf<Vector3>(), j["position"], Join(prefix, "position"), depth).AsVector3());
        if (j.contains("euler"))
            t->setLocalEulerAngles(Convert(TypeOf<Vector3>(), j["euler"], Join(prefix, "euler"), depth).AsVector3());
        if (j.contains("scale"))
            t->setLocalScale(Convert(TypeOf<Vector3>(), j["scale"], Join(prefix, "scale"), depth).AsVector3());
        if (j.contains("rect")) {
            if (!j["rect"].is_object()) Expected(Join(prefix, "rect"), "an object", j["rect"]);
            // Queued before this node's components, and these before the children's entries. That
            // keeps the list parents first, which the OnAuthored pass in BuildTemplate counts on.
            m_Pending.push_back({Ref<Object>(t), transformClass, &j["rect"], Join(prefix, "rect"), {}});
        }
        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array()) Expected(Join(prefix, "components"), "an array", list);
            for (size_t i = 0; i < list.size(); ++i) {
                std::string field = fmt::format("{0}[{1}]", Join(prefix, "components"), i);
                const Json& c = list[i];
                if (!c.is_object()) Expected(field, "an object", c);
                if (!c.contains("type") || !c["type"].is_string()) Fail(field, "a component needs its \"type\"");
                std::string type = c["type"].get<std::string>();
                // With the type added, an error reads "children[0].components[1](Image).color",
                // which tells more than the index alone.
                field += "(" + type + ")";
                const ClassInfo* cls = ClassRegistry::Find(type);
                if (!cls) Fail(field, fmt::format("unknown type \"{0}\"", type));
                // A transform is refused because the object was given its own when it was created.
                if (!cls->IsA(Component::StaticClass()) || cls->IsA(Transform::StaticClass()))
                    Fail(field, fmt::format("{0} is not a component an object can be given", type));
                Component* made = cls->canCreate() ? o->AddComponent(*cls) : nullptr;
                if (!made) Fail(field, fmt::format("{0} cannot be made", type));
                m_Pending.push_back({Ref<Object>(made), cls, &c, field, "type"});
            }
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array()) Expected(Join(prefix, "children"), "an array", list);
            for (size_t i = 0; i < list.size(); ++i)
                BuildObject(list[i], t, fmt::format("{0}[{1}]", Join(prefix, "children"), i), depth + 1);
        }
        return o;
    }

    std::shared_ptr<Object> BuildTemplate(const Json& j) {
        // Works in three passes: make every object and component, set the queued fields, then call
        // OnAuthored. The last waits until the whole tree has its fields, so a component may read
        // another's authored values in it.
        BuildObject(j, nullptr, "", 0);
        // Fields are set once the whole tree exists, so references may point anywhere in it.
        for (const Pending& p : m_Pending) {
            Object* target = p.target.Get();
            // A component lost before its fields are set fails the build. One lost later, during
            // the passes that follow, is simply passed over, as the cast of a null pointer gives
            // null.
            if (!target) Fail(p.field, "the component was destroyed while loading");
            SetFields(*target, *p.cls, *p.json, p.field, p.skip);
        }
        // Derived values follow the authored ones, parents first (the pending list's order).
        for (const Pending& p : m_Pending)
            if (auto* c = dynamic_cast<Component*>(p.target.Get())) c->OnAuthored();
        auto asset = std::make_shared<Template>();
        asset->setName(m_Source.name);
        asset->Adopt(m_Root);
        // Let go only after Adopt, so that an exception up to then still leaves the tree to
        // Abandon.
        m_Root = nullptr;
        return asset;
    }

    std::shared_ptr<Object> BuildData(const Json& j) {
        // The key is known to exist, because Build comes here only when IsData found it.
        const Json& type = j["type"];
        if (!type.is_string()) Expected("type", "a type name", type);
        std::string name = type.get<std::string>();
        const ClassInfo* cls = ClassRegistry::Find(name);
        if (!cls) Fail("type", fmt::format("unknown type \"{0}\"", name));
        // A material takes the open-ended "_" properties, which are not declared fields and which
        // SetFields would refuse, so it has a path of its own.
        if (cls == &Material::StaticClass()) return BuildMaterial(j);
        if (!cls->IsA(Asset::StaticClass()) || !cls->canCreate())
            Fail("type", fmt::format("{0} is not an asset class that can be made", name));
        // Owned by the shared pointer from here on, so a field that fails frees the asset as the
        // exception passes; Abandon has no tree to destroy in this case.
        std::shared_ptr<Object> asset(cls->Create());
        asset->setName(m_Source.name);
        SetFields(*asset, *cls, j, "", "type");
        return asset;
    }

    // {"type": "Material", "shader": "Default/Unlit", "renderQueue": 2000, "color": [1, 0, 0],
    //  "mainTexture": {"asset": "stone"}, "_Cutoff": 0.5, "_Tint": [1, 1, 1, 1], "_Mask": {"asset": "m"}}:
    // the shader is a built-in one's name or a shader asset; a key that starts with "_" is a
    // property, a number for a float, an array for a colour or vector, a reference for a texture.
    std::shared_ptr<Object> BuildMaterial(const Json& j) {
        // Used when no "shader" is written. The shader is settled before the loop because the
        // material is made with it, wherever its key stands in the file; the loop therefore passes
        // over that key.
        std::shared_ptr<Shader> shader = Shader::Find("Default/Unlit");
        if (j.contains("shader")) {
            const Json& s = j["shader"];
            if (s.is_string()) {
                shader = Shader::Find(s.get<std::string>());
                if (!shader) Fail("shader", fmt::format("no built-in shader \"{0}\"", s.get<std::string>()));
            } else {
                // A missing asset, or one that is not a shader, has already thrown inside
                // AssetRef.
                shader = std::dynamic_pointer_cast<Shader>(AssetRef(&Shader::StaticClass(), s, "shader").AsShared());
            }
        }
        auto m = std::make_shared<Material>(shader);
        m->setName(m_Source.name);
        for (const auto& [key, v] : j.items()) {
            if (key == "type" || key == "shader") continue;
            if (key == "renderQueue") {
                if (!v.is_number_integer() || v.get<int64_t>() < -1 || v.get<int64_t>() > 5000)
                    Expected(key, "a whole number from -1 to 5000", v);
                m->setRenderQueue(static_cast<int>(v.get<int64_t>()));
            } else if (key == "color") {
                m->setColor(Convert(TypeOf<Color>(), v, key, 1).AsColor());
            } else if (key == "mainTexture") {
                m->setMainTexture(
                    std::dynamic_pointer_cast<Texture>(AssetRef(&Texture::StaticClass(), v, key).AsShared()));
            } else if (key.starts_with("_")) {
                // The JSON kind alone chooses the setter; the shader is not asked what it
                // declares. 0.5 becomes a float, [1, 0, 0] the vector 1, 0, 0, 1, and anything
                // else is read as a texture reference, so a text or a boolean fails there.
                if (v.is_number()) {
                    m->SetFloat(key, static_cast<float>(v.get<double>()));
                } else if (v.is_array()) {
                    auto f = Floats(v, 3, 4, key, "an array of 3 or 4 numbers");
                    m->SetVector(key, {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f});
                } else {
                    m->SetTexture(
                        key, std::dynamic_pointer_cast<Texture>(AssetRef(&Texture::StaticClass(), v, key).AsShared()));
                }
            } else {
                Fail(key, "a material has shader, renderQueue, color, mainTexture and \"_\" properties");
            }
        }
        return m;
    }

    // A tree left over from a failed build is destroyed with the frame's other objects.
    void Abandon() {
        // There is no root for a data asset, nor when a template failed before its first object
        // was made; nothing is destroyed then.
        if (m_Root) Scene::Get().Destroy(m_Root);
        m_Root = nullptr;
    }

private:
    // Held by reference: the source has to outlive the Builder, as it does in Build.
    const JsonAsset::Source& m_Source;
    SceneObject* m_Root = nullptr;
    // Parents stand before their children, and a node's "rect" before its components.
    std::vector<Pending> m_Pending;
};

}  // namespace

namespace JsonAsset {

// The error text is written only on failure and does not name the file, since Parse is not told
// it; the caller adds that.
std::shared_ptr<const JsonDocument> Parse(std::span<const uint8_t> bytes, std::string& error) {
    auto doc = std::make_shared<JsonDocument>();
    try {
        doc->json = ParseOrderedJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return nullptr;
    }
    // An array or a bare number can be valid JSON, but IsData and the Builder look up keys, so
    // only an object goes on.
    if (!doc->json.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    return doc;
}

// The key settles it alone: BuildObject does not accept "type" on a scene object, so no valid
// template has one at the top. The "type" of a component lies deeper and is not seen here.
bool IsData(const JsonDocument& doc) { return doc.json.contains("type"); }

std::shared_ptr<Object> Build(const JsonDocument& doc, const Source& source, std::string& error) {
    // Declared outside the try block so that it is still there, with its half-made tree, when
    // Abandon is called after a catch.
    Builder b(source);
    try {
        return IsData(doc) ? b.BuildData(doc.json) : b.BuildTemplate(doc.json);
    } catch (const BuildError& e) {
        // Caught before std::exception, which is a base of BuildError and would otherwise take it
        // and put the file name in a second time.
        error = e.what();
    } catch (const std::exception& e) {
        error = fmt::format("{0}: {1}", source.file, e.what());
    }
    // Reached only after a failure, as both successful paths return from inside the try block.
    b.Abandon();
    return nullptr;
}

}  // namespace JsonAsset
}  // namespace Pellor
