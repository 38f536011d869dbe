#include "core/collections/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Varnix::detail {

std::string ReadableTypeName(const std::type_info& type) {
    if (type == typeid(std::string)) return "std.string";
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out.push_back('.');
            ++i;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

}  // namespace Varnix::detail
