-- Render previews as a game meets them on the player: two elements each take a rig of their
-- own and show different objects over the view's panel (the rigs clear to transparent),
-- a drag turns the shown object, a press is reported, and resets give the rigs back.

local SCREEN_W, SCREEN_H = 450, 900
local ents = Varnix.CEntitySystem.GetInstance()
local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_preview")
go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
local view = go:GetComponent("UIUpdateGroup")
local left, right = view.pv_left, view.pv_right

local shots = 0
local function capture()
  -- The rigs draw first, as they do before the UI camera in a frame of the screen.
  for _, name in ipairs({ "1", "2" }) do
    local cam = Pellor.SceneObject.Find("Preview Root/" .. name .. "/camera")
    if cam then cam:GetComponent("Camera"):Render() end
  end
  shots = shots + 1
  local path = Varnix.GlobalPath.PersistentPath .. "/preview" .. shots .. ".png"
  return Varnix.GlobalSettings.CaptureCamera(Varnix.UIManager.UICamera, { x = 0, y = 0, width = SCREEN_W, height = SCREEN_H }, 0, path)
end
local function at(obj, dx, dy)
  local p = Varnix.UIManager.UICamera:WorldToScreenPoint(obj.transform.position)
  return math.floor(p.x + 0.5) + (dx or 0), math.floor(p.y + 0.5) + (dy or 0)
end
local function back(c) return math.abs(c.r - 0.1) < 0.06 and math.abs(c.g - 0.2) < 0.06 and math.abs(c.b - 0.7) < 0.06 end

local got = {}
on_event = function(name, ...)
  if type(name) == "string" and name:sub(1, 2) == "E_" then return end
  got[#got + 1] = { name, ... }
end

local hero, crate
case("two previews take rigs side by side and show different objects", function()
  expect(left:GetObject("hero"), nil, "no rig is taken to look")
  expect(Pellor.SceneObject.Find("Preview Root/1"), nil)
  hero = ents:Create("hero")
  left:AddObject(hero)
  crate = Varnix.AssetSystem.GetInstance():LoadObject("obj_crate")
  right:AddObject(crate, "box")
  local r1, r2 = Pellor.SceneObject.Find("Preview Root/1"), Pellor.SceneObject.Find("Preview Root/2")
  expect({ r1.transform.position, r2.transform.position }, { Vector3(-12, 0, 0), Vector3(-24, 0, 0) })
  expect(hero.transform.parent, r1.transform:Find("pivot"))
  expect(hero.transform.localPosition, Vector3(0, 0, 0))
  expect({ left:GetObject("hero"), right:GetObject("box"), right:GetObject("obj_crate") }, { hero, crate, crate },
    "by alias and by object name")
  local cam2 = r2.transform:Find("camera").sceneObject:GetComponent("Camera")
  expect({ cam2.transform.localPosition, cam2.fieldOfView, cam2.farClipPlane }, { Vector3(0, 1, 2.5), 50, 10 })
  frames(2)
  local pic = capture()
  local lx, ly = at(left.rectTransform, 0, 0)
  local rx, ry = at(right.rectTransform, 0, 0)
  local l, r = pic:GetPixel(lx, ly), pic:GetPixel(rx, ry)
  expect_true(not back(l) and not back(r), "each shows its object")
  expect_true(math.abs(l.r - r.r) + math.abs(l.g - r.g) + math.abs(l.b - r.b) > 0.1, "and they differ")
  expect_true(back(pic:GetPixel(lx - 90, ly + 90)) and back(pic:GetPixel(rx + 90, ry + 90)),
    "around the objects the panel shows through")
end)

case("a drag over a preview turns its pivot, and the press is reported", function()
  got = {}
  local x, y = at(left.rectTransform)
  Pellor.Device.Send(string.format("touch 0 began %d %d", x, y))
  frames(3)
  expect_true(left.isDrag)
  Pellor.Device.Send(string.format("touch 0 moved %d %d", x + 40, y))
  frames(3)
  expect_near(left.rotateAngle, -10, 1e-3)
  local pivot = Pellor.SceneObject.Find("Preview Root/1/pivot")
  expect_near(pivot.transform.localEulerAngles.y, 350, 1e-3)
  capture()
  Pellor.Device.Send(string.format("touch 0 ended %d %d", x + 40, y))
  frames(3)
  expect({ #got, got[1][1], got[1][2], got[1][3] }, { 1, "left_press", "hero", left })
end)

case("values, removal and reset", function()
  left:SetValue(42)
  left:SetValue("hero")
  expect(left:GetObject("hero"), hero, "a number or a text changes nothing")
  left.FOV = 30
  local cam1 = Pellor.SceneObject.Find("Preview Root/1/camera"):GetComponent("Camera")
  expect(cam1.fieldOfView, 30, "applied at once")
  left:RemoveObject("hero")
  expect({ left:GetObject("hero"), hero.isReleased, hero.transform.parent }, { nil, true, nil },
    "a pooled entity is marked released and unparented")
  right:RemoveObject(crate)
  frames(1)
  expect_true(not pcall(function() return crate.transform end), "a plain object is destroyed")
  left:OnReset()
  right:OnReset()
  expect({ left.rotateAngle, left.isDrag }, { 0, false })
  expect_true(not Pellor.SceneObject.Find("Preview Root/1/camera"), "a pooled rig's camera is off")
  local again = ents:Create("hero")
  right:SetValue(again)
  expect(right:GetObject("hero"), again, "an entity value is added")
  expect_true(Pellor.SceneObject.Find("Preview Root/2/camera") ~= nil, "the last pooled rig is taken again")
  right:OnReset()
  expect(again.isReleased, true, "the reset clears the rig")
end)
