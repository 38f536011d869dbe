-- The UI toolkit's images, masks and layout queries as a game's script meets them, on the
-- built-in UI root (800 x 1600 on a 450 x 900 screen).

local function load()
  local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_toolkit_probe")
  go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
  frames(1)
  return go
end

local function part(go, name, type) return go.transform:Find(name).sceneObject:GetComponent(type) end

case("authored fills and uv rectangles read back, junk is tamed", function()
  local go = load()
  local bar = part(go, "bar", "Image")
  expect(bar.fillAmount, 0.5)
  expect({ bar.kind, bar.fillMethod }, { 3, 0 }, "Filled, Horizontal")
  bar.fillAmount = 0 / 0
  expect(bar.fillAmount, 0, "NaN fills nothing")
  bar.fillAmount = 7
  expect(bar.fillAmount, 1)
  bar.fillOrigin = 2 ^ 31
  expect(bar.fillOrigin, 3)
  local raw = part(go, "raw", "RawImage")
  expect(raw.uvRect.width, 0.5)
  expect(raw.uvRect.x, 0.25)
  go:SetActive(false)
end)

case("a mask lets points through inside its rectangle only", function()
  local go = load()
  local mask = part(go, "mask", "RectMask")
  local cam = Pellor.SceneObject.Find("UI Camera"):GetComponent("Camera")
  -- 200 canvas units are 112.5 pixels, about the screen's centre (225, 450).
  expect(mask:Contains(Vector2(225, 450), cam), true)
  expect(mask:Contains(Vector2(225 + 50, 450 - 50), cam), true)
  expect(mask:Contains(Vector2(225 + 60, 450), cam), false)
  expect(mask:Contains(Vector2(20, 20), cam), false)
  go:SetActive(false)
end)

case("texts and images state preferred sizes; forced rebuilds take anything", function()
  local go = load()
  local label = part(go, "label", "Text")
  local rect = label.sceneObject.transform
  local w = Pellor.Layout.GetPreferredWidth(rect)
  expect_true(w > 0, "a text has a width")
  expect(w, label.preferredWidth)
  label.text = "Hello, and a good deal more"
  expect_true(Pellor.Layout.GetPreferredWidth(rect) > w, "longer text, wider")
  expect(Pellor.Layout.GetPreferredWidth(part(go, "bar", "Image").sceneObject.transform), 0, "no sprite")
  expect(Pellor.Layout.GetPreferredWidth(nil), 0)
  Pellor.Layout.RebuildNow(nil)
  Pellor.Layout.RebuildNow(rect)
  Pellor.Layout.MarkForRebuild(rect)
  frames(1)
  go:SetActive(false)
end)

case("the root moves to where the framework puts it and its camera follows", function()
  local root = Pellor.SceneObject.Find("UI Root").transform
  local cam = Pellor.SceneObject.Find("UI Camera").transform
  root.position = Vector3(0, 1000, 0)
  frames(1)
  expect(root.position, Vector3(0, 1000, 0))
  expect(cam.position, Vector3(0, 1000, -100), "the plane distance before the root")
end)
