/*
 * Owns the script interpreter and connects it to the host's life cycle, events and frame updates.
 * VX_InitFramework builds the state and runs the base scripts, a loader thread fills the module
 * tables, and once isInited turns true the routine takes the state back, looks up the two handlers
 * and calls MainAwake. Host events then pass through Call to the script event handler, while
 * updates run the script entries by name. VX_OnReset ends the loader before it drops the
 * interpreter, which both threads use in turn.
 */
#include "scripting/LuaFramework.h"

#include <fmt/format.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdlib>

#include "binding/Convert.h"
#include "binding/ScriptState.h"
#include "core/log/Debugger.h"
#include "core/settings/GlobalSettings.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "engine/device/Device.h"
#include "engine/object/Log.h"
#include "engine/object/PendingWork.h"
#include "engine/object/Time.h"
#include "scripting/LuaCustomBinder.h"
#include "scripting/LuaNetwork.h"
#include "scripting/ScriptBinder.h"

namespace Varnix {

using Pellor::Script::ScriptState;

namespace {
// The binding layer's runtime scripts, in the order they run after "Main.lua".
constexpr const char* kBaseFiles[] = {"Mathf",     "Vector3", "Quaternion", "Vector2",    "Vector4",
                                      "Color",     "Ray",     "Bounds",     "RaycastHit", "Touch",
                                      "LayerMask", "Plane",   "typeof",     "ValueType",  "BindingFlags"};

std::string WithoutExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    // Cuts at the last dot only: "a.b.lua" becomes "a.b", and a name with no dot stays whole.
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ErrorText(lua_State* L) { return ScriptState::ErrorText(L); }
}  // namespace

// A std::thread destroyed while still joinable ends the process, so the loader is joined first.
LuaFramework::~LuaFramework() { JoinLoader(); }

void LuaFramework::JoinLoader() {
    // Covers both a loader never started and one already joined, so repeated calls do no harm.
    if (!m_Loader.joinable()) return;
    if (m_Luastate) m_Luastate->CancelLoad();
    // The loader may wait for the frame lock this thread holds: let it through the cancel.
    m_Loader.join();
}

bool LuaFramework::VX_DoFile(lua_State* L, const std::string& filePath, const std::string& chunkName) {
    // The offset is non-zero only when both settings hold; otherwise the file is read from its
    // start.
    int offset = GlobalSettings::IsAppCheck() && GlobalSettings::IsRawAsset() ? GlobalSettings::ResBKey() : 0;
    // True means the file ran. Its results, or the error, are read from the script stack by the
    // callers, which is why they note the top before and restore it after.
    return m_Luastate->LoadFile(filePath, chunkName, GlobalSettings::EncBKey(), offset) == 0;
}

void LuaFramework::VX_LuaBaseStart() {
    lua_State* L = m_Luastate->L();
    int top = lua_gettop(L);
    std::vector<std::string> files = {"Main.lua"};
    for (const char* f : kBaseFiles) files.push_back(std::string(f) + ".lua");
    for (const std::string& file : files) {
        auto info = AssetDataBases::VX_GetAssetInfo(file);
        // These scripts are required: the first one missing or failing throws and ends the start,
        // unlike module files, whose failures are logged and passed over.
        if (!info)
            throw Pellor::ScriptError(
                fmt::format("Can not get lua file[{0}] in AssetDataBase,Load file failed!", file));
        // An asset with no absolute name gets one made up for its chunk, such as
        // "Runtimes/Mathf.lua".
        if (!VX_DoFile(L, info->path, info->absName.empty() ? "Runtimes/" + file : info->absName)) {
            // The text is copied out before the stack is cut back, since the interpreter may
            // collect the string after that.
            std::string e = ErrorText(L);
            lua_settop(L, top);
            throw Pellor::ScriptError(e);
        }
        lua_settop(L, top);
    }
}

Pellor::Routine LuaFramework::VX_InitFramework() {
    // A second start is refused with a warning; VX_OnReset clears the flag, after which a new
    // interpreter can be built.
    if (isInited()) {
        Debugger::VX_Warn("LuaFramework is already Init");
        co_return;
    }
    Debugger::VX_Log("LuaFramework  ->  Start");
    m_Luastate = std::make_unique<ScriptState>();
    VX_LuaBaseStart();
    m_Luastate->BindValueTypes();
    // With no class provider set, binding goes ahead with an empty list.
    static const std::vector<const Pellor::ClassInfo*> none;
    ScriptBinder::Bind(*m_Luastate, s_ScriptClasses ? s_ScriptClasses() : none);
    LuaCustomBinder::VX_Bind(m_Luastate->L());
    co_await Pellor::NextFrame{};
    // The modules load on their own thread while frames go on (the stepped player begins
    // none until they are loaded).
    m_Luastate->Lend(std::thread::id());
    // Opened before the thread starts, because the loader closes this ticket when it finishes.
    m_LoadTicket = Pellor::PendingWork::Open();
    m_Loader = std::thread([this] { VX_InitLuaModules(); });
    while (!isInited()) co_await Pellor::NextFrame{};
    // The flag says the modules are in, but the thread object still has to be joined before it can
    // be assigned or destroyed.
    if (m_Loader.joinable()) m_Loader.join();
    if (!m_Luastate) co_return;  // closed meanwhile (quit)
    // Taken back before the lines below use the interpreter on this side again.
    m_Luastate->GiveBack();
    m_Luastate->RunDeferred();
    m_Luastate->CollectReleasedRefs();
    lua_gc(m_Luastate->L(), LUA_GCCOLLECT, 0);
    co_await Pellor::NextFrame{};
    lua_State* L = m_Luastate->L();
    // Each handler is looked up once and kept as a registry reference, so a script that later
    // assigns another function to the global name does not change what the host calls. A missing
    // one is logged and its reference left as it was; a negative event reference makes Call
    // refuse.
    for (auto [name, ref] : {std::pair{"OnHandleProtocol", &lfHandleNetMsg}, {"OnHandleEvent", &lfHandleEventMsg}}) {
        lua_getglobal(L, name);
        if (lua_isfunction(L, -1)) {
            *ref = luaL_ref(L, LUA_REGISTRYINDEX);
        } else {
            lua_pop(L, 1);
            Debugger::VX_Error(fmt::format("the script function {0} is missing", name));
        }
    }
    // Runs after the handlers are stored, so events sent from within MainAwake already have a
    // handler to go to.
    VX_CallLuaFunction("MainAwake");
    co_await Pellor::NextFrame{};
}

void LuaFramework::VX_InitLuaModules() {
    ScriptState* s = m_Luastate.get();
    // The loader thread is the one the state is lent to.
    s->Lend(std::this_thread::get_id());
    int start = GTime::EnvTick();
    std::vector<AssetDataBases::Info> files = AssetDataBases::VX_GetAllRuntimeInfos();
    std::vector<std::string> folders;
    for (const auto& f : files) {
        std::string d = GHelper::VX_GetDirectoryName(f->absName);
        // Keeps each folder once, in the order first met.
        if (std::find(folders.begin(), folders.end(), d) == folders.end()) folders.push_back(d);
    }
    // Folders come before files: the file step looks up Modules[folder] and skips a file whose
    // folder has no table.
    VX_LoadLuaModulesPackages(folders);
    VX_LoadLuaModulesFiles(files);
    s->ReleaseFrame();
    // Subtracting as unsigned keeps the result right when the tick wraps: from 2147483640 to
    // -2147483640 gives 16.
    int used = static_cast<int>(static_cast<uint32_t>(GTime::EnvTick()) - static_cast<uint32_t>(start));
    Debugger::VX_Log(fmt::format("InitLuaModules Use Time: {0}", used));
    // The word that the modules are in, unless a reset (quit, reboot) has come since the load began.
    Pellor::PendingWork::Close(m_LoadTicket, [this, run = m_LoadRun.load()] {
        if (m_LoadRun.load() == run) m_IsInited.store(true, std::memory_order_release);
    });
}

namespace {
// Walks "Runtimes/Lua/data" from the "Modules" table: "Runtimes" moves to the globals, each
// other piece to that field (made a table when nil). Raises a script error when a piece
// names a field that is no table. Upvalue-free; arguments: the folder path.
int WalkFolder(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    lua_getglobal(L, LuaFramework::MODULE_NAME);
    std::string p = path;
    size_t i = 0;
    // After the last piece i is set one past the length, which ends the loop.
    while (i <= p.size()) {
        size_t slash = p.find('/', i);
        std::string piece = p.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
        i = slash == std::string::npos ? p.size() + 1 : slash + 1;
        // Doubled or trailing slashes give empty pieces, which are passed over.
        if (piece.empty()) continue;
        if (piece == "Runtimes") {
            lua_pop(L, 1);
            // Pushes the globals table itself, so "Runtimes/Lua/data" ends at the script path
            // Lua.data.
            lua_pushvalue(L, LUA_GLOBALSINDEX);
            continue;
        }
        lua_getfield(L, -1, piece.c_str());
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            // A second copy is pushed because lua_setfield pops the value it stores, and the new
            // table must stay as the current one.
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, piece.c_str());
        } else if (!lua_istable(L, -1)) {
            return luaL_error(L, "the module folder %s names a field that is not a table", path);
        }
        // Removes the parent, so just one table lies above the path argument whatever the depth.
        lua_remove(L, -2);
    }
    // Modules[path] = the folder's table.
    lua_getglobal(L, LuaFramework::MODULE_NAME);
    lua_pushvalue(L, 1);
    // At this point the stack holds path, folder table, Modules, path, so -3 is the folder table.
    // Storing it under the full path lets the file step find it with one lookup.
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 1;
}
}  // namespace

