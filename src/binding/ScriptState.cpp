#include "binding/ScriptState.h"

#include <fmt/format.h>
#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_set>

#include "binding/BuiltinBytecode.h"
#include "binding/Convert.h"
#include "binding/Registry.h"
#include "engine/object/Engine.h"
#include "engine/object/Log.h"

extern "C" int luaopen_lpeg(lua_State* L);

namespace Pellor::Script {

namespace {
std::mutex g_LiveMutex;
std::unordered_set<uint64_t> g_Live;
std::atomic<uint64_t> g_NextSerial{1};
std::mutex g_ReleaseMutex;

// The message handler of protected calls: the message, then the traceback from the level
// that raised it. A message that is no string is described first.
int AddTraceback(lua_State* L) {
    std::string msg = ScriptState::ErrorText(L, 1);
    luaL_traceback(L, L, msg.c_str(), 1);
    return 1;
}

int Panic(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    throw ScriptError(msg ? msg : "unprotected script error");
}
}  // namespace

ScriptState::ScriptState() : m_Serial(g_NextSerial.fetch_add(1)) {
    m_L = luaL_newstate();
    if (!m_L) throw std::runtime_error("cannot make a script interpreter: out of memory");
    lua_atpanic(m_L, Panic);
    luaL_openlibs(m_L);
    lua_pushcfunction(m_L, luaopen_lpeg);
    lua_call(m_L, 0, 1);
    lua_setglobal(m_L, "lpeg");
    // The state's own registry entries: its owner, the object cache (weak values) and the
    // metatables of bound classes.
    lua_pushlightuserdata(m_L, Registry::Key(Registry::kState));
    lua_pushlightuserdata(m_L, this);
    lua_rawset(m_L, LUA_REGISTRYINDEX);
    Registry::Setup(m_L);
    lua_settop(m_L, 0);
    std::lock_guard lock(g_LiveMutex);
    g_Live.insert(m_Serial);
    s_Generation.fetch_add(1, std::memory_order_acq_rel);
}

ScriptState::~ScriptState() {
    GiveBack();
    // Objects' boxes die with the interpreter; member tables after it.
    {
        std::lock_guard lock(g_LiveMutex);
        g_Live.erase(m_Serial);
    }
    if (m_L) lua_close(m_L);
    s_Generation.fetch_add(1, std::memory_order_acq_rel);
}

bool ScriptState::IsAlive(uint64_t serial) {
    std::lock_guard lock(g_LiveMutex);
    return g_Live.count(serial) != 0;
}

ScriptState* ScriptState::FromLua(lua_State* L) {
    lua_pushlightuserdata(L, Registry::Key(Registry::kState));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* s = static_cast<ScriptState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return s;
}

std::string ScriptState::ErrorText(lua_State* L, int index) {
    index = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        return std::string(s, n);
    }
    if (luaL_callmeta(L, index, "__tostring")) {
        std::string s = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        if (!s.empty()) return s;
    }
    return fmt::format("(error object is a {0} value)", luaL_typename(L, index));
}

std::string ScriptState::CompileError(std::string_view code, const std::string& chunk) {
    std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
    if (!L) return "cannot make a script interpreter: out of memory";
    std::string name = "@" + chunk;
    if (luaL_loadbuffer(L.get(), code.data(), code.size(), name.c_str()) == 0) return {};
    return ErrorText(L.get());
}

int ScriptState::ProtectedCall(lua_State* L, int nargs, int nresults) {
    int fn = lua_gettop(L) - nargs;
    lua_pushcfunction(L, AddTraceback);
    lua_insert(L, fn);
    int r = lua_pcall(L, nargs, nresults, fn);
    lua_remove(L, fn);
    return r;
}

int ScriptState::LoadBuffer(std::string_view bytes, const std::string& chunk, int32_t key, int32_t offset) {
    std::string plain(bytes);
    uint8_t mask = static_cast<uint8_t>(offset & 0xFF);
    if (key != 0) mask ^= static_cast<uint8_t>(~key & 0xFF);
    if (mask != 0)
        for (char& c : plain) c = static_cast<char>(static_cast<uint8_t>(c) ^ mask);
    // The chunk's name is the file as the project names it, which every message and
    // traceback line from it starts with.
    std::string name = "@" + chunk;
    // A built-in script loads from the bytecode it was compiled to when the program was built.
    std::string_view code = BuiltinBytecode::Find(chunk, plain);
    if (code.empty()) code = plain;
    if (luaL_loadbuffer(m_L, code.data(), code.size(), name.c_str()) != 0) return 1;
    // On failure only the message (with its traceback) stays, where the chunk was.
    return ProtectedCall(m_L, 0, LUA_MULTRET) != 0 ? 1 : 0;
}

