-- The scene map as a game builds it: a 10 x 10 grid from (-5, -5) to (5, 5), cells of 1, a
-- layout of a wall (a block), a plank one may walk on, a pit and a door (a trap), and the
-- cells, rays and pooling that follow from them.

local Physics = Pellor.Physics
local entities = Varnix.CEntitySystem.GetInstance()

local function newMap()
  local map = entities:Create("map_arena")
  expect_true(map ~= nil, "the map is made")
  return map
end

local function states(map, cells)
  local out = {}
  for i, c in ipairs(cells) do out[i] = map:GetGridState(c[1], c[2]) end
  return out
end

case("cells and world positions convert both ways", function()
  local map = newMap()
  expect(map:GetGridPosition(0, 0), Vector3(-4.5, 0, -4.5))
  expect(map:GetGridPosition(2, 3), Vector3(-2.5, 0, -1.5))
  expect(map:GetGridPoint(Vector3(-2.4, 7, -1.6)), Vector2(2, 3))
  expect(map:GetGridPoint(Vector3(-50, 0, 50)), Vector2(0, 9), "outside: the nearest border cell")
  expect(map:GetGridPoint(Vector3(5, 0, 5)), Vector2(9, 9), "the far edge: the last cell")
  expect(map:GetGridPoint(Vector3(0 / 0, 0, 1 / 0)), Vector2(0, 9))
  expect(map:GetLimitRect(), Vector4(-5, -5, 10, 10))
  expect(map.gridCenterPoint, Vector3(0, 0, 0))
  map:Release()
end)

case("a layout places blocks that rays hit and marks their cells", function()
  local map = newMap()
  map:LoadSceneElementLayout("layout_a")
  expect(map.elementCount, 4, "the empty cell and the missing element are skipped")
  -- The wall is a solid block on layer 8 (its authored trigger flag is cleared).
  local hit = Physics.Raycast(Vector3(-10, 0, -1.5), Vector3(1, 0, 0), 100)
  expect_true(hit ~= nil, "the wall is hit")
  expect(hit.collider.sceneObject.name, "blk_wall")
  expect(hit.collider.sceneObject.layer, 8)
  expect_near(hit.point.x, -3, 1e-3)
  expect(hit.collider.isTrigger, false)
  -- The pit and the plank are on layer 2, which rays leave out by default.
  expect(Physics.Raycast(Vector3(-10, 0, -0.5), Vector3(1, 0, 0), 100), nil, "the pit's row")
  expect(Physics.Raycast(Vector3(1.5, 0, -10), Vector3(0, 0, 1), 100), nil, "the plank's column")
  local plank = map:GetChildPosition("element/blk_plank")
  expect(plank, Vector3(1.5, 0, -4.5))
  expect(states(map, { { 2, 3 }, { 6, 0 }, { 7, 0 }, { 9, 4 }, { 5, 5 }, { 5, 6 }, { 0, 0 } }), { 1, 0, 0, 1, 1, 1, 0 })
  expect(map:GetGridState(0, 5), 0, "the pit's footprint past the side edge does not block the next row")
  expect(map:GetGridState(-1, 0), 255, "off the grid: blocked")
  map:Release()
end)

case("a door (a trap) plays once at each hand-out and comes back from the pool", function()
  local map = newMap()
  map:LoadSceneElementLayout("layout_a")
  local root = map.rootElements
  local door = root:Find("trap_door").sceneObject:GetComponent("SceneTrap")
  expect({ door.isPlay, door.isReleased }, { true, false })
  local id = door.id
  -- A second layout gives every element of the first back and frees every cell first.
  map:LoadSceneElementLayout("layout_b")
  expect({ door.isReleased, map.elementCount }, { true, 1 })
  expect(states(map, { { 2, 3 }, { 5, 5 }, { 9, 4 }, { 7, 7 } }), { 0, 0, 0, 1 })
  frames(1)
  map:LoadSceneElementLayout("layout_a")
  local again = root:Find("trap_door").sceneObject:GetComponent("SceneTrap")
  expect({ again.id, again.isPlay, again.isReleased }, { id, true, false }, "the same door, from the pool")
  door:Stop()
  expect(door.isPlay, false)
  map:Release()
end)

case("a slope stretches the map in depth and tilts the blocks placed after it", function()
  local map = newMap()
  map:SetSlope(60)
  expect_near(map.localScale.z, 2, 1e-5)
  map:LoadSceneElementLayout("layout_a")
  local wall = map.rootElements:Find("blk_wall")
  local pivot = wall:Find("pivot")
  expect_near(pivot.localEulerAngles.x, 300, 1e-3)
  expect_near(pivot.localScale.z, math.cos(math.rad(60)) * math.sqrt(2), 1e-5)
  expect(pivot:Find("face").sceneObject:GetComponent("SpriteRenderer").sortingOrder, 2 - 100)
  expect(map.rootElements:Find("blk_pit/face").sceneObject:GetComponent("SpriteRenderer").sortingOrder, 9 - 1000)
  expect(map.rootElements:Find("blk_plank").sceneObject:GetComponent("BoxVolume").isTrigger, true)
  expect({ Varnix.SceneMap.GetScaleBaseSlope(0), Varnix.SceneMap.GetScaleBaseSlope(90), Varnix.SceneMap.GetScaleBaseSlope(120) }, { 1, 1, 1 })
  map:SetSlope(0)
  map:Release()
end)

case("cells of a state near a cell, and far-off arguments that cost no more than the grid", function()
  local map = newMap()
  map:LoadSceneElementLayout("layout_a")
  expect(map:GetGridPointInLocal(2, 2, 1, 1, 0), Vector2(2, 3), "the wall, the only blocked cell in range")
  expect(map:GetGridPointInLocal(2, 3, 0, 1, 1), Vector2(1, 2), "the first free one, x outer, y inner")
  expect(map:GetGridPointInLocal(0, 9, 1, 1, 0), Vector2(0, 9), "none in range: the cell itself")
  expect(map:GetGridPointInLocal(2, 3, 0, 1, 100), map:GetGridPointInLocal(2, 3, 0, 1, 100 % 8), "wraps")
  -- A range that covers everything scans the grid once (its far column twice): the wall,
  -- the door's two cells, then the pit.
  expect(map:GetGridPointInLocal(2 ^ 31 - 1, 5, 1, 2 ^ 31 - 1, 3), Vector2(5, 6))
  expect(map:GetGridPointInLocal(2 ^ 31 - 1, -2 ^ 31, 1, 2 ^ 31 - 1, 3), Vector2(2 ^ 31, -2 ^ 31), "none: the cell (in floats)")
  expect(map:GetResonableGridPosition(2, 3), map:GetGridPosition(1, 2), "the first free neighbour")
  expect(map:GetResonableGridPosition(0, 0), map:GetGridPosition(0, 0))
  map:SetASGridBlockStateArea(nil, 0, 0)
  map:AddSceneElement(nil, 0, 0)
  map:Release()
end)

case("releasing a map releases its elements and frees its cells", function()
  local map = newMap()
  map:LoadSceneElementLayout("layout_a")
  local wall = map.rootElements:Find("blk_wall").sceneObject:GetComponent("SceneElement")
  wall.transform.localScale = Vector3(3, 3, 3)
  map:Release()
  frames(1)
  expect({ wall.isReleased, map.elementCount, map:GetGridState(2, 3) }, { true, 0, 0 })
  expect(wall.transform.localScale, Vector3(1, 1, 1), "a released element's scale goes back to 1")
end)