void LuaFramework::VX_LoadLuaModulesPackages(const std::vector<std::string>& folders) {
    lua_State* L = m_Luastate->L();
    int top = lua_gettop(L);
    // Starts from an empty table, so no folder entry survives from an earlier load.
    lua_newtable(L);
    lua_setglobal(L, MODULE_NAME);
    for (const std::string& folder : folders) {
        // Under protection: a folder named like a field that is no table is an error, not a panic.
        lua_pushcfunction(L, WalkFolder);
        lua_pushstring(L, folder.c_str());
        if (lua_pcall(L, 1, 0, 0) != 0) {
            Debugger::VX_Exception(ErrorText(L), "");
            // Stops at the first bad folder; the folders after it get no entry, and their files
            // are then reported and skipped one by one.
            break;
        }
    }
    lua_settop(L, top);
}

int LuaFramework::VX_GetPackageFileWeight(const std::string& absName) {
    // The lowest matching index wins: a path containing entries 2 and 5 weighs 2. The text may
    // match anywhere in the path, and files matching nothing load last with 100.
    for (int i = 0; i < 8; ++i)
        if (absName.find(s_PackageDefine[i]) != std::string::npos) return i;
    return 100;
}

void LuaFramework::VX_LoadLuaModulesFiles(std::vector<AssetDataBases::Info>& files) {
    lua_State* L = m_Luastate->L();
    // Equal weights load by their relative path.
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        int wa = VX_GetPackageFileWeight(a->absName), wb = VX_GetPackageFileWeight(b->absName);
        return wa != wb ? wa < wb : a->absName < b->absName;
    });
    int top = lua_gettop(L);
    for (const auto& f : files) {
        // Checked between files, so a cancel lets JoinLoader return without waiting for the rest
        // of the list.
        if (m_Luastate->loadCancelled()) break;  // quit or reboot
        if (f->path.empty() || f->absName.find("Runtimes/Lua/") == std::string::npos) continue;
        std::string folder = GHelper::VX_GetDirectoryName(f->absName);
        lua_getglobal(L, MODULE_NAME);
        lua_getfield(L, -1, folder.c_str());
        if (!lua_istable(L, -1)) {
            Debugger::VX_Error(fmt::format("Can not find Module[{0}],Load file[{1}] invalid!", folder, f->name));
            lua_settop(L, top);
            continue;
        }
        // An absolute index, which stays valid when the file pushes its results above the table.
        int module = lua_gettop(L);
        int before = lua_gettop(L);
        std::string chunk = WithoutExtension(f->name);
        if (!VX_DoFile(L, f->path, f->absName)) {
            Debugger::VX_Error(fmt::format("Load Lua Error:{0}", ErrorText(L)));
        } else if (lua_gettop(L) > before) {
            // Only the first returned value is kept: "Item.lua" in Runtimes/Lua/data becomes
            // Lua.data.Item. A file that returns nothing is reported and stores nothing.
            lua_pushvalue(L, before + 1);
            lua_setfield(L, module, chunk.c_str());
        } else {
            Debugger::VX_Error(fmt::format("Lua File[ {0} ] Not Return Any Value,Load Invaild", f->name));
        }
        // Cuts the stack back on success and failure alike, so one bad file does not disturb the
        // next.
        lua_settop(L, top);
        // A file that called into the host held the frame lock to its end.
        m_Luastate->ReleaseFrame();
    }
}

