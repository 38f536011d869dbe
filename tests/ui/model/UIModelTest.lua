-- A character in a view as a game meets it on the player: drawn by the UI camera between the
-- view's back panel and a front panel of a higher sorting order, turned by a drag, a short
-- press reported as a UI operation, and given back to the entity pool on its layer 0.

local SCREEN_W, SCREEN_H = 450, 900
local ents = Varnix.CEntitySystem.GetInstance()
local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_model")
go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
local view = go:GetComponent("UIUpdateGroup")
local model = view.md_hero

local function hero()
  local h = ents:Create("hero")
  h:SetLayer(5, true)
  return h
end

local shots = 0
local function capture()
  shots = shots + 1
  local path = Varnix.GlobalPath.PersistentPath .. "/model" .. shots .. ".png"
  return Varnix.GlobalSettings.CaptureCamera(Varnix.UIManager.UICamera, { x = 0, y = 0, width = SCREEN_W, height = SCREEN_H }, 0, path)
end
local function at(obj, dy)
  local p = Varnix.UIManager.UICamera:WorldToScreenPoint(obj.transform.position)
  return math.floor(p.x + 0.5), math.floor(p.y + 0.5) + (dy or 0)
end
local function near(c, r, g, b) return math.abs(c.r - r) < 0.06 and math.abs(c.g - g) < 0.06 and math.abs(c.b - b) < 0.06 end
local function back(c) return near(c, 0.1, 0.2, 0.7) end
local function front(c) return near(c, 0.8, 0.3, 0.1) end

-- The first renderer below a transform, depth first.
function renderer_below(t)
  local r = t.sceneObject:GetComponent("Renderer")
  if r then return r end
  for i = 0, t.childCount - 1 do
    r = renderer_below(t:GetChild(i))
    if r then return r end
  end
end

local got = {}
on_event = function(name, ...)
  if type(name) == "string" and name:sub(1, 2) == "E_" then return end
  got[#got + 1] = { name, ... }
end

case("a model draws between the back and the front panel", function()
  local h = hero()
  model:SetModel(h)
  frames(2)
  expect(model:GetModel(), h)
  expect(h.transform.parent, model.transform)
  expect_true(not h.capsule.isActive, "the capsule is off inside the UI")
  local sorted = renderer_below(h.transform)
  expect_true(sorted ~= nil, "the model has a renderer")
  expect(sorted.sortingOrder, 1, "the renderers take the element's order")
  local pic = capture()
  local x, y = at(model, 60)  -- the body, above the front panel
  expect_true(not back(pic:GetPixel(x, y)), "the model covers the back panel")
  local fx, fy = at(go.transform:Find("front"))
  expect_true(front(pic:GetPixel(fx, fy)), "the front panel covers the model's feet")
  expect_true(back(pic:GetPixel(x + 120, y)), "beside the model the back panel shows")
end)

case("a drag turns the model by speedRotate per 20 pixels, and a short press is a click", function()
  got = {}
  local x, y = at(model, 60)
  local before = model.transform.localEulerAngles.y
  -- Stepped, ticks are game time: press to release is 12 frames, 200 ms, which is short
  -- within a dead zone of 250 ms.
  local deadZone = model.deadZoomClick
  model.deadZoomClick = 250
  Pellor.Device.Send(string.format("touch 0 began %d %d", x, y))
  frames(3)
  expect_true(model.isDrag, "the press hit the element's collider")
  Pellor.Device.Send(string.format("touch 0 moved %d %d", x + 40, y))
  frames(3)
  expect_near(model.soundAngle, before - 10, 1e-3, "a right drag of 20 or more pixels lowers the angle by 10")
  Pellor.Device.Send(string.format("touch 0 moved %d %d", x + 20, y))
  frames(3)
  expect_near(model.soundAngle, before, 1e-3, "a left drag raises it again")
  Pellor.Device.Send(string.format("touch 0 moved %d %d", x + 60, y))
  frames(3)
  expect_near(model.transform.localEulerAngles.y, (before - 10) % 360, 1e-3)
  Pellor.Device.Send(string.format("touch 0 ended %d %d", x + 60, y))
  frames(3)
  expect_true(not model.isDrag)
  model.deadZoomClick = deadZone
  expect(#got, 1, "one click")
  expect({ got[1][1], got[1][2], got[1][3] }, { "hero_click", "knight", model })
  capture()
end)

case("a press that lands on a collider in front of the element starts nothing", function()
  got = {}
  local shield = go.transform:Find("shield")
  local x, y = at(shield)
  Pellor.Device.Send(string.format("touch 0 began %d %d", x, y))
  frames(3)
  expect_true(not model.isDrag)
  Pellor.Device.Send(string.format("touch 0 ended %d %d", x, y))
  frames(3)
  expect(#got, 0)
end)

case("without drag rotation neither turning nor a click", function()
  got = {}
  model.useDragRotate = false
  model.useClickAnimate = true
  local x, y = at(model, 60)
  local before = model.soundAngle
  Pellor.Device.Send(string.format("touch 0 began %d %d", x, y))
  frames(3)
  Pellor.Device.Send(string.format("touch 0 moved %d %d", x + 40, y))
  frames(3)
  Pellor.Device.Send(string.format("touch 0 ended %d %d", x + 40, y))
  frames(3)
  expect({ model.isDrag, model.soundAngle, #got }, { false, before, 0 })
  model.useDragRotate = true
  model.useClickAnimate = false
end)

case("the same model is kept, a text empties the element, nil keeps it", function()
  local h = model:GetModel()
  model:SetModel(h)
  expect({ model:GetModel(), h.isReleased }, { h, false }, "placed again, not released")
  model:SetValue(nil)
  expect(model:GetModel(), h)
  model:SetValue("nothing")
  expect(model:GetModel(), nil)
  expect({ h.isReleased, h.sceneObject.layer }, { true, 0 }, "released on layer 0")
  frames(2)
  local other = hero()
  model:SetValue(other)
  expect(model:GetModel(), other)
  local third = hero()
  model:SetModel(third)
  expect({ other.isReleased, model:GetModel() }, { true, third }, "a new model releases the old one")
  model:OnReset()
  expect({ third.isReleased, model:GetModel() }, { true, nil })
  model:PlayAnimation("attack")
  model:SetGrey(true)
end)

case("a view destroyed without a reset gives its model back to the pool", function()
  local other = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_model")
  other.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
  local h = hero()
  other:GetComponent("UIUpdateGroup").md_hero:SetModel(h)
  frames(1)
  local pooled = ents.PoolCount
  Varnix.AssetSystem.GetInstance():DestroyObject(other)
  frames(2)
  expect_true(pcall(function() return h.transform end), "the model outlives its view")
  expect({ h.isReleased, h.sceneObject.layer, h.sceneObject.activeSelf }, { true, 0, false })
  expect(h.transform.parent.name, "EntityPool")
  expect(ents.PoolCount, pooled + 1)
end)