int ScriptState::LoadFile(const std::string& path, const std::string& chunk, int32_t key, int32_t offset) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) {
        lua_pushstring(m_L, fmt::format("cannot open script file {0}", path).c_str());
        return 1;
    }
    // In one read where the size is known, then whatever follows it.
    std::streamoff size = f.tellg();
    f.seekg(0);
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(size, 0)), '\0');
    f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(f.gcount(), 0)));
    f.clear();
    bytes.append(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return LoadBuffer(bytes, chunk, key, offset);
}

void ScriptState::Run(std::string_view code, const std::string& chunk) {
    int top = lua_gettop(m_L);
    if (luaL_loadbuffer(m_L, code.data(), code.size(), chunk.c_str()) != 0 || lua_pcall(m_L, 0, 0, 0) != 0) {
        std::string msg = ErrorText(m_L);
        lua_settop(m_L, top);
        throw ScriptError(msg);
    }
    lua_settop(m_L, top);
}

void ScriptState::ReleaseRef(int ref) {
    std::lock_guard lock(g_ReleaseMutex);
    m_Released.push_back(ref);
}

void ScriptState::CollectReleasedRefs() {
    std::vector<int> refs;
    {
        std::lock_guard lock(g_ReleaseMutex);
        if (m_Released.empty()) return;
        refs.swap(m_Released);
    }
    for (int r : refs) luaL_unref(m_L, LUA_REGISTRYINDEX, r);
}

void ScriptState::Lend(std::thread::id loader) {
    m_Loader.store(loader);
    m_HoldsFrame = false;
    m_Cancel = false;
    if (!m_Lent.exchange(true, std::memory_order_acq_rel)) s_AnyLent.fetch_add(1, std::memory_order_acq_rel);
}

void ScriptState::GiveBack() {
    if (m_Lent.exchange(false, std::memory_order_acq_rel)) s_AnyLent.fetch_sub(1, std::memory_order_acq_rel);
}

void ScriptState::EnterHost() {
    if (!IsLoaderThread() || m_HoldsFrame) return;
    auto& frame = Engine::Get().FrameMutex();
    // Polled, so that a quit or reboot (which holds the frame) can stop the load.
    while (!frame.try_lock()) {
        if (m_Cancel.load(std::memory_order_acquire)) throw ScriptError("the script load was stopped");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_HoldsFrame = true;
}

void ScriptState::ReleaseFrame() {
    if (!m_HoldsFrame) return;
    m_HoldsFrame = false;
    Engine::Get().FrameMutex().unlock();
}

void ScriptState::Defer(std::function<void()> call) {
    std::lock_guard lock(m_DeferMutex);
    m_Deferred.push_back(std::move(call));
}

void ScriptState::RunDeferred() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(m_DeferMutex);
        calls.swap(m_Deferred);
    }
    for (auto& c : calls) {
        try {
            c();
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    }
}

void ScriptState::BindValueTypes() {
    static constexpr const char* names[kValueTypes] = {"Vector2", "Vector3", "Vector4", "Quaternion", "Color", "Rect"};
    for (int i = 0; i < kValueTypes; ++i) {
        lua_getglobal(m_L, names[i]);
        if (!lua_istable(m_L, -1)) {
            lua_pop(m_L, 1);
            if (i == kRect) continue;  // rectangles may travel as plain tables
            throw ScriptError(fmt::format("the value type {0} is not defined", names[i]));
        }
        // The global is the value type's class table, which is also its instances' metatable.
        m_ValueMeta[i] = luaL_ref(m_L, LUA_REGISTRYINDEX);
    }
    m_ValueTypesBound = true;
    Registry::SetValueMetas(m_L, m_ValueMeta);
}

}  // namespace Pellor::Script
