-- A scrambled game's life: modules load in their order, no frame running meanwhile; entities come
-- from templates whose assets live in other packages, go back to the pool and come out
-- again; idle entities and packages go; and the game reboots with loads in flight, three
-- times, before the rest is checked on the fourth start.

local data = Varnix.PDataManager.GetInstance()
local reboots = tonumber(data:GetValue("life.ini", "run", "reboots")) or 0
local es, assets = Varnix.CEntitySystem.GetInstance(), Varnix.AssetSystem.GetInstance()

if reboots < 3 then
  -- The earlier starts only reboot.
  case("a reboot with loads in flight", function()
    for i = 1, 5 do
      es:AsyncCreate("hero", function() end)
      assets:AsyncLoadObjectImage("clips@wave", function() end)
    end
    data:SetValue("life.ini", "run", "reboots", tostring(reboots + 1))
    data:Save("life.ini")
    Varnix.GlobalSettings.AppReboot()
    frames(600)
    fail("the reboot did not come")
  end)
end

if reboots >= 3 then
case("the game started four times", function()
  expect(reboots, 3)
end)

case("modules load by folder, and the stepped player runs no frame meanwhile", function()
  local names = {}
  for i, e in ipairs(LOAD_ORDER) do names[i] = e[1] end
  expect(names, { "data", "define", "work" })
  expect({ LOAD_ORDER[2][2], LOAD_ORDER[3][2] }, { LOAD_ORDER[1][2], LOAD_ORDER[1][2] },
         "no frame ran while a module worked")
end)

case("entities come from templates with dependencies and back from the pool", function()
  local hero = es:Create("hero")
  expect_true(hero, "made")
  local clips = hero.sceneObject:GetComponent("Animator").clips
  expect(clips[1].name, "clips@wave", "the clip from the other package")
  -- Loads still in flight at the last reboot may have pooled heroes of their own.
  local pooled = es.PoolCount
  hero:Release()
  frames(2)
  expect(es.PoolCount, pooled + 1)
  local again = es:Create("hero")
  expect(again == hero, true, "the pooled one comes back")
  again:Release()
  frames(2)
end)

case("idle pooled entities and packages go", function()
  es.DisposeTime = 2
  local loaded = assets.count
  expect_true(loaded >= 2, "heroes and clips are loaded: " .. loaded)
  wait_for(function() return es.PoolCount == 0 end, 60 * 5, "the pool to empty")
  wait_for(function() return assets.count < loaded end, 60 * 40, "idle packages to go")
end)
end
