// Every member scripts can reach, called with what a careless or hostile script passes:
// nil, destroyed objects, NaN, huge numbers and wrong types. Nothing may crash or hang; a
// script error or a neutral result is fine. Members come from the descriptions, so classes
// added later are covered without touching this test.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>

#include "app/ScriptClasses.h"
#include "binding/Convert.h"
#include "binding/ScriptState.h"
#include "core/settings/GlobalPath.h"
#include "engine/object/Engine.h"
#include "engine/object/Scene.h"

namespace fs = std::filesystem;
using namespace Pellor;

namespace {

constexpr const char* kValueTypes = R"(
for _, n in ipairs({"Vector2", "Vector3", "Vector4", "Quaternion", "Color"}) do
  local t = {}; t.__index = t; _G[n] = t
  setmetatable(t, { __call = function(_, x, y, z, w) return setmetatable({x = x or 0, y = y or 0, z = z or 0, w = w or 0, r = x or 0, g = y or 0, b = z or 0, a = w or 0}, t) end })
end
)";

// The junk, and a loop that calls each member with it in each argument position.
constexpr const char* kHammer = R"(
local target, dead, other = ...
local nan, inf = 0/0, 1/0
local junk = { "nil", true, false, -1, 0, 1, 2^31, -2^31 - 1, 2^53, 1e308, -1e308, nan, inf, -inf, "", "x",
  "../../outside", string.rep("z", 10000), {}, {1, 2, 3}, {x = nan, y = inf, z = -inf}, Vector3(nan, inf, -inf),
  Color(2, -1, nan, 1), dead, other, function() error("callback") end, function() return nil end }
local calls, errors = 0, 0
local function try(f, ...)
  calls = calls + 1
  local ok = pcall(f, ...)
  if not ok then errors = errors + 1 end
end
local function args(n, pos, v)
  local a = {}
  for i = 1, n do a[i] = nil end
  if v ~= "nil" then a[pos] = v end
  return a
end
for name, member in pairs(MEMBERS) do
  if type(member) == "function" then
    for n = 0, 4 do
      if n == 0 then
        try(member, target)
      else
        for pos = 1, n do
          for _, v in ipairs(junk) do
            local a = args(n, pos, v)
            try(member, target, unpack(a, 1, n))
            try(member, dead, unpack(a, 1, n))
          end
        end
      end
    end
  end
end
return calls, errors
)";

TEST(ScriptMembers, EveryMemberSurvivesNilDestroyedNaNHugeAndWrongValues) {
    fs::path dir = fs::temp_directory_path() / ("varnix-members-" + std::to_string(getpid()));
    fs::create_directories(dir);
    Varnix::GlobalPath::Configure((dir / "app").string(), (dir / "app/shipped").string(), (dir / "data").string(),
                                  (dir / "cache").string());
    Script::ScriptState state;
    state.Run(kValueTypes);
    state.BindValueTypes();
    const auto& classes = Varnix::App::ScriptClassOrder();
    for (const ClassInfo* c : classes) ClassRegistry::Register(*c);
    state.BindClasses(classes);
    lua_State* L = state.L();
    luaL_loadstring(L, kHammer);
    int hammer = luaL_ref(L, LUA_REGISTRYINDEX);
    long total = 0;
    for (const ClassInfo* c : classes) {
        SCOPED_TRACE(c->name());
        // An instance when there is one to have: a component on a fresh object, or the manager.
        SceneObject* holder = Scene::Get().CreateObject("holder");
        SceneObject* deadHolder = Scene::Get().CreateObject("dead");
        Object* target = c->Instance();
        Object* dead = deadHolder;
        if (!target && c->canCreate() && c->IsA(Component::StaticClass())) {
            target = c->IsA(Transform::StaticClass()) ? holder->transform() : holder->AddComponent(*c);
            dead = c->IsA(Transform::StaticClass()) ? deadHolder->transform() : deadHolder->AddComponent(*c);
        }
        if (!target && c == &SceneObject::StaticClass()) target = holder;
        Script::PushObject(L, dead);
        lua_setglobal(L, "DEAD_SETUP");
        Scene::Get().Destroy(deadHolder);
        Engine::Get().Frame(1.0f / 60);
        // The members: the class table's functions, called with the instance as self.
        lua_getglobal(L, c->scriptModule().c_str());
        lua_getfield(L, -1, c->name().c_str());
        lua_setglobal(L, "MEMBERS");
        lua_pop(L, 1);
        lua_rawgeti(L, LUA_REGISTRYINDEX, hammer);
        Script::PushObject(L, target);
        lua_getglobal(L, "DEAD_SETUP");
        Script::PushObject(L, holder);
        ASSERT_EQ(lua_pcall(L, 3, 2, 0), 0) << lua_tostring(L, -1);
        total += static_cast<long>(lua_tonumber(L, -2));
        lua_pop(L, 2);
        Scene::Get().Destroy(holder);
        Engine::Get().Frame(1.0f / 60);
    }
    EXPECT_GT(total, 1000);
    Scene::Get().Clear();
    fs::remove_all(dir);
}

}  // namespace