// Calls a global script function with no arguments. A missing function only gets a warning, but an
// error inside it is thrown to the caller as a ScriptError.
void LuaFramework::VX_CallLuaFunction(const std::string& method) {
    if (!m_Luastate) return;
    lua_State* L = m_Luastate->L();
    int top = lua_gettop(L);
    lua_getglobal(L, method.c_str());
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        Debugger::VX_Warn(fmt::format("the script function {0} is missing", method));
        return;
    }
    if (ScriptState::ProtectedCall(L, 0, 0) != 0) {
        std::string e = ErrorText(L);
        lua_settop(L, top);
        throw Pellor::ScriptError(e);
    }
    lua_settop(L, top);
}

// The single way into the script event handler. The event id comes from eventId, or, when that is
// empty, from the first entry of the argument list.
void LuaFramework::Call(const std::string& eventId, const Pellor::Value* first, const MessageArgs* args) {
    if (lfHandleEventMsg < 0 || !m_Luastate) {
        Debugger::VX_Error("HandleLuaEvent,lua call function is null");
        return;
    }
    if (Pellor::Log::t_CompiledScriptCalls > 0) {
        // A query the scripts called in their compiled way sent it: the interpreter's stack
        // is not ours to use until that call is back.
        Debugger::VX_Error(fmt::format("HandleLuaEvent[{0}] sent from inside a script's query is dropped", eventId));
        return;
    }
    lua_State* L = m_Luastate->L();
    int top = lua_gettop(L);
    // Pushing a value can fail as well as the script, so both sit in the try; a std::exception
    // from either becomes a log line and does not reach the sender. The lua_settop after it clears
    // whatever was pushed by then.
    try {
        lua_rawgeti(L, LUA_REGISTRYINDEX, lfHandleEventMsg);
        int n = 0;
        if (!eventId.empty()) {
            lua_pushlstring(L, eventId.data(), eventId.size());
            ++n;
        }
        // A nil parameter is left out, so the escape key event reaches the script with its id
        // alone. Nils inside an argument list are pushed and counted, which keeps the later
        // arguments in position.
        if (first && !first->isNil()) {
            Pellor::Script::PushValue(L, *first);
            ++n;
        }
        if (args && *args)
            for (const Pellor::Value& v : **args) {
                Pellor::Script::PushValue(L, v);
                ++n;
            }
        if (ScriptState::ProtectedCall(L, n, 0) != 0) throw Pellor::ScriptError(ErrorText(L));
    } catch (const std::exception& e) {
        Debugger::VX_Exception(e);
    }
    lua_settop(L, top);
}

