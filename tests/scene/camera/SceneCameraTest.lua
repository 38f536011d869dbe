-- The scene camera as a game drives it, drawn by the player: it trails its target, stops at
-- the board's edge, shakes up and down, and its mask fades the picture to black. The camera
-- looks straight down at a grey 20 x 20 floor with a red hero on it; pictures are probed.

local SCREEN_W, SCREEN_H = 450, 900
local stage, hero, sc, cam

local function setup()
  if sc then return end
  stage = Varnix.AssetSystem.GetInstance():LoadObject("cam_stage")
  local white = Varnix.UIManager.GetInstance():GetSprite("tiles@white")
  stage.transform:Find("floor").sceneObject:GetComponent("SpriteRenderer").sprite = white
  stage.transform:Find("hero/body").sceneObject:GetComponent("SpriteRenderer").sprite = white
  hero = stage.transform:Find("hero")
  cam = Pellor.SceneObject.Find("Scene Camera"):GetComponent("Camera")
  -- The mask is sized from the camera as it is when the scene camera is made.
  cam.orthographic = true
  cam.orthographicSize = 5
  sc = Varnix.SceneCamera.CreateToMainCamera()
  sc:SetSlope(90)
  sc.targetOffset = Vector3(0, 10, 0)
  sc:SetBoardRange(-10, -10, 10, 10)
end

local shots = 0
local function capture()
  shots = shots + 1
  local path = Varnix.GlobalPath.PersistentPath .. "/camera" .. shots .. ".png"
  return Varnix.GlobalSettings.CaptureCamera(cam, { x = 0, y = 0, width = SCREEN_W, height = SCREEN_H }, 0, path)
end

local function red(c) return c.r > 0.8 and c.g < 0.2 and c.b < 0.2 end
local function grey(c) return math.abs(c.r - 0.5) < 0.05 and math.abs(c.g - 0.5) < 0.05 end
local function black(c) return c.r < 0.02 and c.g < 0.02 and c.b < 0.02 end

case("the camera is the main camera's, and looks at its target at once", function()
  setup()
  expect(Varnix.SceneCamera.main, sc)
  expect(Varnix.SceneCamera.CreateToMainCamera(), sc, "taken, not added again")
  expect(Varnix.SceneCamera.CreateToSceneObject("no such object"), nil)
  sc:SetTarget(hero.sceneObject)
  expect(sc.position, Vector3(0, 10, 0))
  expect({ sc.ViewWidth, sc.ViewHight, sc.realCamHight }, { 5, 10, 10 })
  frames(1)
  local pic = capture()
  expect_true(red(pic:GetPixel(225, 450)), "the hero in the middle")
  expect_true(grey(pic:GetPixel(20, 20)), "the floor around it")
end)

case("the camera trails a moving target", function()
  setup()
  hero.position = Vector3(3, 0, 2)
  frames(1)
  local p = sc.position
  expect_true(p.x > 0 and p.x < 3 and p.z > 0 and p.z < 2, "on its way after one frame")
  frames(150)
  expect_near(sc.position.x, 3, 0.01)
  expect_near(sc.position.z, 2, 0.01)
  expect_true(red(capture():GetPixel(225, 450)), "the hero back in the middle")
end)

case("the camera stops at the board's edge", function()
  setup()
  hero.position = Vector3(9, 0, 0)
  frames(150)
  expect_near(sc.position.x, 7.5, 0.01, "the right edge of the view on the board's")
  expect_near(sc.position.z, 0, 0.01)
  local pic = capture()
  expect_true(grey(pic:GetPixel(SCREEN_W - 3, 450)), "floor up to the screen's right edge")
  expect_true(red(pic:GetPixel(225 + 135, 450)), "the hero 1.5 to the right of the middle")
  -- Without the border the camera centres on the hero and the screen shows past the floor.
  sc.isCheckBorder = false
  frames(150)
  pic = capture()
  expect_near(sc.position.x, 9, 0.01)
  expect_true(black(pic:GetPixel(SCREEN_W - 3, 450)), "past the floor")
  sc.isCheckBorder = true
  hero.position = Vector3(0, 0, 0)
  sc:SetTarget(hero.sceneObject)
  expect(sc.position, Vector3(0, 10, 0))
end)

case("a shake swings up and down, shrinking, and ends by itself", function()
  setup()
  sc:SetActiveTarget(false, false)
  sc:Shake(0.2, 0.02, 0.02)
  expect(sc.isShake, true)
  local swings = {}
  for i = 1, 16 do
    frames(1)
    swings[i] = math.floor((sc.position.y - 10) * 100 + 0.5) / 100
  end
  -- A swing comes when the swing timer passes the rate: every second frame at 60 a second.
  expect({ swings[1], swings[2], swings[3], swings[4], swings[5], swings[6] }, { 0, 0.18, 0.18, -0.16, -0.16, 0.14 })
  expect(sc.isShake, false)
  expect(swings[16], 0, "back in place")
  sc:SetActiveTarget(true, false)
end)

case("the mask fades the picture to black and goes at once", function()
  setup()
  sc:SetMaskColor(Color(0, 0, 0, 0), Color(0, 0, 0, 1), 0.5)
  frames(15)
  local half = capture():GetPixel(225, 450)
  expect_true(half.r > 0.2 and half.r < 0.8, "half way: the hero darkened, got " .. half.r)
  frames(20)
  local pic = capture()
  expect_true(black(pic:GetPixel(225, 450)) and black(pic:GetPixel(20, 20)), "all black")
  sc:SetMaskAplha(1, 0, 0)
  expect_true(red(capture():GetPixel(225, 450)), "an alpha of 0 hides the mask at once")
end)

case("a move-to glides there and ends exactly on its point; a duration of 0 jumps", function()
  setup()
  sc:MoveTo(Vector3(0, 10, 0), Vector3(4, 10, -3), 0.25)
  frames(8)
  local p = sc.position
  expect_true(p.x > 0 and p.x < 4, "on the way")
  frames(10)
  expect(sc.position, Vector3(4, 10, -3))
  expect(sc.isMoveTo, false)
  sc:MoveTo(Vector3(0, 0, 0), Vector3(1, 10, 1), 0)
  expect(sc.position, Vector3(1, 10, 1))
  frames(5)
  expect(sc.position, Vector3(1, 10, 1), "following stays off")
  sc:SetActiveTarget(true, false)
  expect(sc.position, Vector3(0, 10, 0), "back on the hero")
end)

case("a level camera keeps a bounded view depth and a smooth size lands on its value", function()
  setup()
  sc:SetSlope(0)
  sc:UpdateCamera(0)
  expect(sc.realCamHight, 10, "not infinite")
  sc:SetSlope(90)
  local id = sc:SmoothSize(2.5, 0.2)
  expect_true(id > 0)
  frames(2)
  expect_true(sc.cameraSize < 5 and sc.cameraSize > 2.5, "on the way")
  frames(20)
  expect(sc.cameraSize, 2.5)
  expect(sc:SmoothSize(5, 0), 0)
  expect(sc.cameraSize, 5)
end)
