// ScriptState: one Lua interpreter (LuaJIT, with the standard libraries and LPeg) and the
// binding of the engine's described classes into it. The host owns it; closing it makes
// every script callback it handed out inert. Main thread, except while the host lends it to
// its module loader.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/object/Class.h"

struct lua_State;

namespace Pellor::Script {

struct Overloads;

class ScriptState {
public:
    ScriptState();
    ~ScriptState();
    ScriptState(const ScriptState&) = delete;

    lua_State* L() const { return m_L; }
    // Changes whenever a state closes, so callbacks can tell a dead interpreter.
    uint64_t serial() const { return m_Serial; }
    static bool IsAlive(uint64_t serial);
    static ScriptState* FromLua(lua_State* L);
    // Changes whenever an interpreter opens or closes: a new one may reuse a closed one's
    // address, so whoever caches what belongs to a lua_State checks this too.
    static uint64_t generation() { return s_Generation.load(std::memory_order_acquire); }

    // Binds the listed classes, each under its module table ("Pellor", "Varnix"); where two
    // share a module and a name, the later one. A class's tables are built the first time a
    // script needs them: when its name is looked up in its module table, or when one of its
    // objects first reaches a script. Objects of a class not listed appear as their nearest
    // listed base (Object at least).
    void BindClasses(const std::vector<const ClassInfo*>& classes);
    // Builds a listed class's tables now, on L (this interpreter's running thread), if they are
    // not built yet; false for a class not listed.
    bool BindListed(lua_State* L, const ClassInfo* cls);
    // The listed class a module's name stands for, or null.
    const ClassInfo* ListedClass(const std::string& module, const std::string& name) const;
    // Takes the value types' metatables from the globals the value-type scripts define
    // (Vector2, Vector3, Vector4, Quaternion, Color, Rect). Throws when one is missing.
    void BindValueTypes();
    bool valueTypesBound() const { return m_ValueTypesBound; }

    // Runs a chunk; 0 on success with its results on the stack, else the error text is left
    // on the stack. Scrambled bytes (key, offset) are unscrambled first: each byte is XORed
    // with the low byte of the offset and, when the key is not 0, with the low byte of the
    // key's complement, as the packages are.
    int LoadFile(const std::string& path, const std::string& chunk, int32_t key, int32_t offset);
    int LoadBuffer(std::string_view bytes, const std::string& chunk, int32_t key, int32_t offset);
    // A protected call of the function below `nargs` arguments on L's stack (any thread of an
    // interpreter). On failure 1 is returned and the one value left in the function's place is
    // the error text: the interpreter's message followed by the Lua traceback of where it was
    // raised, so that whoever logs it names the file, the line and the calls that led there.
    static int ProtectedCall(lua_State* L, int nargs, int nresults);
    // The error text at `index` (a string, an object's tostring, or a word about its type).
    static std::string ErrorText(lua_State* L, int index = -1);
    // Compiles a script without running it, in an interpreter of its own: the interpreter's
    // message ("CHUNK:LINE: ...") when it does not compile, else an empty text.
    static std::string CompileError(std::string_view code, const std::string& chunk);
    // Runs text and throws a ScriptError with the interpreter's message on failure.
    void Run(std::string_view code, const std::string& chunk = "=run");

    // The interpreter lent to a loader thread. While lent, that thread's calls into the host
    // take the engine's frame lock (once, kept until ReleaseFrame), and script callbacks that
    // come due on other threads wait, queued, until the state is given back.
    void Lend(std::thread::id loader);
    void GiveBack();
    bool lent() const { return m_Lent.load(std::memory_order_acquire); }
    // Whether any interpreter is lent now: the binding's entry points test this first.
    static bool AnyLent() { return s_AnyLent.load(std::memory_order_acquire) != 0; }
    // The word behind AnyLent(), for compiled member trampolines that read it themselves.
    static void* LentWord() {
        static_assert(sizeof(s_AnyLent) == sizeof(int32_t) && std::atomic<int>::is_always_lock_free);
        return &s_AnyLent;
    }
    bool IsLoaderThread() const { return lent() && std::this_thread::get_id() == m_Loader.load(); }
    // Called by the binding's entry points: takes the frame lock on the loader thread.
    void EnterHost();
    void ReleaseFrame();
    // Stops a lent load: host calls on the loader thread fail from now on.
    void CancelLoad() { m_Cancel.store(true, std::memory_order_release); }
    bool loadCancelled() const { return m_Cancel.load(std::memory_order_acquire); }
    void Defer(std::function<void()> call);
    void RunDeferred();

    // Script references released on any thread are unreferenced here, on the main thread.
    void CollectReleasedRefs();
    void ReleaseRef(int ref);
    size_t liveCallbacks() const { return m_Callbacks; }

    // The metatable registry indices of the value types (0 when unbound).
    int valueTypeMeta(int which) const { return m_ValueMeta[which]; }
    enum ValueType { kVector2, kVector3, kVector4, kQuaternion, kColor, kRect, kValueTypes };

private:
    friend class LuaCallback;
    lua_State* m_L = nullptr;
    uint64_t m_Serial;
    bool m_ValueTypesBound = false;
    int m_ValueMeta[kValueTypes] = {};
    std::vector<int> m_Released;
    std::atomic<bool> m_Lent{false}, m_Cancel{false};
    static inline std::atomic<int> s_AnyLent{0};
    static inline std::atomic<uint64_t> s_Generation{0};
    std::atomic<std::thread::id> m_Loader;
    bool m_HoldsFrame = false;  // loader thread only
    std::mutex m_DeferMutex;
    std::vector<std::function<void()>> m_Deferred;
    // Member tables built by BindClasses, alive as long as the interpreter.
    std::vector<std::unique_ptr<Overloads>> m_Overloads;
    // The listed classes and what building their tables takes.
    struct Binding;
    struct BindingDeleter {
        void operator()(Binding* b) const;
    };
    std::unique_ptr<Binding, BindingDeleter> m_Binding;
    void BindClass(lua_State* L, const ClassInfo& c);
    std::atomic<size_t> m_Callbacks{0};
};

}  // namespace Pellor::Script