void LuaFramework::VX_HandleLuaEvent(const std::string& eventId, const Pellor::Value& param) {
    if (eventId.empty()) {
        Debugger::VX_Error("HandleLuaEvent ,eventId is null,call lua function failed");
        return;
    }
    Call(eventId, &param, nullptr);
}

// Forwards a list that already carries its own event id as the first entry, so an empty list has
// nothing to dispatch on and is refused.
void LuaFramework::VX_HandleLuaEvent(const MessageArgs& args) {
    if (lfHandleEventMsg < 0) {
        Debugger::VX_Error("HandleLuaEvent,lua call function is null");
        return;
    }
    if (!args || args->empty()) {
        Debugger::VX_Error("HandleLuaEvent,call args is null or empty");
        return;
    }
    Call("", nullptr, &args);
}

// Puts eventId in front of the list. An empty list is refused here too; an event without arguments
// goes through the overload that takes a single value.
void LuaFramework::VX_HandleLuaEvent(const std::string& eventId, const MessageArgs& args) {
    if (eventId.empty()) {
        Debugger::VX_Error("HandleLuaEvent ,eventId is null,call lua function failed");
        return;
    }
    if (lfHandleEventMsg < 0) {
        Debugger::VX_Error("HandleLuaEvent,lua call function is null");
        return;
    }
    if (!args || args->empty()) {
        Debugger::VX_Error("HandleLuaEvent,call args is null or empty");
        return;
    }
    Call(eventId, nullptr, &args);
}

