-- The UI tweens as a game meets them on the player: found by their effect names as the view's
-- elements, a group that moves, fades and resizes a box forward and back, a colour tween run backwards on the graphic's own colour, an
-- overshooting fade clamped, texture rectangles, and a wander with every axis held.

local SCREEN_W, SCREEN_H = 450, 900
local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_tween")
go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
local view = go:GetComponent("UIUpdateGroup")
local box = go.transform:Find("box")
local boxImage = box.sceneObject:GetComponent("Image")
local group = go:GetComponent("UITweenGroup")

local shots = 0
local function capture()
  shots = shots + 1
  local path = Varnix.GlobalPath.PersistentPath .. "/tween" .. shots .. ".png"
  return Varnix.GlobalSettings.CaptureCamera(Varnix.UIManager.UICamera, { x = 0, y = 0, width = SCREEN_W, height = SCREEN_H }, 0, path)
end
local function yellowAt(pic, ax, ay)
  local c = pic:GetPixel(math.floor(SCREEN_W / 2 + ax * SCREEN_W / 800), math.floor(SCREEN_H / 2 + ay * SCREEN_H / 1600))
  return c.r > 0.5 and c.g > 0.45 and c.b < 0.3, c
end

case("tweens are the view's elements under their effect names, and take no value", function()
  expect({ view.tw_move.updateKey, view.tw_fade.effectName }, { "tw_move", "tw_fade" })
  expect(view.tw_move.rectTransform, box)
  view.tw_move:SetValue(Vector3(1, 2, 3))
  expect(box.anchoredPosition, Vector2(-200, 300))
end)

case("a group plays its tweens together and reverses them", function()
  group:Play()
  expect_near(boxImage.canvasRendererColor.a, 0.3, 1e-6, "the fade starts from its source at once")
  frames(40)
  expect({ box.anchoredPosition, box.sizeDelta, boxImage.canvasRendererColor.a }, { Vector2(200, -300), Vector2(200, 150), 1 })
  expect(box.localScale, Vector3(1, 1, 1), "the size mode leaves the scale")
  local pic = capture()
  expect_true(yellowAt(pic, 200, -300), "the box at the end")
  expect_true(not yellowAt(pic, -200, 300), "and not at the start")
  group:Reverse()
  frames(15)
  group:Pause()
  local halfway = box.anchoredPosition
  frames(5)
  expect(box.anchoredPosition, halfway, "paused")
  group:Continue()
  frames(25)
  expect({ box.anchoredPosition, box.sizeDelta }, { Vector2(-200, 300), Vector2(100, 100) })
  expect_near(boxImage.canvasRendererColor.a, 0.3, 1e-5)
  pic = capture()
  local back, c = yellowAt(pic, -200, 300)
  expect_true(c.r > 0.15 and c.r < 0.5, "the box back at its start, faded to 0.3")
  expect_true(not yellowAt(pic, 200, -300))
end)

case("a reversed colour tween puts its target on at once and runs back to its source", function()
  local tint = go.transform:Find("tint").sceneObject:GetComponent("Image")
  view.tw_tint:Reverse()
  expect(tint.color, Color(0, 0, 1, 1))
  frames(70)
  expect(tint.color, Color(1, 0, 0, 1))
  expect(tint.canvasRendererColor, Color(1, 1, 1, 1), "the graphic's own colour, not its renderer's")
end)

case("an overshooting fade is clamped to 1", function()
  local tint = go.transform:Find("tint").sceneObject:GetComponent("Image")
  local fade = view.tw_over
  expect(#fade.listGraphic, 0, "bound at each play, not before")
  fade:Play()
  expect(#fade.listGraphic, 1)
  fade:SetTo(0.5)
  expect(tint.canvasRendererColor.a, 1)
  fade:Stop()
end)

case("texture rectangles change at the first step, not at play", function()
  local raw = go.transform:Find("raw").sceneObject:GetComponent("RawImage")
  raw.uvRect = { x = 0.1, y = 0.1, width = 0.1, height = 0.1 }
  view.tw_uv:Reverse()
  expect_near(raw.uvRect.x, 0.1, 1e-6)
  view.tw_uv:SetTo(0.5)
  local r = raw.uvRect
  expect({ r.x, r.y, r.width, r.height }, { 0.25, 0.125, 1.5, 2 })
  view.tw_uv:Stop()
end)

case("a wander with every local axis held runs from the origin to where the element was", function()
  local wander = go.transform:Find("wander")
  local tween = wander.sceneObject:GetComponent("UITweenRandomPosition")
  expect(wander.anchoredPosition, Vector2(30, 40))
  tween:Play()
  frames(2)
  expect_true(wander.anchoredPosition.x < 30, "it starts at the origin")
  frames(40)
  expect(wander.anchoredPosition, Vector2(30, 40))
end)
