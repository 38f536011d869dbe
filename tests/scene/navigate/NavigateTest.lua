-- Navigation on the scene map's grid: paths keep only their turning cells, go round a wall,
-- and carry an object from where it stands exactly to its target.

local entities = Varnix.CEntitySystem.GetInstance()
local nav = Varnix.NavigateManager.GetInstance()

local function newMap()
  local map = entities:Create("map_arena")
  map:LoadSceneElementLayout("layout_a")
  return map
end

case("a straight corridor is two points; a wall in the way makes turning cells", function()
  local map = newMap()
  local straight = {}
  nav:FindingPath(map, straight, 0, 0, 9, 0)
  expect(#straight, 2)
  expect(straight[1], map:GetGridPosition(0, 0))
  expect(straight[2], map:GetGridPosition(9, 0))
  local round = {}
  nav:FindingPath(map, round, 2, 1, 2, 6)
  expect_true(#round > 2, "the wall at (2, 3) is gone round: " .. #round .. " points")
  for _, p in ipairs(round) do
    local c = map:GetGridPoint(p)
    expect_true(not (c.x == 2 and c.y == 3), "no point on the wall")
  end
  local none = {}
  nav:FindingPath(map, none, 4, 4, 4, 4)
  expect(#none, 0, "one cell is no path")
  map:Release()
end)

case("an object is carried from where it stands exactly to its target", function()
  local map = newMap()
  local mover = Varnix.AssetSystem.GetInstance():LoadObject("blk_plank")
  mover.transform.position = Vector3(-4.4, 0, -4.3)
  local arrived = false
  local target = Vector3(4.2, 0, -4.6)
  local handle = nav:NavigateTo(mover, map, target, 0.1, function() arrived = true end)
  expect_true(handle > 0, "a motion")
  wait_for(function() return arrived end, 120, "the arrival")
  expect(mover.transform.position, target)
  expect(nav:NavigateTo(mover, map, target + Vector3(0.2, 0, 0.1), 0.1, nil), 0, "the same cell: nothing moves")
  map:Release()
end)