void LuaFramework::VX_OnEventCorotineState(const MessageArgs& args) {
    // Coroutine events before the modules are in are dropped quietly. The forwarders below have no
    // such test: without a handler their events are dropped with an error line.
    if (isInited()) VX_HandleLuaEvent(DefineLuaEvent::E_CS_COROUTINE_STATE, args);
}
void LuaFramework::VX_OnEventConnectionState(const MessageArgs& args) {
    VX_HandleLuaEvent(DefineLuaEvent::E_CONNECTION_STATE_CHANGE, args);
}
void LuaFramework::VX_OnEventUIShow(const MessageArgs& args) {
    VX_HandleLuaEvent(DefineLuaEvent::E_VIEW_ON_SHOW, args);
}
void LuaFramework::VX_OnEventUIClose(const MessageArgs& args) {
    VX_HandleLuaEvent(DefineLuaEvent::E_VIEW_ON_CLOSE, args);
}
void LuaFramework::VX_OnEventAnimatorClip(const MessageArgs& args) {
    VX_HandleLuaEvent(DefineLuaEvent::E_ANIMATION_CLIP, args);
}
void LuaFramework::VX_OnEventPerformActionClip(const MessageArgs& args) {
    VX_HandleLuaEvent(DefineLuaEvent::E_PERFORM_ACTION_CLIP, args);
}
void LuaFramework::VX_OnEventAvatarTrigger(const MessageArgs& args) {
    VX_HandleLuaEvent(DefineLuaEvent::E_AVATAR_TRIGGER, args);
}
void LuaFramework::VX_OnEventAvatarCollision(const MessageArgs& args) {
    VX_HandleLuaEvent(DefineLuaEvent::E_AVATAR_COLLISION, args);
}
void LuaFramework::VX_OnEventAvatarBlock(const MessageArgs& args) {
    VX_HandleLuaEvent(DefineLuaEvent::E_AVATAR_BLOCK, args);
}
void LuaFramework::VX_OnEventDipCollision(const MessageArgs& args) {
    VX_HandleLuaEvent(DefineLuaEvent::E_DIP_COLLISION, args);
}

void LuaFramework::VX_OnAwake() {
    // Without this test a repeated awake could add every listener twice, and each event would
    // reach the scripts twice.
    if (!VX_FirstAwake()) return;
    MessageSystem* bus = MessageSystem::VX_GetInstance();
    // Ties a bus event to a forwarder that adds a fixed script event id. Events whose lists
    // already start with the id use asTheyAre instead.
    auto on = [this, bus](int eventId, void (LuaFramework::*forward)(const MessageArgs&)) {
        // The listener holds `this`, and VX_OnReset does not remove it, so it goes on forwarding
        // to whatever interpreter is there next.
        bus->VX_AddListener(eventId, [this, forward](const MessageArgs& a) { (this->*forward)(a); });
    };
    auto asTheyAre = [this](const MessageArgs& a) { VX_HandleLuaEvent(a); };
    bus->VX_AddListener(DefineEvent::E_LUA, asTheyAre);
    on(DefineEvent::E_COROUTINE_STATE, &LuaFramework::VX_OnEventCorotineState);
    on(DefineEvent::E_NET_CONNECT_STATE, &LuaFramework::VX_OnEventConnectionState);
    bus->VX_AddListener(DefineEvent::E_UI_OPERA, asTheyAre);
    on(DefineEvent::E_UI_SHOW, &LuaFramework::VX_OnEventUIShow);
    on(DefineEvent::E_UI_CLOSE, &LuaFramework::VX_OnEventUIClose);
    on(DefineEvent::E_ANIMATION_CLIP, &LuaFramework::VX_OnEventAnimatorClip);
    on(DefineEvent::E_PERFORM_ACTION_CLIP, &LuaFramework::VX_OnEventPerformActionClip);
    on(DefineEvent::E_AVATAR_TRIGGER, &LuaFramework::VX_OnEventAvatarTrigger);
    on(DefineEvent::E_AVATAR_COLLISION, &LuaFramework::VX_OnEventAvatarCollision);
    on(DefineEvent::E_AVATAR_BLOCK, &LuaFramework::VX_OnEventAvatarBlock);
    on(DefineEvent::E_DIP_COLLISION, &LuaFramework::VX_OnEventDipCollision);
    bus->VX_AddListener(DefineEvent::E_TRIGGER_CONTROLLER, asTheyAre);
}

