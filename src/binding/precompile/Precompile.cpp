// Compiles the built-in scripts at build time: for each (chunk name, file) pair it writes the
// LuaJIT bytecode, with its debug information, into a C++ table that the script state looks a
// loaded text up in (BuiltinBytecode.h). The bytecode is made by the LuaJIT the program links.
//
//     varnix_precompile OUT.inc CHUNK FILE [CHUNK FILE ...]
#include <lua.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "binding/BuiltinBytecode.h"

namespace {
int Append(lua_State*, const void* p, size_t n, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
    return 0;
}

void Bytes(std::FILE* out, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i)
        std::fprintf(out, "%s%u", i == 0 ? "\n    " : i % 24 == 0 ? ",\n    " : ",", static_cast<unsigned char>(s[i]));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s OUT.inc CHUNK FILE [CHUNK FILE ...]\n", argv[0]);
        return 2;
    }
    lua_State* L = luaL_newstate();
    std::string table;
    std::FILE* out = std::fopen(argv[1], "w");
    if (!L || !out) return 1;
    std::fprintf(out, "// Made by varnix_precompile at build time.\n");
    int count = 0;
    for (int i = 2; i + 1 < argc; i += 2, ++count) {
        std::ifstream in(argv[i + 1], std::ios::binary);
        std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string name = std::string("@") + argv[i];
        std::string code;
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "varnix_precompile: cannot read %s\n", argv[i + 1]);
            return 1;
        }
        if (luaL_loadbuffer(L, source.data(), source.size(), name.c_str()) != 0 || lua_dump(L, Append, &code) != 0) {
            std::fprintf(stderr, "varnix_precompile: %s\n", lua_tostring(L, -1));
            return 1;
        }
        lua_settop(L, 0);
        std::fprintf(out, "static const unsigned char kCode%d[] = {", count);
        Bytes(out, code);
        std::fprintf(out, "};\n");
        table += "    {\"" + std::string(argv[i]) + "\", " + std::to_string(source.size()) + "u, " +
                 std::to_string(Pellor::Script::BuiltinBytecode::Digest(source)) + "ull, kCode" +
                 std::to_string(count) + ", sizeof kCode" + std::to_string(count) + "},\n";
    }
    std::fprintf(out, "static const Pellor::Script::BuiltinBytecode::Entry kEntries[] = {\n%s};\n", table.c_str());
    std::fclose(out);
    lua_close(L);
    return 0;
}
