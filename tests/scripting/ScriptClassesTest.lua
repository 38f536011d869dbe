-- What scripts see of the framework: the listed classes and the managers' accessors, and
-- nothing the list leaves out; the clock's date conversions; the frame's touches.

local managers = { "AssetSystem", "CEntitySystem", "PDataManager", "ShaderManager", "AudioManager",
  "UIManager", "FXManager", "PerformActionManager", "MotionManager", "VoiceManager", "NavigateManager",
  "RaycastManager", "CheckPointManager", "LanguageDB", "VideoManager" }

case("every manager has its accessor, giving the one instance", function()
  for _, name in ipairs(managers) do
    local accessor = Varnix["HandleSingleton_Varnix_" .. name]
    expect_true(accessor, name .. "'s accessor")
    local instance = accessor.GetInstance()
    expect_true(instance ~= nil, name .. "'s instance")
    expect(instance == Varnix[name].GetInstance(), true, name)
  end
  expect(Varnix.CheckPointManager.Send ~= nil, true, "the check points' Send")
end)

case("classes the list leaves out stay hidden", function()
  for _, name in ipairs({ "UpgradeSystem", "AlertDialog", "DeviceInput", "MessageSystem", "Debugger",
    "NetworkSystem", "LuaFramework", "WebRequest", "AssetAnimatorAction" }) do
    expect(rawget(Varnix, name), nil, name)
  end
  expect(rawget(Varnix, "HandleSingleton_Varnix_NetworkSystem"), nil)
  expect(rawget(Varnix, "HandleSingleton_Varnix_UpgradeSystem"), nil)
end)

case("time stamps and date-times convert both ways", function()
  local day = Varnix.GTime.TimestampToDateTime(86400, true)
  expect(day.ticks, 86400 * 10000000, "0001-01-02 00:00:00")
  local epoch = Varnix.GTime.TimestampToDateTime(0, false)
  expect(Varnix.GTime.DateTimeToTimestamp(epoch), 0)
  local t = Varnix.GTime.TimestampToDateTime(1700000000, false)
  expect(Varnix.GTime.DateTimeToTimestamp(t), 1700000000)
end)

case("scripts can run the frame-rate meter", function()
  local rate = Varnix.GTime.FrameRate
  -- With a target of 1 every frame measures: against the frame's own measure a moment ago
  -- the meter reads the target or better, never the 0 of a meter that has not run.
  Varnix.GTime.FrameRate = 1
  frames(2)
  Varnix.GTime.Update()
  Varnix.GTime.FrameRate = rate
  expect_true(Varnix.GTime.FPS >= 1, "FPS " .. tostring(Varnix.GTime.FPS))
end)

case("the frame's touches are readable", function()
  Pellor.Device.Send("touch 0 began 100 200")
  expect_true(wait_for(function() return Pellor.Device.TouchCount > 0 end, 5), "a touch")
  local p = Pellor.Device.TouchPosition(0)
  expect({ p.x, p.y }, { 100, 200 })
  local none = Pellor.Device.TouchPosition(7)
  expect({ none.x, none.y }, { 0, 0 })
  Pellor.Device.Send("touch 0 ended 100 200")
  expect_true(wait_for(function() return Pellor.Device.TouchCount == 0 end, 5), "the touch ends")
end)
