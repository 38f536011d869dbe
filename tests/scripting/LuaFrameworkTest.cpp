// The script host on a small game of files listed in the asset table: base files, module
// order and tables, entry functions, events, and module code calling the host from the
// loader thread while frames go on.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "binding/ScriptState.h"
#include "core/log/Debugger.h"
#include "core/message/MessageSystem.h"
#include "core/settings/GlobalPath.h"
#include "core/settings/GlobalSettings.h"
#include "core/time/GTime.h"
#include "core/util/GHelper.h"
#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"
#include "resources/AssetDataBases.h"
#include "scripting/LuaFramework.h"

namespace fs = std::filesystem;
using namespace Varnix;

namespace {

// Builds a small game directory with an asset table, starts the script host on it and runs frames
// until the start-up routine ends, then checks what the scripts left behind in Lua globals. The
// scripts record their own execution: modules append a letter to `order` and the main script
// appends to `log`, so the tests read results back as text through Global and Eval. The host is
// one instance for the whole process, so TearDown resets it and the next SetUp runs the start-up
// routine again on fresh files.
constexpr const char* kBase[] = {"Mathf",     "Vector3", "Quaternion", "Vector2",    "Vector4",
                                 "Color",     "Ray",     "Bounds",     "RaycastHit", "Touch",
                                 "LayerMask", "Plane",   "typeof",     "ValueType",  "BindingFlags"};

class Host : public ::testing::Test {
protected:
    // The order matters: paths are configured first, the files and the table are written before
    // the table is loaded, and the table and class list are in place before the start-up routine
    // runs.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("varnix-host-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "shipped");
        GlobalPath::Configure((dir / "app").string(), (dir / "shipped").string(), (dir / "data").string(),
                              (dir / "cache").string());
        std::string table;
        // Writes one file under its alias and adds its row, such as
        // `2;a.lua;Runtimes/Lua/work/a.lua`. The file on disk carries the alias; the last field is
        // the path that the module tables are named after.
        auto add = [&](const std::string& alias, const std::string& abs, const std::string& code) {
            std::ofstream(dir / "shipped" / alias) << code;
            table += "2;" + alias + ";" + abs + "\n";
        };
        add("Main.lua", "Runtimes/Main.lua", R"(
            log = {}
            function MainAwake() log[#log + 1] = "awake" end
            function MainStart() log[#log + 1] = "start" end
            function MainUpdate(dt, udt) frames = (frames or 0) + 1; lastDt = dt end
            function OnHandleEvent(name, ...)
                local parts = {}
                for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end
                log[#log + 1] = name .. ":" .. table.concat(parts, ",")
            end
        )");
        for (const char* b : kBase) {
            // Five types get a table that is its own `__index`, enough to serve as a metatable.
            // The other base files stay empty, since these tests use none of their members.
            std::string code = std::string(b) == "Vector3" || std::string(b) == "Vector2" ||
                                       std::string(b) == "Vector4" || std::string(b) == "Quaternion" ||
                                       std::string(b) == "Color"
                                   ? std::string(b) + " = {} " + std::string(b) + ".__index = " + std::string(b)
                                   : "";
            add(std::string(b) + ".lua", std::string("Runtimes/Base/") + b + ".lua", code);
        }
        add("a.lua", "Runtimes/Lua/work/a.lua", "order = (order or '') .. 'a' return { name = 'a' }");
        add("b.lua", "Runtimes/Lua/data/b.lua",
            "order = (order or '') .. 'b' seenFrame = Varnix.GTime.FrameCount return { name = 'b' }");
        add("c.lua", "Runtimes/Lua/ui/c.lua", "order = (order or '') .. 'c' return 3");
        add("none.lua", "Runtimes/Lua/ui/none.lua", "order = (order or '') .. 'n'");
        // Sets a global only when its body runs, which lets the test tell a listed file from an
        // executed one.
        add("outside.lua", "Runtimes/Other/outside.lua", "ran_outside = true return 1");
        std::vector<uint8_t> bytes(table.begin(), table.end());
        // The key is applied in place once the last row is in, so the file holds the table in the
        // form the loader reads. Binary mode below keeps those bytes unchanged.
        GHelper::VX_BytesKey(bytes, static_cast<uint32_t>(GlobalSettings::ConfigEncBKey()));
        std::ofstream(dir / "shipped" / "assettable.asset", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        AssetDataBases::VX_LoadAssetInfoFormAssetTable((dir / "shipped" / "assettable.asset").string());
        // Static because the provider below returns a reference to it and stays installed after
        // SetUp has returned.
        static const std::vector<const Pellor::ClassInfo*> classes = {&GTime::StaticClass()};
        LuaFramework::s_ScriptClasses = [] { return std::cref(classes); };
        host = LuaFramework::VX_GetInstance();
        // The host outlives each fixture, so it is awoken by the first SetUp of the process only.
        static bool awoken = false;
        if (!awoken) {
            host->VX_OnAwake();
            awoken = true;
        }
        routine = Pellor::Routines::Start(nullptr, host->VX_InitFramework());
        // Gives up after 2000 frames, at least two seconds. The sleep leaves the loader thread
        // time to work, and a routine that never ends shows up in the tests' own assertions.
        for (int i = 0; i < 2000 && Pellor::Routines::IsRunning(routine); ++i) {
            Pellor::Engine::Get().Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void TearDown() override {
        host->VX_OnReset();
        fs::remove_all(dir);
    }
    // Strings and numbers come back as text, nil as "nil", and a boolean or table as "?", which is
    // why tests wrap such values in tostring. The text is copied before the pop because Lua's
    // pointer is only good while the value is on the stack.
    std::string Global(const char* name) {
        lua_State* L = host->state()->L();
        lua_getglobal(L, name);
        std::string s = lua_isnil(L, -1) ? "nil" : (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        lua_pop(L, 1);
        return s;
    }
    // Assigns the expression to the global `result` and reads that, so every call overwrites the
    // previous result.
    std::string Eval(const std::string& code) {
        host->state()->Run("result = " + code);
        return Global("result");
    }
    fs::path dir;
    LuaFramework* host = nullptr;
    Pellor::RoutineId routine = 0;
};

TEST_F(Host, ThreadedModulesLoadByFolderWeightAndTheEntriesRun) {
    ASSERT_FALSE(Pellor::Routines::IsRunning(routine)) << "the start-up routine ended";
    ASSERT_TRUE(host->isInited());
    // The table lists a before b, so b running first shows that the folder decides and not the
    // listing.
    EXPECT_EQ(Global("order"), "bacn") << "data (b), then work (a), then the rest (c and n)";
    EXPECT_EQ(Eval("Lua.data.b.name"), "b") << "module values under their folder's table";
    EXPECT_EQ(Eval("Modules['Runtimes/Lua/work'].a.name"), "a");
    EXPECT_EQ(Eval("tostring(Lua.ui.none)"), "nil") << "a file that returns nothing leaves no entry";
    EXPECT_EQ(Global("ran_outside"), "nil") << "a file outside Runtimes/Lua/ is not run";
    EXPECT_EQ(Eval("tostring(Modules['Runtimes/Other'] ~= nil)"), "true") << "but gets a module table";
    EXPECT_NE(Global("seenFrame"), "nil") << "a module may call the host from the loader thread";
    EXPECT_EQ(Eval("log[1]"), "awake");
    host->VX_OnStart();
    EXPECT_EQ(Eval("log[2]"), "start");
}

TEST_F(Host, FramesEventsAndBackgroundState) {
    ASSERT_TRUE(host->isInited());
    Pellor::Engine::Get().Frame(1.0f / 60);
    host->VX_OnUpdate();
    EXPECT_NE(Global("frames"), "nil");
    // The first value names the script event and the rest become its arguments.
    MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_LUA, Pellor::ValueList{"E_RAYCAST_HIT", 7});
    EXPECT_EQ(Eval("log[#log]"), "E_RAYCAST_HIT:7");
    MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_UI_CLOSE, Pellor::ValueList{"ui_shop"});
    EXPECT_EQ(Eval("log[#log]"), "E_VIEW_ON_CLOSE:ui_shop");
    // The logger is shared by the whole process, so the test compares counts instead of expecting
    // a fixed number.
    int errors = Debugger::VX_GetInstance()->logger().VX_GetTagCount("Error");
    MessageSystem::VX_GetInstance()->VX_Send(DefineEvent::E_UI_SHOW);
    EXPECT_EQ(Debugger::VX_GetInstance()->logger().VX_GetTagCount("Error"), errors + 1)
        << "a message without arguments reaches no script";
    Pellor::Device::PressKey("escape");
    Pellor::Device::BeginFrame();
    host->VX_OnUpdate();
    // The event carries no arguments, so the logged line ends at the colon.
    EXPECT_EQ(Eval("log[#log]"), "E_INPUT_ESCAPE:");
    host->OnApplicationPause(true);
    EXPECT_EQ(Eval("log[#log]"), "E_APP_BACKGROUND_STATE:true");
    Pellor::Device::BeginFrame();
}

}  // namespace
