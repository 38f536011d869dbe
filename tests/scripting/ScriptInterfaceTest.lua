-- The script interface as game scripts are written against it. Callbacks handed over from
-- coroutines: each member that takes a callback is called from a coroutine of its own, once
-- with a delegate made there by its constructor and once with a plain function; the coroutine
-- has ended before the callback comes due, so the host calls it as the interpreter's, on the
-- main thread. Value types passed by reference, and host objects as text.

local mm = Varnix.MotionManager.GetInstance()
local es = Varnix.CEntitySystem.GetInstance()
local assets = Varnix.AssetSystem.GetInstance()
local ui = Varnix.UIManager.GetInstance()
local course

local function part(name)
  if not course then course = assets:LoadObject("motion_course") end
  return course.transform:Find(name)
end

local function view_of(name)
  local go = assets:LoadObject(name)
  go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
  return go:GetComponent("UIUpdateGroup")
end

-- The delegate constructors, each as a game would reach it.
local constructors = {
  DelegateVoid = Varnix.DelegateVoid,
  DelegateObject = Varnix.DelegateObject,
  DelegateBoolMethod = Varnix.DelegateBoolMethod,
  DelegateUIResposition = Varnix.DelegateUIResposition,
  DelegateNForeach_Varnix_IEntityHnadle = Varnix.DelegateNForeach_Varnix_IEntityHnadle,
  Action = System.Action,
}

-- Runs start(callback) inside a new coroutine, which ends there, for a plain function and
-- for the named constructor's delegate; then waits until each callback has run. Options:
-- `result`, what the callback returns; `load`, the callback waits for a background load, which
-- finishes on the package worker (game time stands almost still meanwhile, so that headless
-- frames cannot outrun it into the idle unload); `network`, the callback waits for the network
-- thread; `after`, run with the arguments of each callback.
local function from_coroutines(constructor, start, options)
  options = options or {}
  for _, way in ipairs({ "a plain function", constructor }) do
    local calls, args = 0, nil
    local function f(...)
      calls, args = calls + 1, { ... }
      return options.result
    end
    local co = coroutine.create(function()
      local cb = f
      if way ~= "a plain function" then
        cb = constructors[constructor](f)
        expect_true(cb ~= nil, constructor .. " made inside a coroutine")
      end
      start(cb)
    end)
    local ok, e = coroutine.resume(co)
    if not ok then fail(way .. ": " .. tostring(e)) end
    expect(coroutine.status(co), "dead", way .. ": the coroutine ended")
    local scale = Varnix.GTime.TimeScale
    if options.load then Varnix.GTime.TimeScale = 0.001 end
    -- Work on other threads takes real time, however fast headless frames go: those waits
    -- are bounded by the clock.
    local threaded, since = options.load or options.network, os.time()
    local waited, err = pcall(wait_for, function()
      if threaded and os.time() - since > 60 then return "timed out" end
      return calls > 0
    end, threaded and 1e9 or 240, "the callback given as " .. way)
    Varnix.GTime.TimeScale = scale
    if not waited then fail(err) end
    if calls == 0 then fail("timed out waiting for the callback given as " .. way) end
    if options.after then options.after(args) end
  end
end

case("every delegate constructor gives a callback inside a coroutine", function()
  local co = coroutine.wrap(function()
    local made = {}
    for name, make in pairs(constructors) do made[name] = make(function() end) ~= nil end
    return made
  end)
  local made = co()
  for name in pairs(constructors) do expect(made[name], true, name) end
end)

case("motions call back", function()
  local coin = part("coin")
  from_coroutines("DelegateVoid", function(cb)
    mm:AddPosition(coin, Vector3(0, 0, 0), Vector3(1, 0, 0), 0.05, true, 0, true, Vector2(0, 0), false, cb)
  end)
  from_coroutines("Action", function(cb) mm:AddScale(coin, Vector3(1, 1, 1), Vector3(2, 2, 2), 0.05, true, cb) end)
  from_coroutines("DelegateVoid", function(cb)
    mm:AddEuler(coin, Vector3(0, 0, 0), Vector3(0, 90, 0), 0.05, true, true, cb)
  end)
end)

