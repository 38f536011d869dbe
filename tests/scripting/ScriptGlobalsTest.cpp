// The host's extra globals and the delegate constructors, as scripts use them.
#include <gtest/gtest.h>
#include <lua.hpp>

#include "binding/Convert.h"
#include "binding/ScriptState.h"
#include "core/log/Debugger.h"
#include "scripting/LuaCustomBinder.h"
#include "scripting/ScriptBinder.h"

using namespace Varnix;

namespace {

// Binds the host's extra globals and the delegate constructors into a bare script state, then
// checks their effects through Lua globals and the logger. The five value-type tables are created
// first, because BindValueTypes and the two binders run on top of them. The logger and the
// Debugger::IsActive switch are shared by the process: tests compare counts or read a tag's last
// line, and TearDown turns the switch off again.
class ScriptGlobals : public ::testing::Test {
protected:
    void SetUp() override {
        state.Run(
            "Vector3 = {} Vector3.__index = Vector3 for _, n in ipairs({'Vector2','Vector4','Quaternion','Color'}) do "
            "_G[n] = {} end");
        state.BindValueTypes();
        ScriptBinder::Bind(state, {});
        LuaCustomBinder::VX_Bind(state.L());
    }
    void TearDown() override { Debugger::IsActive = false; }
    // Returns the text of the tag's newest message. The messages end in a newline, so the search
    // for the line before starts at size - 2 to step over the last one. For "]:hi\n" the colon
    // index is 0 and 5 - 0 - 3 leaves the two characters of "hi". A tag without messages gives an
    // empty text.
    std::string Last(const char* tag) {
        std::string all = Debugger::VX_GetInstance()->logger().VX_GetTagMessage(tag);
        size_t end = all.rfind('\n', all.size() - 2);
        std::string line = end == std::string::npos ? all : all.substr(end + 1);
        size_t colon = line.find("]:");
        return colon == std::string::npos ? line : line.substr(colon + 2, line.size() - colon - 3);
    }
    int Count(const char* tag) { return Debugger::VX_GetInstance()->logger().VX_GetTagCount(tag); }
    Pellor::Script::ScriptState state;
};

TEST_F(ScriptGlobals, PrintFunctionsFormatValuesAndFollowTheSwitch) {
    Debugger::IsActive = true;
    state.Run("warn('a', 1, true, nil)");
    EXPECT_EQ(Last("Warn"), "a    1    true    nil");
    // The first argument becomes the tag, and the separator goes before each remaining value,
    // hence the leading spaces.
    state.Run("printt('NET', 'x')");
    EXPECT_EQ(Last("<color=green>NET</color>"), "    x");
    int logs = Count("Log");
    state.Run("printt()");
    EXPECT_EQ(Count("Log"), logs + 1);
    Debugger::IsActive = false;
    int warns = Count("Warn");
    state.Run("warn('hidden') printt('T', 'hidden')");
    EXPECT_EQ(Count("Warn"), warns);
    int errors = Count("Error");
    // The host's `error` logs its message with a traceback and returns, so the statement after it
    // still runs.
    state.Run("error('oops') went_on = true");
    EXPECT_EQ(Count("Error"), errors + 1) << "written also while the console is off";
    std::string err = Debugger::VX_GetInstance()->logger().VX_GetTagMessage("Error");
    EXPECT_NE(err.find("oops\nstack traceback:"), std::string::npos);
    lua_getglobal(state.L(), "went_on");
    EXPECT_TRUE(lua_toboolean(state.L(), -1)) << "error does not raise";
    lua_pop(state.L(), 1);
}

TEST_F(ScriptGlobals, Unit64ToStringAndTrackMsg) {
    auto eval = [&](const char* code) {
        luaL_loadstring(state.L(), code);
        lua_pcall(state.L(), 0, 1, 0);
        std::string s = lua_isnil(state.L(), -1) ? "nil" : lua_tostring(state.L(), -1);
        lua_pop(state.L(), 1);
        return s;
    };
    // Numbers are clamped to the unsigned 64-bit range and lose their fraction: -5 gives 0, and
    // 2^70 gives 2^64 - 1. Strings pass through unchanged, even when they are not numeric, and a
    // table gives nil.
    EXPECT_EQ(eval("return unit64_tostring(-5)"), "0");
    EXPECT_EQ(eval("return unit64_tostring(12.9)"), "12");
    EXPECT_EQ(eval("return unit64_tostring(2^70)"), "18446744073709551615");
    EXPECT_EQ(eval("return unit64_tostring('abc')"), "abc");
    EXPECT_EQ(eval("return unit64_tostring('42')"), "42");
    EXPECT_EQ(eval("return unit64_tostring({})"), "nil");
    EXPECT_EQ(eval("return tostring(DEBUG_MODE)"), "false");
    Debugger* d = Debugger::VX_GetInstance();
    // Sent while the switch is off, so the tracker's text must not contain it.
    state.Run("TrackMsg(10, 'off', 1)");
    Debugger::IsActive = true;
    state.Run("TrackMsg(10, 'event', 1.2345)");
    std::lock_guard lock(d->trackerLock());
    std::string text = d->MsgTrackers().at(Debugger::TRACK_LUA_EVENT).ToString();
    // The value 1.2345 shows up multiplied by a thousand, as text beginning with 1234.
    EXPECT_NE(text.find("event | 1234"), std::string::npos) << text;
    EXPECT_EQ(text.find("off"), std::string::npos);
}

TEST_F(ScriptGlobals, DelegateConstructorsCallWithTheirTable) {
    // The function counts its arguments after the table, so "self0" means that the call added
    // none.
    state.Run(
        "t = {name = 'self'} got = nil d = Varnix.DelegateVoid(function(s, ...) got = s.name .. select('#', ...) end, "
        "t)");
    lua_getglobal(state.L(), "d");
    Pellor::Value v = Pellor::Script::ToValue(state.L(), -1);
    lua_pop(state.L(), 1);
    // The cast shows that the delegate crosses to the host as a callback it can call.
    auto cb = std::dynamic_pointer_cast<Pellor::ScriptCallback>(v.AsBoxed());
    ASSERT_TRUE(cb);
    cb->Call({});
    lua_getglobal(state.L(), "got");
    EXPECT_STREQ(lua_tostring(state.L(), -1), "self0") << "called with the table as its only argument";
    lua_pop(state.L(), 1);
    // The first argument must be a function and the second, when given, a table; the last line
    // shows that the table may be left out.
    EXPECT_THROW(state.Run("Varnix.DelegateVoid(1)"), Pellor::ScriptError);
    EXPECT_THROW(state.Run("Varnix.DelegateMethod(function() end, 5)"), Pellor::ScriptError);
    EXPECT_NO_THROW(state.Run("local a = System.Action(function() end)"));
}

}  // namespace
