-- The controls as a game's scripts meet them on the player: stacked click-through buttons with
-- their sound, double clicks, presses and releases, a slider dragged past its limit with its
-- readout, a dropdown choice, typed text in an input field, a countdown, a radial cooldown
-- fill, portraits from the web, and alert dialogs one after another.

local function load()
  local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_controls")
  go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
  return go, go:GetComponent("UIUpdateGroup")
end
local go, view = load()

-- The screen pixel under an element's centre.
local function at(obj)
  local p = Varnix.UIManager.UICamera:WorldToScreenPoint(obj.transform.position)
  return math.floor(p.x + 0.5), math.floor(p.y + 0.5)
end
local function tap(obj, dx)
  local x, y = at(obj)
  Pellor.Device.Send(string.format("tap %d %d", x + (dx or 0), y))
end

-- Sounds load on the package worker and pictures come through the web worker; headless
-- frames may outrun them, so game time stands almost still while a case waits.
local function worker_wait(test, what)
  local scale = Varnix.GTime.TimeScale
  Varnix.GTime.TimeScale = 0.001
  local ok, v = pcall(wait_for, test, 20000, what)
  Varnix.GTime.TimeScale = scale
  if not ok then fail(v) end
  return v
end

local got = {}
on_event = function(name, ...)
  -- Only the widgets' messages, not the routine registry's.
  if type(name) == "string" and name:sub(1, 2) == "E_" then return end
  got[#got + 1] = { n = 1 + select("#", ...), name, ... }
end
local function names()
  local out = {}
  for i, e in ipairs(got) do out[i] = e[1] end
  return out
end

case("a click-through button plays its sound and reaches Lua from both stacked buttons", function()
  local top, bottom = view.bt_top, view.bt_bottom
  got = {}
  tap(top)
  frames(3)
  expect(names(), { "top_down", "top_up", "top_click", "bottom_click" })
  expect(got[3].n, 3, "the name, the empty parameter, the button")
  expect({ got[3][2], got[3][3] }, { "", top })
  expect(got[4][3], bottom, "the lower button answers as itself")
  worker_wait(function() return Varnix.AudioManager.GetInstance():Find("wav_click", true) end, "the click sound")
  local x, y = at(top)
  expect({ top.clickPosition.x, top.clickPosition.y }, { x, y })
  frames(30)
end)

case("double click, press and release report; parameters grow with holes", function()
  local top = view.bt_top
  got = {}
  for _ = 1, 3 do
    tap(top)
    frames(4)
  end
  expect(names(), { "top_down", "top_up", "top_click", "bottom_click", "top_down", "top_up", "top_dclick",
    "bottom_click", "top_down", "top_up", "top_click", "bottom_click" },
    "click, double click, click; the lower button has no double-click name")
  frames(30)
  top:SetEParam(2, "p")
  expect({ top.eParamA, top.eParamB, top.eParamC }, { "", "", "p" })
  expect_error(function() top:SetEParam(-1, "x") end, "index")
  expect_error(function() top:SetEParam(2^31, "x") end, "index")
  got = {}
  top:Click()
  expect(got[1].n, 5, "name, \"\", nil, \"p\", button")
  expect({ got[1][1], got[1][2], got[1][3], got[1][4], got[1][5] }, { "top_click", "", nil, "p", top })
  top.enable = false
  expect(top.grey, true)
  got = {}
  tap(top)
  frames(3)
  expect(names(), {}, "a disabled button takes no events")
  top.enable = true
  frames(30)
end)

case("a dragged slider stops at its limit with a live readout", function()
  local slider = view.sl_volume
  frames(1)
  expect(view.lb_volume.text, "50%")
  got = {}
  local x, y = at(slider)
  Pellor.Device.Send(string.format("touch 0 began %d %d", x, y))
  frames(1)
  for step = 1, 6 do
    Pellor.Device.Send(string.format("touch 0 moved %d %d", x + step * 40, y))
    frames(1)
  end
  expect_near(slider.value, 0.8, 1e-6, "held at the upper limit")
  expect(view.lb_volume.text, "80%")
  Pellor.Device.Send(string.format("touch 0 moved %d %d", x - 400, y))
  frames(2)
  Pellor.Device.Send(string.format("touch 0 ended %d %d", x - 400, y))
  frames(2)
  expect_near(slider.value, 0.2, 1e-6, "and at the lower one")
  expect(view.lb_volume.text, "20%")
  local last = got[#got]
  expect({ last[1], last[2], last[4] }, { "volume", "music", slider })
  expect_near(last[3], 0.2, 1e-6)
  got = {}
  slider.rawValue = 0.95
  expect_near(slider.value, 0.95, 1e-6, "the raw value ignores the limit")
  expect(#got, 0, "and sends nothing")
  expect_error(function() slider:SetValue("loud") end, "number")
end)

case("a dropdown choice reports the chosen option", function()
  local dd = view.dd_mode
  expect(dd.SelectOptionText, "Easy")
  got = {}
  tap(dd)
  frames(3)
  expect(dd.expanded, true)
  local list = Pellor.SceneObject.Find("Choice List")
  tap(list.transform:Find("Item 2").sceneObject)
  frames(3)
  expect(dd.expanded, false)
  expect(dd.value, 2)
  expect(dd.SelectOptionText, "Hard")
  expect(#got, 1)
  expect({ got[1].n, got[1][1], got[1][2], got[1][3] }, { 3, "mode", "p", dd })
  expect_error(function() dd:RemoveOption(7) end, "out of")
  dd:RemoveOption("Easy")
  expect(dd.optionCount, 2)
end)

case("a script reads typed non-ASCII text back from the input field", function()
  local input = view.in_name
  tap(input)
  frames(3)
  expect(input.isFocused, true)
  Pellor.Device.Send("text Grüße, 世界")
  frames(3)
  expect(input.text, "Grüße, 世界")
  expect(input:CheckFontCharInvalid(), false, "the default font stack draws CJK too")
  input:SetValue("a\238\128\128") -- U+E000, a private-use character no default face has
  expect(input:CheckFontCharInvalid(), true)
  input:SetValue("Zoë")
  expect(input.text, "Zoë")
  expect(input:CheckFontCharInvalid(), false)
  tap(view.dd_mode, 0)
  frames(3)
  expect(input.isFocused, false, "pressing elsewhere ends editing")
  Pellor.Device.Send("text ignored")
  frames(2)
  expect(input.text, "Zoë")
  view.dd_mode:Hide()
end)

case("a countdown shows each second and fires once", function()
  local clock, over = view.ck_count, 0
  clock:SetAsTimer(2, "", function() over = over + 1 end)
  local label = go.transform:Find("clock/label").sceneObject:GetComponent("UILabel")
  expect(label.text, "2")
  wait_for(function() return label.text == "1" end, 70, "one second down")
  wait_for(function() return over == 1 end, 70, "the end")
  expect(label.text, "0")
  frames(70)
  expect(over, 1, "once")
  expect_error(function() clock:SetValue(1.5) end, "whole")
  expect_error(function() clock:SetAsTimer(0.5, "", nil) end, "whole")
  expect(clock.clockTimestamp, 0, "a refused stamp changes nothing")
  clock:SetValue(2^62)
  expect(clock.clockTimestamp, 2^62, "a huge stamp is kept")
end)

case("a cooldown fills radially at the chosen pace; no duration fills at once", function()
  local sp = view.sp_cooldown
  local h = sp:SmoothFillAmount(0, 1, 0.5, true)
  expect_true(h > 0, "a tracked routine")
  frames(15)
  expect_near(sp.fillAmount, 0.5, 0.05)
  frames(20)
  expect(sp.fillAmount, 1)
  sp:SmoothFillAmount(1, 0.25, 0)
  frames(2)
  expect(sp.fillAmount, 0.25, "a duration of 0 ends at once")
  sp:SetActive(false)
  expect(sp:SmoothFillAmount(0, 1, 0.5), 0, "an inactive element does not fill")
  sp:SetActive(true)
end)

case("a portrait arrives from the web; the callback hears true for failure", function()
  local tx = view.tx_portrait
  local web = Varnix.GlobalPath.PersistentPath .. "/../project/web/"
  local calls = {}
  tx:SetWebTextureWithCallback(web .. "portrait_new.png", function(failed) calls[#calls + 1] = failed end)
  worker_wait(function() return #calls > 0 end, "the portrait")
  expect(calls, { false })
  expect({ tx.texture.width, tx.color.a, tx.markChanged }, { 32, 1, true })
  tx:OnReset()
  expect(tx.texture, nil, "a web picture goes with the reset")
  calls = {}
  tx:SetWebTextureWithCallback(web .. "missing.png", function(failed) calls[#calls + 1] = failed end)
  worker_wait(function() return #calls > 0 end, "the failure")
  expect({ calls[1], tx.color.a }, { true, 0 }, "true for failure, and still transparent")
  expect(tx:SetWebTextureWithCallback("", function() calls[#calls + 1] = "never" end), 0)
  frames(5)
  expect(#calls, 1, "an empty address calls nothing")
end)

case("slider fills: at once, toward a target, and wrapping over the top", function()
  local slider = view.sl_volume
  slider.useLimitValue = false
  slider.rawValue = 0.2
  expect(slider:SmoothTo(1.5, 0, false), 0, "no duration: at once")
  expect(slider.value, 1, "clamped into 0..1")
  slider.rawValue = 0.8
  local done = 0
  local h = slider:SmoothOverFlow(0.5, 1, true, function() done = done + 1 end)
  expect_true(h > 0)
  local top = 0
  for _ = 1, 70 do
    frames(1)
    top = math.max(top, slider.value)
  end
  expect_near(slider.value, 0.3, 1e-4, "past the top and on from 0")
  expect_true(top > 0.95, "it ran up to the top first")
  expect(done, 1)
  local first = 0
  slider:SmoothTo(1, 1, true, function() first = first + 1 end)
  local second = slider:SmoothTo(0, 0.1, true, nil)
  expect_true(second > 0)
  frames(20)
  expect(first, 0, "a replaced fill never calls back")
  expect(slider.value, 0)
  slider.useLimitValue = true
  expect_near(slider.value, 0.2, 1e-6, "turning the limit on applies it")
end)

case("toggles keep one on in their group and go back to it on reset; a switch group keeps its authored targets", function()
  local first, second, tabs = view.tg_first, view.tg_second, view.tg_tabs
  expect({ first.isOn, second.isOn }, { true, false })
  second:Click()
  expect({ first.isOn, second.isOn }, { false, true }, "one on at a time")
  second:SetGroup(view.tg_other)
  first:Click()
  expect({ first.isOn, second.isOn }, { true, true }, "in another group now")
  tabs:SetValue(first)
  expect(first.isOn, true, "adding a member changes nothing")
  second:OnReset()
  expect(second.isOn, false)
  first.isOn = false
  second:Click()
  expect(second.isOn, true)
  first:Click()
  expect(second.isOn, false, "back in the group it woke in")
  local pages = view.sw_pages
  local function shown()
    local out = {}
    for _, n in ipairs({ "a", "b", "c" }) do out[#out + 1] = go.transform:Find("pages/" .. n).sceneObject.activeSelf end
    return out
  end
  pages:Add(go.transform:Find("pages/extra").sceneObject:GetComponent("UIObject"))
  pages:OnReset()
  expect(pages.count, 3, "a reset before any switch keeps the authored targets")
  pages:Switch("b")
  expect(shown(), { false, true, false })
  pages:SetValue("nothing")
  expect(shown(), { false, false, false })
  pages:Add(go.transform:Find("pages/extra").sceneObject:GetComponent("UIObject"))
  pages:OnReset()
  expect(pages.count, 3)
end)