void LuaFramework::VX_OnStart() { VX_CallLuaFunction("MainStart"); }

// Runs a script entry (MainUpdate, MainFixedUpdate) when the scripts define it.
static void Entry(lua_State* L, const char* name, std::initializer_list<double> args) {
    int top = lua_gettop(L);
    lua_getglobal(L, name);
    // A missing entry is passed over without a warning, as this runs on every update and would
    // repeat it each time.
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return;
    }
    for (double a : args) lua_pushnumber(L, a);
    if (ScriptState::ProtectedCall(L, static_cast<int>(args.size()), 0) != 0) {
        // Copied before the stack is cut, then thrown: unlike an event handler's error, one in an
        // update entry reaches the caller.
        std::string e = ErrorText(L);
        lua_settop(L, top);
        throw Pellor::ScriptError(e);
    }
    lua_settop(L, top);
}

void LuaFramework::VX_OnUpdate() {
    if (!isInited() || !m_Luastate) return;
    // Network work comes before MainUpdate, so the script's update sees its effects in the same
    // frame. An error thrown by MainUpdate skips the reference clean-up and the escape key test
    // for that frame.
    LuaNetwork::VX_Update(m_Luastate->L(), lfHandleNetMsg);
    Entry(m_Luastate->L(), "MainUpdate", {GTime::DeltaTime(), GTime::UnscaleDeltaTime()});
    m_Luastate->CollectReleasedRefs();
    VX_UpdateMouseInput();
}

void LuaFramework::VX_UpdateMouseInput() {
    if (Pellor::Device::KeyDown("escape")) VX_HandleLuaEvent(DefineLuaEvent::E_INPUT_ESCAPE, Pellor::Value());
}

void LuaFramework::VX_OnSyncUpdate() {
    if (!isInited() || !m_Luastate) return;
    // Passes the run delta alone, where MainUpdate gets the scaled and the unscaled one.
    Entry(m_Luastate->L(), "MainFixedUpdate", {GTime::RunDeltaTime()});
}

void LuaFramework::VX_LuaGC() {
    // Not while the loader has the interpreter.
    if (m_Luastate && !m_Luastate->lent()) lua_gc(m_Luastate->L(), LUA_GCCOLLECT, 0);
}

void LuaFramework::OnApplicationPause(bool state) {
    // Collects only on the way into pause, and even before the modules are in if the state is not
    // lent out; the script event is sent on both pause and resume, with the flag telling which.
    if (state) VX_LuaGC();
    if (isInited()) VX_HandleLuaEvent(DefineLuaEvent::E_APP_BACKGROUND_STATE, Pellor::Value(state));
}

void LuaFramework::OnApplicationQuit() { VX_OnReset(); }

void LuaFramework::VX_OnReset() {
    // Must stay first: the loader works on the interpreter through a plain pointer, so it has to
    // end before the state is destroyed below.
    JoinLoader();  // quit and reboot wait for the loader thread
    ++m_LoadRun;
    m_Luastate.reset();
    m_IsInited = false;
    // The references belong to the registry of the interpreter just destroyed; -1 makes Call
    // refuse until new handlers are looked up.
    lfHandleNetMsg = lfHandleEventMsg = -1;
}

void LuaFramework::Describe(Pellor::Class<LuaFramework>& c) {
    c.Module("Varnix")
        .Hidden()
        .Implements<IOnAwake, IOnUpdate, IOnSyncUpdate, IOnStart, IOnApplicationPause, IOnApplicationQuit, IOnReset>()
        .Property<&LuaFramework::isInited>("isInited")
        .Property<&LuaFramework::LFHandleNetMsg>("LFHandleNetMsg")
        .Property<&LuaFramework::LFHandleEventMsg>("LFHandleEventMsg");
}
PELLOR_DEFINE_CLASS(LuaFramework)

}  // namespace Varnix
