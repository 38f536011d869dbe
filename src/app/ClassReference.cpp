/*
 * Walks the class descriptions and returns one Markdown text. Each type named in a table goes
 * through TypeName, which also notes the records and enumerations it meets in a shared Seen. For
 * that reason the class sections are written first and the two closing sections last: by then the
 * lists hold what the classes use. The order of the output follows the registries and the order of
 * first meeting, so equal descriptions give equal text.
 */
#include "app/ClassReference.h"

#include <fmt/format.h>

#include <set>
#include <vector>

#include "app/ScriptClasses.h"
#include "engine/object/Class.h"
#include "engine/object/Object.h"

namespace Varnix::App {
namespace {

using Pellor::ClassInfo;
using Pellor::EnumInfo;
using Pellor::FieldInfo;
using Pellor::RecordInfo;
using Pellor::TypeDesc;
using Pellor::TypeKind;

// Records and enumerations met while naming types, listed at the end in the order met.
struct Seen {
    std::vector<const RecordInfo*> records;
    std::vector<const EnumInfo*> enums;
    // Addresses of the records and enumerations already listed; an insert that succeeds means a
    // first meeting, which keeps each one in its list once.
    std::set<const void*> known;
};

// Gives the name to print for a type and, as a side effect, adds records and enumerations to seen.
// A null type is "void", as for a method without a result. Lists recurse, so a list of lists of X
// reads "list of list of X". Where a description lacks its class, element, record or enumeration,
// the type's own name is used instead.
std::string TypeName(const TypeDesc* t, Seen& seen) {
    if (!t) return "void";
    switch (t->kind) {
        case TypeKind::Object:
        case TypeKind::Shared:
            if (t->objectClass) return t->objectClass()->name();
            break;
        case TypeKind::List:
            if (t->element) return "list of " + TypeName(t->element(), seen);
            break;
        case TypeKind::Record:
            if (const RecordInfo* r = t->record ? t->record() : nullptr) {
                // The record is marked as known before its fields are walked; without that, a
                // record that reaches itself through a list would recurse without end.
                if (seen.known.insert(r).second) {
                    seen.records.push_back(r);
                    // The names are dropped: the walk is only there to list the records and
                    // enumerations nested in this one, which come after it.
                    for (const FieldInfo& f : r->fields()) TypeName(f.type, seen);
                }
                return r->name();
            }
            break;
        case TypeKind::Enum:
            if (const EnumInfo* e = t->enumInfo ? t->enumInfo() : nullptr) {
                if (seen.known.insert(e).second) seen.enums.push_back(e);
                return e->name();
            }
            break;
        default:
            break;
    }
    return std::string(t->name);
}

// Table cells hold type names and member names only, which never contain "|".
void WriteFields(std::string& out, const std::vector<const FieldInfo*>& fields, Seen& seen) {
    out += "| Authored field | Type |\n|---|---|\n";
    for (const FieldInfo* f : fields) out += fmt::format("| `{0}` | {1} |\n", f->name, TypeName(f->type, seen));
    out += "\n";
}

// Leaves out inherited fields, as c.fields() is read for this class alone. The pointers lead into
// the class description and are good only as long as it stays in place.
std::vector<const FieldInfo*> OwnAuthored(const ClassInfo& c) {
    std::vector<const FieldInfo*> fields;
    for (const FieldInfo& f : c.fields())
        if (f.authored) fields.push_back(&f);
    return fields;
}

// The base comes first, then the interfaces: "Door : Behaviour, IUsable". A class with neither
// gets its bare name, without the colon.
std::string Heading(const ClassInfo& c) {
    std::string line = c.name();
    std::vector<std::string> parents;
    if (c.base()) parents.push_back(c.base()->name());
    for (const ClassInfo* i : c.interfaces()) parents.push_back(i->name());
    if (!parents.empty()) line += " : " + fmt::format("{0}", fmt::join(parents, ", "));
    return line;
}

// Tables without rows are left out entirely, and a class with no properties, methods or authored
// fields gets a single sentence instead, so its heading never stands alone.
void WriteScriptClass(std::string& out, const ClassInfo& c, Seen& seen) {
    out += fmt::format("### {0}.{1}\n\n", c.scriptModule(), Heading(c));
    if (c.isInterface()) out += "An interface.\n\n";
    if (!c.properties().empty()) {
        out += "| Property | Type | Access |\n|---|---|---|\n";
        for (const auto& p : c.properties())
            out += fmt::format("| `{0}` | {1} | {2}{3} |\n", p.name, TypeName(p.type, seen),
                               p.set ? "read, write" : "read", p.isStatic ? ", static" : "");
        out += "\n";
    }
    if (!c.methods().empty()) {
        out += "| Method | Returns |\n|---|---|\n";
        for (const auto& m : c.methods()) {
            std::vector<std::string> params;
            for (const TypeDesc* p : m.params) params.push_back(TypeName(p, seen));
            out += fmt::format("| `{0}{1}({2})` | {3} |\n", m.isStatic ? "static " : "", m.name,
                               fmt::join(params, ", "), TypeName(m.result, seen));
        }
        out += "\n";
    }
    if (auto fields = OwnAuthored(c); !fields.empty()) WriteFields(out, fields, seen);
    if (c.properties().empty() && c.methods().empty() && OwnAuthored(c).empty()) out += "No members of its own.\n\n";
}

}  // namespace

std::string WriteClassReference() {
    std::string out =
        "# Script classes\n\n"
        "Written by `varnix describe` from the class descriptions (`scripts/describe-classes` rewrites this\n"
        "file, and the tests check that it matches). Scripts reach a class as `MODULE.NAME`; members are\n"
        "listed with the class that declares them, so a class also has those of its base and interfaces.\n"
        "A static member is called on the class table, the others on an instance (`obj:Method(...)`).\n\n";
    // Shared by the script classes and the template classes below, so a record used by both is
    // described once.
    Seen seen;
    std::set<const ClassInfo*> listed;
    std::string module;
    for (const ClassInfo* c : ScriptClassOrder()) {
        // The insert stands last, so only classes that pass the other tests are entered in the
        // set; it fails for a class that the order names a second time.
        if (!c->scriptVisible() || c == &Pellor::Object::StaticClass() || !listed.insert(c).second) continue;
        // Compares with the previous class only, so the classes of a module need to be adjacent in
        // the order; a module that came back later would get its heading again.
        if (c->scriptModule() != module) {
            module = c->scriptModule();
            out += fmt::format("## The {0} module\n\n", module);
        }
        WriteScriptClass(out, *c, seen);
    }

    out +=
        "## Template classes\n\n"
        "The classes a template or data asset names by type, in registration order (bases first), with\n"
        "the fields a template sets. A class also takes the authored fields of its bases.\n\n";
    for (const ClassInfo* c : Pellor::ClassRegistry::All()) {
        out += fmt::format("### {0}\n\n", Heading(*c));
        if (auto fields = OwnAuthored(*c); !fields.empty())
            WriteFields(out, fields, seen);
        else
            out += "No authored fields of its own.\n\n";
    }

    if (!seen.records.empty()) {
        out += "## Records\n\nPlain values written as tables (in scripts) or objects (in JSON).\n\n";
        for (size_t i = 0; i < seen.records.size(); ++i) {  // grows as nested records are met
            const RecordInfo* r = seen.records[i];
            out += fmt::format("### {0}\n\n| Field | Type |\n|---|---|\n", r->name());
            for (const FieldInfo& f : r->fields())
                out += fmt::format("| `{0}` | {1} |\n", f.name, TypeName(f.type, seen));
            out += "\n";
        }
    }
    if (!seen.enums.empty()) {
        out += "## Enumerations\n\nScripts pass the numbers; JSON takes the names or the numbers.\n\n";
        for (const EnumInfo* e : seen.enums) {
            out += fmt::format("### {0}\n\n", e->name());
            std::vector<std::string> values;
            for (const auto& [name, value] : e->values()) values.push_back(fmt::format("`{0}` = {1}", name, value));
            out += fmt::format("{0}\n\n", fmt::join(values, ", "));
        }
    }
    while (out.size() > 1 && out[out.size() - 2] == '\n' && out.back() == '\n') out.pop_back();
    // Each section ends in a blank line; the loop above cuts the last one, so the text ends in a
    // single newline.
    return out;
}

}  // namespace Varnix::App
