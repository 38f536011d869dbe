-- The touch widgets as a game's scripts meet them on the player, driven by injected touches:
-- an icon dragged onto slots of its group (the drop message, the glide home, cancelled
-- touches, a press on the way home) and the floating joystick (landing, knob limit, dead
-- zone, move reports, release, switching it off mid-press).

local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_touch")
go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
local view = go:GetComponent("UIUpdateGroup")

local function at(obj)
  local p = Varnix.UIManager.UICamera:WorldToScreenPoint(obj.transform.position)
  return math.floor(p.x + 0.5), math.floor(p.y + 0.5)
end
local function touch(phase, x, y) Pellor.Device.Send(string.format("touch 0 %s %d %d", phase, x, y)) end
-- A command acts on the next frame and its events in the one after: wait for both.
local function settle() frames(3) end
-- A finger from (x0, y0) to (x1, y1) in `steps` moves, one a frame; it stays down.
local function slide(x0, y0, x1, y1, steps)
  touch("began", x0, y0)
  frames(1)
  for i = 1, steps do
    touch("moved", x0 + math.floor((x1 - x0) * i / steps), y0 + math.floor((y1 - y0) * i / steps))
    frames(1)
  end
end

local got = {}
on_event = function(name, ...)
  if type(name) == "string" and name:sub(1, 2) == "E_" then return end
  got[#got + 1] = { n = 1 + select("#", ...), name, ... }
end
local function names()
  local out = {}
  for i, e in ipairs(got) do out[i] = e[1] end
  return out
end

local icon, slotA, slotB, bag = view.icon, view.slot_a, view.slot_b, view.dg_bag
local home

local function expect_home(message)
  local p = icon.localPosition
  expect({ p.x, p.y }, { home.x, home.y }, message)
end

case("an icon dropped on a slot names both, then glides home over unscaled time", function()
  home = icon.localPosition
  expect(icon.dragGroup, bag, "authored members belong to their group")
  expect(bag.count, 3)
  got = {}
  local x0, y0 = at(icon)
  local x1, y1 = at(slotA)
  x1 = x1 - 30 -- left of slot b's overlap
  slide(x0, y0, x1, y1, 6)
  settle()
  local sx, sy = at(icon)
  expect({ sx, sy }, { x1, y1 }, "the icon's centre sits on the finger")
  touch("ended", x1, y1)
  settle()
  expect(names(), { "icon_down", "drop", "icon_up" })
  expect({ got[1].n, got[1][2], got[1][3] }, { 3, "sword", icon })
  expect({ got[2].n, got[2][2], got[2][3], got[2][4] }, { 4, icon, slotA, bag }, "source, target, group")
  -- Game time stands still: the glide goes on by unscaled time.
  Varnix.GTime.TimeScale = 0
  frames(6)
  local mid = icon.localPosition
  expect_true(mid.x > home.x - 420 + 10 and mid.x < home.x - 10, "half way home: " .. mid.x)
  frames(14)
  Varnix.GTime.TimeScale = 1
  expect_home("home after 0.3 s")
end)

case("over two overlapping slots one drop names the topmost, or every one with multiple drops", function()
  local ax = at(slotA)
  local bx = at(slotB)
  local x, y = math.floor((ax + bx) / 2), select(2, at(slotA))
  for _, multi in ipairs({ false, true }) do
    bag.allowMultiCollision = multi
    got = {}
    local x0, y0 = at(icon)
    slide(x0, y0, x, y, 5)
    touch("ended", x, y)
    frames(25)
    local drops = {}
    for _, e in ipairs(got) do if e[1] == "drop" then drops[#drops + 1] = e[3] end end
    expect(drops, multi and { slotB, slotA } or { slotB }, multi and "topmost first" or "the topmost only")
    expect_home()
  end
  bag.allowMultiCollision = false
  -- Released over nothing but itself.
  got = {}
  local x0, y0 = at(icon)
  slide(x0, y0, x0, y0 - 300, 4)
  touch("ended", x0, y0 - 300)
  frames(25)
  expect(names(), { "icon_down", "icon_up" }, "no drop")
end)

case("a slot that cannot be dragged still reports and still drops", function()
  got = {}
  local x0, y0 = at(slotB)
  local x1, y1 = at(icon)
  slide(x0, y0, x1, y1, 4)
  settle()
  expect(select(1, at(slotB)), x0, "it stays put")
  touch("ended", x1, y1)
  settle()
  expect({ got[1][1], got[1][2], got[1][3] }, { "drop", slotB, icon })
end)

case("a cancelled touch sends the icon home without a message", function()
  got = {}
  local x0, y0 = at(icon)
  slide(x0, y0, x0 - 200, y0 - 100, 4)
  got = {}
  touch("canceled", x0 - 200, y0 - 100)
  frames(25)
  expect(names(), {}, "neither release nor drop")
  expect(icon.isDragging, false)
  expect_home()
end)

case("a press on the way home starts from home", function()
  local x0, y0 = at(icon)
  slide(x0, y0, x0 - 300, y0, 4)
  touch("ended", x0 - 300, y0)
  frames(8)
  -- Caught half way and let go at once: it still goes all the way home.
  local mx, my = at(icon)
  expect_true(mx < x0 - 20, "on its way")
  Pellor.Device.Send(string.format("tap %d %d", mx, my))
  frames(30)
  expect_home("the real home, not where it was caught")
end)

case("scripts add and remove members; a reset keeps the authored ones", function()
  local extra = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_touch"):GetComponent("UIUpdateGroup").icon
  bag:Add(extra)
  bag:Add(extra)
  expect(bag.count, 4, "once")
  expect(extra.dragGroup, bag)
  bag:OnReset()
  expect(bag.count, 3)
  expect(extra.dragGroup, nil)
  bag:SetValue(extra)
  bag:Remove(extra)
  expect({ bag.count, extra.dragGroup }, { 3, nil })
  bag:SetValue("not a drag")
  expect(bag.count, 3)
  icon:SetValue(42)
  expect(icon.eParam, "42")
  icon:SetValue(nil)
  expect(icon.eParam, "42")
  icon.eParam = "sword"
end)

local joy = view.joy
local calls = {}
joy:SetEventJoyPressDown(function(j) calls[#calls + 1] = { "down", j } end)
joy:SetEventJoyPressMove(function(j) calls[#calls + 1] = { "move", j.moveForward } end)
joy:SetEventJoyPressUp(function(j) calls[#calls + 1] = { "up", j } end)

local function knob_offset(x0, y0)
  local kx, ky = at(joy.joyPoint)
  return kx - x0, ky - y0
end

case("the stick lands under the finger, holds its knob within the radius and reports a direction", function()
  local root = joy.sceneObject.transform
  local rest = root.localPosition
  local x0, y0 = at(joy)
  x0, y0 = x0 + 40, y0 - 30
  calls = {}
  touch("began", x0, y0)
  settle()
  expect({ at(joy) }, { x0, y0 }, "the root jumped to the finger")
  expect(calls[1][1], "down")
  expect(joy.isPress, true)
  touch("moved", x0 + 10, y0)
  settle()
  expect(#calls, 1, "10 pixels is inside the dead zone")
  touch("moved", x0 + 200, y0)
  settle()
  local m = calls[#calls]
  expect(m[1], "move")
  expect_near(m[2].x, 1, 1e-5)
  expect_near(m[2].z, 0, 1e-5)
  -- 150 of 800 reference pixels on a 450-pixel screen.
  local dx, dy = knob_offset(x0, y0)
  expect_near(dx, 150 * 450 / 800, 1, "the knob at the limit")
  expect_near(dy, 0, 1)
  expect_near(joy.joyRange.transform.localEulerAngles.z, 270, 1e-3, "the ring turned -90 about z")
  touch("moved", x0, y0 + 120)
  settle()
  local up = joy.moveForward
  expect({ math.floor(up.x * 1e5 + 0.5), math.floor(up.z * 1e5 + 0.5) }, { 0, 100000 }, "straight up is +z")
  touch("ended", x0, y0 + 120)
  settle()
  expect(calls[#calls][1], "up")
  expect(joy.isPress, false)
  local back = root.localPosition
  expect({ back.x, back.y }, { rest.x, rest.y }, "the root went back")
  frames(10)
  local k = joy.joyPoint.transform.localPosition
  expect({ k.x, k.y }, { 0, 0 }, "the knob back in the centre")
end)

case("switching the stick off mid-press hides it without a release", function()
  local x0, y0 = at(joy)
  calls = {}
  touch("began", x0, y0)
  settle()
  touch("moved", x0 + 100, y0)
  settle()
  expect(joy.isPress, true)
  joy.active = false
  expect({ joy.isPress, joy.sceneObject.activeSelf }, { false, false })
  touch("ended", x0 + 100, y0)
  settle()
  for _, c in ipairs(calls) do expect_true(c[1] ~= "up", "no release callback") end
  joy.active = true
  frames(1)
  -- A touch that starts outside the stick does not arm it.
  calls = {}
  Pellor.Device.Send(string.format("tap %d %d", x0 + 400, y0 + 700))
  settle()
  expect(#calls, 0)
  joy:SetEventJoyPressMove(nil)
end)
