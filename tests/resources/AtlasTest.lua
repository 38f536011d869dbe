-- An atlas as the packer makes it from its JSON: one texture and the sprites cut from it by
-- their authored rectangles, found by name through the view manager.

case("authored rectangles become the atlas's sprites", function()
  local ui = Varnix.UIManager.GetInstance()
  local gem, coin = ui:GetSprite("icons@gem"), ui:GetSprite("icons@coin")
  expect_true(gem and coin, "both sprites")
  expect(gem.name, "icons@gem")
  expect({ gem.rect.x, coin.rect.x, coin.rect.width }, { 0, 4, 4 })
  expect(gem.border, Vector4(1, 1, 1, 1))
  expect(coin.pivot, Vector2(0, 0))
  expect(gem.texture == coin.texture, true, "one texture")
  expect(ui:GetSprite("icons@nothing"), nil)
end)
