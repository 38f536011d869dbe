-- glTF materials and geometry as the scene camera draws them: one-sided and double-sided
-- faces, a blended piece over an opaque one, a cut-out, emission, flat normals for a mesh
-- that has none, and a buffer packed from the file beside its model. Each fixture is a 2 x 2
-- square whose front faces the file's +z; turned round, it faces the default camera.

local assets = Varnix.AssetSystem.GetInstance()
local camera = Pellor.SceneObject.Find("Scene Camera"):GetComponent("Camera")
local W, H = 450, 900
local shown = {}

-- The model at depth z, its front toward the camera unless `back`.
local function show(name, z, back)
  local o = assets:LoadObject(name)
  expect_true(o ~= nil, "the model " .. name .. " loads")
  o.transform.position = Vector3(0, 0, z or 0)
  o.transform.eulerAngles = Vector3(0, back and 0 or 180, 0)
  shown[#shown + 1] = o
  return o
end
local function clear()
  for _, o in ipairs(shown) do assets:DestroyObject(o) end
  shown = {}
end

local shots = 0
local function centre()
  shots = shots + 1
  local path = Varnix.GlobalPath.PersistentPath .. "/draw" .. shots .. ".png"
  local pic = Varnix.GlobalSettings.CaptureCamera(camera, { x = 0, y = 0, width = W, height = H }, 0, path)
  return pic:GetPixel(W / 2, H / 2)
end
local function rgb(c) return string.format("(%.2f, %.2f, %.2f)", c.r, c.g, c.b) end

-- Lit from the default light, a face toward the camera gets 0.35 + 0.75 * 0.5 of its colour.
local LIT = 0.725

case("a one-sided square is drawn from the front only, a double-sided one from both sides", function()
  show("plane_red")
  frames(1)
  local c = centre()
  expect_near(c.r, LIT, 0.03, "front " .. rgb(c))
  clear()
  show("plane_red", 0, true)
  frames(1)
  c = centre()
  expect_true(c.r < 0.05, "seen from behind, a one-sided face is culled " .. rgb(c))
  clear()
  show("plane_double", 0, true)
  frames(1)
  c = centre()
  expect_true(c.r > 0.2 and c.g < 0.05, "seen from behind, a double-sided face is drawn " .. rgb(c))
  clear()
end)

case("a quarter-opaque red over blue is purple, and the picture stays opaque", function()
  show("plane_blue", 1)
  show("plane_blend", -1)
  frames(1)
  local c = centre()
  expect_near(c.r, 0.25 * LIT, 0.04, "a quarter of the red " .. rgb(c))
  expect_near(c.b, 0.75 * LIT, 0.04, "three quarters of the blue " .. rgb(c))
  expect_near(c.a, 1, 0.01, "no alpha reaches the picture")
  clear()
  -- Drawn after the opaque piece whatever the order they were made in.
  show("plane_blend", -1)
  show("plane_blue", 1)
  frames(1)
  c = centre()
  expect_true(c.r > 0.1 and c.b > 0.4, "blended pieces are drawn last " .. rgb(c))
  clear()
end)

case("a cut-out drops what is under its cutoff, emission shows unlit", function()
  show("plane_blue", 1)
  show("plane_mask", -1)
  frames(1)
  local c = centre()
  expect_true(c.r < 0.05 and c.b > 0.6, "alpha 0.25 under a cutoff of 0.5 is not drawn " .. rgb(c))
  clear()
  show("plane_glow")
  frames(1)
  c = centre()
  expect_true(c.g > 0.95 and c.r < 0.05, "a black face glowing green " .. rgb(c))
  clear()
end)

case("a mesh without normals is lit by its faces' own normals", function()
  show("plane_flat")
  frames(1)
  local c = centre()
  expect_near(c.r, LIT, 0.03, "lit as a face toward the camera, not as one facing up " .. rgb(c))
  clear()
end)