case("entities made, loaded and selected call back", function()
  from_coroutines("DelegateObject", function(cb) es:AsyncCreate("hero", cb) end, { load = true })
  from_coroutines("DelegateObject", function(cb) assets:AsyncLoadObject("motion_course", cb) end, { load = true })
  local hero = es:Create("hero")
  from_coroutines("DelegateNForeach_Varnix_IEntityHnadle", function(cb)
    expect(es:Select(cb), hero, "the predicate chose the hero")
  end, { result = true })
  hero:Release()
end)

case("a view shown later calls back", function()
  ui:AddCanvas("UI Main", 0, 0)
  from_coroutines("DelegateObject", function(cb) ui:ShowView("UI Main", "ui_view_async", cb) end,
    { load = true, after = function(args)
      expect_true(args[1] ~= nil, "the view came")
      ui:CloseView(args[1])
      frames(120)
    end })
end)

case("a recycling list repositions through its callback", function()
  local rgrid, lines = view_of("ui_test_list").rgrid, 0
  from_coroutines("DelegateUIResposition", function(cb)
    rgrid:RegisterUIRespositon(cb)
    rgrid:Clear()
    for _ = 1, 100 do rgrid:GenUI(false) end
    lines = lines + 1
    rgrid.anchoredPosition = Vector3(0, 110 * lines + 5, 0)
  end)
end)

case("a countdown and the update check call back", function()
  local clock = view_of("ui_test_clock").ck_count
  from_coroutines("DelegateVoid", function(cb) clock:SetAsTimer(1, "", cb) end)
  from_coroutines("DelegateBoolMethod", function(cb) Varnix.GlobalSettings.RequestCheckUpgrade(cb) end,
    { load = true })
end)

case("HTTP requests call back, a failed start too", function()
  -- The network thread starts it in its own time: headless frames may pass meanwhile.
  from_coroutines("Action", function(cb) CNetwork.HttpGet("ftp://127.0.0.1/x", "", 1000, cb) end, { network = true })
end)

case("a delegate bound to a table, made inside a coroutine, is called on it", function()
  local coin, owner = part("coin"), { n = 0 }
  coroutine.wrap(function()
    local d = Varnix.DelegateVoid(function(self) self.n = self.n + 1 end, owner)
    expect_true(d ~= nil, "made")
    mm:AddScale(coin, Vector3(1, 1, 1), Vector3(2, 2, 2), 0.05, true, d)
    CNetwork.HttpGet("ftp://127.0.0.1/x", "", 1000, Varnix.DelegateVoid(function(self) self.n = self.n + 10 end, owner))
  end)()
  local since = os.time()
  wait_for(function() return owner.n == 11 or os.time() - since > 60 end, 1e9)
  expect(owner.n, 11, "both calls on the table")
end)

-- ---- values by reference, objects as text ---------------------------------------------------

case("a velocity passed by reference is updated in place and stays a Vector3", function()
  local vel = Vector3(0, 0, 0)
  local at = Varnix.MathX.SmoothDamp3(Vector3(0, 0, 0), Vector3(10, 0, 0), vel, 0.3)
  expect_true(at.x > 0 and at.x < 10, "moved part of the way")
  expect_true(vel.x > 0, "the caller's velocity grew")
  expect({ vel.y, vel.z }, { 0, 0 })
  expect(getmetatable(vel), Vector3, "still a Vector3")
  expect_true(tostring(vel) ~= nil)
  local before = vel.x
  Varnix.MathX.SmoothDamp3(at, Vector3(10, 0, 0), vel, 0.3)
  expect_true(vel.x ~= before, "read and written again")
end)

case("host objects say their class and name, and when they are destroyed", function()
  local hero = es:Create("hero")
  expect(tostring(hero), "EntityObject: " .. hero.sceneObject.name)
  expect_true(tostring(hero):find("hero", 1, true), tostring(hero))
  hero:Release()
  local extra = assets:LoadObject("motion_course")
  extra.name = "course_b"
  expect(tostring(extra), "SceneObject: course_b")
  expect(tostring(extra.transform), "Transform: course_b")
  assets:DestroyObject(extra)
  frames(2)
  expect(tostring(extra), "SceneObject: destroyed")
end)
