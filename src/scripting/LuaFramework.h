// LuaFramework: the script host (manager #7). It owns the one interpreter of the process:
// it makes it during start-up, runs the base script files, binds the classes, loads every
// script module on a one-off worker thread while frames go on, and calls the scripts' entry
// functions; afterwards it drives the scripts once per frame and per simulation step and
// forwards the framework's messages to the scripts' event handler. A reboot or quit closes
// the interpreter; script callbacks made by it go inert.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/frame/HandleSingleton.h"
#include "core/message/MessageSystem.h"
#include "engine/routine/Routine.h"
#include "resources/AssetDataBases.h"

struct lua_State;
namespace Pellor::Script {
class ScriptState;
}

namespace Varnix {

class LuaFramework : public HandleSingleton<LuaFramework>,
                     public IOnAwake,
                     public IOnUpdate,
                     public IOnSyncUpdate,
                     public IOnStart,
                     public IOnApplicationPause,
                     public IOnApplicationQuit,
                     public IOnReset {
    PELLOR_CLASS(LuaFramework)
public:
    static constexpr const char* MODULE_NAME = "Modules";
    static constexpr const char* s_PackageDefine[] = {"Lua/data",   "Lua/define", "Lua/tool",  "Lua/protols",
                                                      "Lua/global", "Lua/struct", "Lua/model", "Lua/work"};
    // The classes scripts see, in order (app/ fills it).
    static inline std::function<const std::vector<const Pellor::ClassInfo*>&()> s_ScriptClasses;

    bool isInited() const { return m_IsInited.load(std::memory_order_acquire); }
    // The script functions "OnHandleProtocol" and "OnHandleEvent", as registry references.
    int LFHandleNetMsg() const { return lfHandleNetMsg; }
    int LFHandleEventMsg() const { return lfHandleEventMsg; }
    Pellor::Script::ScriptState* state() const { return m_Luastate.get(); }

    Pellor::Routine VX_InitFramework();
    void VX_OnAwake() override;
    void VX_OnStart() override;
    void VX_OnUpdate() override;
    void VX_OnSyncUpdate() override;
    void OnApplicationPause(bool state) override;
    void OnApplicationQuit() override;
    void VX_OnReset() override;

    // Calls a global script function without arguments; a script error is thrown.
    void VX_CallLuaFunction(const std::string& method);
    void VX_HandleLuaEvent(const std::string& eventId, const Pellor::Value& param);
    void VX_HandleLuaEvent(const MessageArgs& args);
    void VX_HandleLuaEvent(const std::string& eventId, const MessageArgs& args);
    void VX_LuaGC();
    // Runs the file at `filePath` as the chunk `chunkName`: the file as the project names it
    // ("Runtimes/Lua/work/Fight.lua"), which its errors and tracebacks name.
    bool VX_DoFile(lua_State* L, const std::string& filePath, const std::string& chunkName);
    // The folder's load order of a module file: lower loads first.
    static int VX_GetPackageFileWeight(const std::string& absName);

private:
    friend class HandleSingleton<LuaFramework>;
    LuaFramework() = default;
    ~LuaFramework() override;
    void VX_LuaBaseStart();
    void VX_InitLuaModules();
    void VX_LoadLuaModulesPackages(const std::vector<std::string>& folders);
    void VX_LoadLuaModulesFiles(std::vector<AssetDataBases::Info>& files);
    void VX_UpdateMouseInput();
    // The framework messages forwarded to "OnHandleEvent" under a script event name.
    void VX_OnEventCorotineState(const MessageArgs& args);
    void VX_OnEventConnectionState(const MessageArgs& args);
    void VX_OnEventUIShow(const MessageArgs& args);
    void VX_OnEventUIClose(const MessageArgs& args);
    void VX_OnEventAnimatorClip(const MessageArgs& args);
    void VX_OnEventPerformActionClip(const MessageArgs& args);
    void VX_OnEventAvatarTrigger(const MessageArgs& args);
    void VX_OnEventAvatarCollision(const MessageArgs& args);
    void VX_OnEventAvatarBlock(const MessageArgs& args);
    void VX_OnEventDipCollision(const MessageArgs& args);
    void JoinLoader();
    void Call(const std::string& eventId, const Pellor::Value* first, const MessageArgs* args);

    std::unique_ptr<Pellor::Script::ScriptState> m_Luastate;
    std::atomic<bool> m_IsInited{false};
    uint64_t m_LoadTicket = 0;           // the module load's pending-work ticket
    std::atomic<uint64_t> m_LoadRun{0};  // counts resets: a load's late word for an older run is dropped
    int lfHandleNetMsg = -1;
    int lfHandleEventMsg = -1;
    std::thread m_Loader;
};

}  // namespace Varnix
