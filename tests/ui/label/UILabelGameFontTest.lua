-- A game that ships a font of its own under Builtin/Fonts/ draws with it first, and with the
-- default faces for what it lacks: here a monospaced Latin font, with Chinese and an emoji behind.
-- lua-test: no error line

local function label(text)
  local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_glyph")
  go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
  local lb = go:GetComponent("UILabel")
  lb.sizeDelta = Vector3(760, 100, 0)
  lb.text = text
  return lb
end

case("the game's font comes first, the default faces after it", function()
  local narrow, wide, cjk, emoji = label("iiii"), label("WWWW"), label("你你"), label("😀")
  frames(1)
  expect_near(narrow.preferredWidth, wide.preferredWidth, 0.01, "every letter as wide: the game's monospaced font")
  expect_true(cjk.preferredWidth > narrow.preferredWidth * 0.8, "Chinese from the default CJK face")
  expect_true(emoji.preferredWidth > 30, "the emoji from the default symbol face")
end)
