-- Motions as scripts meet them: moves along an arc and toward a moving object, a path, turns
-- and scales, their callbacks one frame after the end, and the ways they end early. The logic
-- step is 0.016 s, so a motion of 0.16 s that ignores the time scale takes ten steps: the
-- first inside the call, then one a frame.

local mm = Varnix.MotionManager.GetInstance()
local course

local function part(name)
  if not course then course = Varnix.AssetSystem.GetInstance():LoadObject("motion_course") end
  return course.transform:Find(name)
end

case("a position motion arcs, lands, and calls back one frame later", function()
  local coin = part("coin")
  local done = 0
  local id = mm:AddPosition(coin, Vector3(0, 0, 0), Vector3(10, 0, 0), 0.16, true, 2, true, Vector2(0, 0), false,
    function() done = done + 1 end)
  expect_true(id > 0)
  expect_near(coin.position.x, 1, 1e-4, "the first step runs inside the call")
  frames(5)
  expect_near(coin.position.x, 5, 1e-4)
  expect_near(coin.position.y, 2, 1e-4, "the arc's top at progress 0.5")
  frames(5)
  expect(coin.position, Vector3(10, 0, 0))
  expect(done, 0, "the end value first")
  frames(1)
  expect(done, 1, "then the callback")
  frames(2)
  expect(done, 1)
end)

case("a coin arcs to a moving target and lands on it with the offset", function()
  local coin, target = part("coin"), part("target")
  coin.position = Vector3(0, 0, 0)
  target.position = Vector3(10, 0, 0)
  -- The target runs away along x for the first half of the coin's flight.
  mm:AddPosition(target, Vector3(10, 0, 0), Vector3(14, 0, 0), 0.08, true, 0, true, Vector2(0, 0), false, nil)
  local landed = false
  mm:AddTransPostion(coin, Vector3(0, 0, 0), target, 0.16, true, 3, true, Vector2(0, 1), true,
    function() landed = true end)
  local highest = 0
  for _ = 1, 10 do
    frames(1)
    highest = math.max(highest, coin.position.y)
  end
  expect(coin.position, Vector3(14, 1, 0), "the target's final place plus the offset")
  expect_true(highest > 3, "it flew above the straight line")
  expect_near(coin.eulerAngles.y, 90, 1e-3, "facing the way it went")
  expect(landed, false)
  frames(1)
  expect(landed, true)
end)

case("a pickup bobs and spins in place", function()
  local pickup = part("pickup")
  local home = pickup.position
  mm:AddPosition(pickup, home, home, 0.16, true, 0.5, true, Vector2(0, 0), false, nil)
  mm:AddEuler(pickup, Vector3(0, 0, 0), Vector3(0, 180, 0), 0.16, true, true, nil)
  frames(5)
  expect_near(pickup.position.y, home.y + 0.5, 1e-4, "up at the middle")
  expect_near(pickup.eulerAngles.y, 90, 1e-3, "half turned")
  frames(5)
  expect_near(pickup.position.y, home.y, 1e-4, "back down")
  expect_near(pickup.eulerAngles.y, 180, 1e-3)
  local scaled = mm:AddScale(pickup, Vector3(1, 1, 1), Vector3(3, 3, 3), 0.16, true, nil)
  frames(5)
  expect(pickup.localScale, Vector3(2, 2, 2))
  mm:Remove(scaled)
  frames(3)
  expect(pickup.localScale, Vector3(2, 2, 2), "a removed motion leaves the object where it was")
end)

case("a path takes the whole duration per segment; equal points end at once", function()
  local walker = part("walker")
  local done = 0
  mm:AddPathPoint(walker, { Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, 0), Vector3(4, 0, 8) }, 0.16, true, 0,
    true, Vector3(0, 0, 0), false, function() done = done + 1 end)
  frames(10)
  expect(walker.position, Vector3(4, 0, 0), "the first segment in 0.16 s")
  frames(10)
  expect(walker.position, Vector3(4, 0, 8), "the empty segment skipped, the next in another 0.16 s")
  expect(done, 0)
  frames(1)
  expect(done, 1)
  local id = mm:AddPathPoint(walker, { Vector3(1, 1, 1), Vector3(1, 1, 1) }, 1, true, 0, true, Vector3(0, 0, 0),
    false, function() done = done + 1 end)
  expect(walker.position, Vector3(1, 1, 1))
  frames(3)
  expect(done, 1, "no callback for a path of no length")
  expect_true(id > 0)
end)

case("parent-relative motions aim at world positions and write local ones", function()
  local child = part("holder/child")
  local target = part("target")
  target.position = Vector3(110, 0, 0)
  mm:AddTransPostion(child, Vector3(0, 0, 0), target, 0.016, true, 0, false, Vector2(0, 0), false, nil)
  expect(child.localPosition, Vector3(110, 0, 0), "the target's world position, as a local one")
  expect(child.position, Vector3(210, 0, 0))
end)

case("motions of destroyed objects end without their callback", function()
  local course2 = Varnix.AssetSystem.GetInstance():LoadObject("motion_course")
  local coin, target = course2.transform:Find("coin"), course2.transform:Find("target")
  local calls = 0
  mm:AddTransPostion(coin, Vector3(0, 0, 0), target, 0.1, true, 1, true, Vector2(0, 0), false,
    function() calls = calls + 1 end)
  mm:AddPosition(target, Vector3(0, 0, 0), Vector3(1, 0, 0), 0.05, true, 0, true, Vector2(0, 0), false,
    function() calls = calls + 1 end)
  frames(1)
  Varnix.AssetSystem.GetInstance():DestroyObject(course2)
  frames(12)
  expect(calls, 0)
end)

case("junk arguments start nothing or end at once", function()
  local coin = part("coin")
  expect(mm:AddPosition(nil, Vector3(0, 0, 0), Vector3(1, 0, 0), 1, true, 0, true, Vector2(0, 0), false, nil), 0)
  expect(mm:AddScale(Varnix.MotionManager.GetInstance(), Vector3(1, 1, 1), Vector3(2, 2, 2), 1, true, nil), 0)
  expect_error(function()
    mm:AddSpeedTransPostion(coin, Vector3(0, 0, 0), part("target"), 0, true, 0, true, Vector2(0, 0), false, nil)
  end, "speed can not less than 0")
  local done = 0
  mm:AddPosition(coin, Vector3(0, 0, 0), Vector3(7, 0, 0), 0 / 0, true, 0, true, Vector2(0, 0), false,
    function() done = done + 1 end)
  expect(coin.position, Vector3(7, 0, 0), "no duration is over at once")
  mm:AddEuler(coin, Vector3(0, 0, 0), Vector3(0, 0 / 0, 0), -1, true, true, nil)
  mm:AddSpeedTransPostion(coin, Vector3(0, 0, 0), part("target"), 1e30, true, 0, true, Vector2(0, 0), false, nil)
  frames(2)
  expect(done, 1)
  mm:Remove(-5)
  mm:Remove(2 ^ 40)
end)
