-- The UI effect host as a game meets it on the player: authored particles switched on and off
-- as a whole and drawn above their view and below the next one, effects made by name and
-- hung below the element, and all of them released by its reset.

local SCREEN_W, SCREEN_H = 450, 900
local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_effect")
go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
local view = go:GetComponent("UIUpdateGroup")
local fx = view.fx_stars
local stars = go.transform:Find("effect/stars").sceneObject:GetComponent("ParticleSystem")
local hidden = go.transform:Find("effect/hidden").sceneObject:GetComponent("ParticleSystem")

local shots = 0
local function capture()
  shots = shots + 1
  local path = Varnix.GlobalPath.PersistentPath .. "/effect" .. shots .. ".png"
  return Varnix.GlobalSettings.CaptureCamera(Varnix.UIManager.UICamera, { x = 0, y = 0, width = SCREEN_W, height = SCREEN_H }, 0, path)
end
local function near(c, r, g, b) return math.abs(c.r - r) < 0.08 and math.abs(c.g - g) < 0.08 and math.abs(c.b - b) < 0.08 end
-- Pixels of the picture in a box around (cx, cy) that pass a test.
local function count(pic, cx, cy, half, test)
  local n = 0
  for y = cy - half, cy + half, 2 do
    for x = cx - half, cx + half, 2 do
      if test(pic:GetPixel(x, y)) then n = n + 1 end
    end
  end
  return n
end
local function star(c) return c.r > 0.8 and c.g > 0.7 and c.b < 0.4 end
local function panel(c) return near(c, 0.1, 0.2, 0.7) end
local function nextView(c) return near(c, 0.8, 0.3, 0.1) end

-- The effect entities hung below the element.
local function hosted()
  local out, t = {}, go.transform:Find("effect")
  for i = 0, t.childCount - 1 do
    local e = t:GetChild(i).sceneObject:GetComponent("FXController")
    if e and not e.isReleased then out[#out + 1] = e end
  end
  return out
end

case("authored particles draw above their view and below the next one", function()
  fx:SetValue(true)
  expect_true(stars.isPlaying)
  expect_true(not hidden.isPlaying, "a system below an inactive child is left alone")
  frames(3)
  expect({ stars.sortingOrder, fx.sortingOrder }, { 1, 1 })
  local pic = capture()
  local cx, cy = SCREEN_W / 2, SCREEN_H / 2
  expect_true(count(pic, cx - 40, cy, 30, star) > 20, "particles over the view's panel")
  expect_true(count(pic, cx - 40, cy, 30, panel) > 5, "the panel between them")
  local nx = cx + 150 * SCREEN_W / 800
  expect(count(pic, nx, cy, 20, star), 0, "none over the next view")
  expect_true(count(pic, nx, cy, 20, nextView) > 400, "which covers them")
end)

case("false stops emitting; empty texts and numbers do nothing", function()
  fx:SetValue(false)
  expect_true(not stars.isPlaying)
  expect_true(stars.particleCount > 0, "live particles finish their lives")
  fx:SetValue("")
  fx:SetValue(3)
  fx:SetValue("0")
  expect({ stars.isPlaying, #hosted() }, { false, 0 })
end)

case("each named play hangs one more effect below the element; a reset releases them", function()
  fx:Play("efx_test_spark")
  fx:SetValue("efx_test_spark")
  local made = hosted()
  expect(#made, 2)
  expect({ made[1].localPosition, made[1].localScale }, { Vector3(0, 0, 0), Vector3(1, 1, 1) })
  frames(3)
  local spark = made[1].transform:Find("spark").sceneObject:GetComponent("ParticleSystem")
  expect(spark.sortingOrder, 1, "the new renderers take the element's order")
  fx:OnReset()
  expect({ made[1].isReleased, made[2].isReleased, stars.particleCount > 0 }, { true, true, true })
  frames(3)
  expect(#hosted(), 0)
end)
