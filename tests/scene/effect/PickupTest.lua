-- A pickup as a game makes one: it bobs and spins by motions while a colour tween of its own
-- changes the colour its renderer draws with, back and forth.

case("a pickup bobs, spins and changes its drawn colour", function()
  local pickup = Varnix.AssetSystem.GetInstance():LoadObject("obj_pickup")
  expect_true(pickup, "made")
  local motions = Varnix.MotionManager.GetInstance()
  local up = motions:AddPosition(pickup, Vector3(0, 0, 0), Vector3(0, 0.5, 0), 0.5, false, 0, true, Vector2(0, 0), false, nil)
  local turn = motions:AddEuler(pickup, Vector3(0, 0, 0), Vector3(0, 180, 0), 0.5, false, true, nil)
  expect_true(up > 0 and turn > 0, "both motions run")
  local renderer = pickup:GetComponent("SpriteRenderer")
  local function colour() return renderer.material:GetColor("_Color") end
  frames(15)
  local half = colour()
  expect_true(half.g < 0.95 and half.g > 0.3, "on its way to red: " .. half.g)
  expect_true(pickup.transform.position.y > 0.05, "rising")
  frames(50)
  expect_near(pickup.transform.position.y, 0.5, 1e-3)
  expect_near(pickup.transform.eulerAngles.y, 180, 1e-2)
  local red = colour()
  expect_true(red.g < half.g, "redder after a second")
  frames(60)
  expect_true(colour().g > red.g, "and back again: a ping-pong")
end)
