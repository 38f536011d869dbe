-- Templates written the way the docs describe, as a game meets them: a node without a layer
-- on its parent's, sprites named by a picture or by an atlas and one of its sprites, a
-- material of its own JSON file on a renderer, and keyed elements that have no name or share
-- one with a sibling, each found by its key.

local assets = Varnix.AssetSystem.GetInstance()
local W, H = 450, 900

local function view()
  local go = assets:LoadObject("ui_test_forms")
  go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
  return go, go:GetComponent("UIUpdateGroup")
end

local shots = 0
local function capture(camera)
  shots = shots + 1
  local path = Varnix.GlobalPath.PersistentPath .. "/forms" .. shots .. ".png"
  return Varnix.GlobalSettings.CaptureCamera(camera, { x = 0, y = 0, width = W, height = H }, 0, path)
end
local function at(obj)
  local p = Varnix.UIManager.UICamera:WorldToScreenPoint(obj.transform.position)
  return math.floor(p.x + 0.5), math.floor(p.y + 0.5)
end
local function rgb(c) return string.format("(%.2f, %.2f, %.2f)", c.r, c.g, c.b) end
local function near(c, r, g, b) return math.abs(c.r - r) < 0.06 and math.abs(c.g - g) < 0.06 and math.abs(c.b - b) < 0.06 end

case("nodes without a layer are on their view's, and the UI camera draws them", function()
  local go = view()
  local box = go.transform:Find("box").sceneObject
  expect(box.layer, 5, "the box takes the view's layer")
  expect(go.transform:Find("caption").sceneObject.layer, 5, "so does the label")
  frames(2)
  local pic = capture(Varnix.UIManager.UICamera)
  local c = pic:GetPixel(at(box))
  expect_true(near(c, 1, 0, 0), "the red box is drawn " .. rgb(c))
  -- The caption's letters: some light pixels in its rectangle (400 x 100 of 800 x 1600).
  local cx, cy = at(go.transform:Find("caption"))
  local lit = 0
  for x = cx - 110, cx + 110, 2 do
    for y = cy - 27, cy + 27 do
      local p = pic:GetPixel(x, y)
      if p.r + p.g + p.b > 1.5 then lit = lit + 1 end
    end
  end
  expect_true(lit > 10, "the label's text is drawn (" .. lit .. " light pixels)")
  go:SetActive(false)
end)

case("a sprite may be a picture or an atlas's sprite", function()
  local go = view()
  local picture = go.transform:Find("picture").sceneObject:GetComponent("Image")
  local atlased = go.transform:Find("from_atlas").sceneObject:GetComponent("Image")
  expect_true(picture.sprite ~= nil, "the picture became a sprite")
  expect(picture.sprite.name, "forms_white")
  expect(atlased.sprite.name, "forms@white")
  frames(2)
  local pic = capture(Varnix.UIManager.UICamera)
  local c = pic:GetPixel(at(picture))
  expect_true(near(c, 0, 0, 1), "the white picture tinted blue " .. rgb(c))
  c = pic:GetPixel(at(atlased))
  expect_true(near(c, 1, 1, 0), "the atlas's white sprite tinted yellow " .. rgb(c))
  go:SetActive(false)
end)

case("a material file on a renderer draws with its shader and colour", function()
  local o = assets:LoadObject("forms_tinted")
  local r = o:GetComponent("Renderer")
  local m = r.sharedMaterial
  expect_true(m ~= nil, "the renderer has the material")
  expect(m.shader.name, "Default/Sprite")
  expect_near(m:GetFloat("_Cutoff"), 0.25, 1e-6)
  frames(2)
  local camera = Pellor.SceneObject.Find("Scene Camera"):GetComponent("Camera")
  local c = capture(camera):GetPixel(W / 2, H / 2)
  expect_true(near(c, 0, 1, 0), "the white sprite drawn green " .. rgb(c))
  assets:DestroyObject(o)
end)

case("elements without a name, or with a sibling's, are found by their keys", function()
  local go, group = view()
  local a, b = group:GetUI("unnamed_a"), group:GetUI("unnamed_b")
  expect_true(a ~= nil and b ~= nil, "both unnamed elements are listed")
  expect({ a.transform:GetSiblingIndex(), b.transform:GetSiblingIndex() }, { 4, 5 })
  local ta, tb = group:GetUI("twin_a"), group:GetUI("twin_b")
  expect_true(ta ~= nil and tb ~= nil, "both same-named elements are listed")
  expect({ ta.transform.parent:GetSiblingIndex(), tb.transform.parent:GetSiblingIndex() }, { 6, 7 })
  expect(group:GetUI("lb_caption").sceneObject.name, "caption")
  go:SetActive(false)
end)
