-- Projectiles and hit volumes as a game fires them: Dips from the entity pool, owned by a
-- hero and aimed at monsters, walls and mirrors made from templates; every hit reaches the
-- script's handler as "E_DIP_COLLISION" with the Dip, the object hit and the point.

local es = Varnix.CEntitySystem.GetInstance()
local made, hits = {}, {}

-- The counters are read in the handler: a Dip that a hit stops is pooled, and reset, before
-- the script's next frame.
local function record(name, dip, obj, point)
  if name == "E_DIP_COLLISION" then
    hits[#hits + 1] = { dip = dip, obj = obj, point = point, rebounds = dip:GetIntParam("use_rebound_times"),
      pierced = dip:GetIntParam("use_pierce_times") }
  end
end
on_event = record

local function spawn(name, pos)
  local e = es:Create(name)
  expect_true(e, "created " .. name)
  e.position = pos or Vector3(0, 0, 0)
  made[#made + 1] = e
  return e
end

-- A Dip of the hero's at pos.
local function fire(name, pos, hero)
  local d = spawn(name, pos)
  d.ower = hero.sceneObject
  return d
end

local function clear()
  -- pcall: a case may have destroyed them.
  for _, e in ipairs(made) do pcall(function() if not e.isReleased then e:Release() end end) end
  made, hits, on_event = {}, {}, record
  frames(2)
end

-- Each case starts on an empty field, whatever the one before left.
local function dcase(name, fn) case(name, function() clear() fn() end) end

local function hits_on(obj)
  local n = 0
  for _, h in ipairs(hits) do if h.obj == obj then n = n + 1 end end
  return n
end

dcase("an arrow rebounds off a wall into a monster", function()
  local hero = spawn("obj_hero", Vector3(-2, 0, 0))
  spawn("obj_mirror", Vector3(5.5, 0, 0))
  local monster = spawn("obj_monster", Vector3(0, 0, 9))
  local arrow = fire("dip_arrow", Vector3(0, 0, 0), hero)
  expect({ arrow.type, arrow.IsPlaying, arrow.useReboundTimes }, { 1, false, 0 })
  arrow:Play(nil, Vector3(0, 0, 0), Vector3(1, 5, 1))
  expect({ arrow.IsPlaying, arrow.moveForward }, { true, Vector3(1, 0, 1).normalized })
  wait_for(function() return #hits > 0 end, 120, "the hit")
  expect({ #hits, hits[1].dip == arrow, hits[1].obj == monster.sceneObject }, { 1, true, true })
  expect(hits[1].rebounds, 1)
  expect_near(hits[1].point.x, arrow.position.x, 1e-4, "reported where the arrow is")
  expect_true(hits[1].point.x < 1 and hits[1].point.z > 7, "after turning back off the wall")
  expect({ arrow.IsPlaying, arrow.isReleased }, { false, true }, "a hit without pierce stops it")
  clear()
end)

dcase("contacts need an owner and never hit the owner's side", function()
  local hero = spawn("obj_hero", Vector3(0, 0, -5))
  local monster = spawn("obj_monster", Vector3(3, 0, 0))
  local other = spawn("obj_monster", Vector3(6, 0, 0))
  local stray = spawn("dip_pierce", Vector3(0, 0, 0))
  stray:Play(nil, Vector3(0, 0, 0), Vector3(1, 0, 0))
  local own = fire("dip_pierce", Vector3(0, 0, 2), monster)
  own:Play(nil, Vector3(0, 0, 0), Vector3(1, 0, 0))
  own.position = Vector3(0, 0, 0)
  frames(60)
  expect(#hits, 0, "no owner, or the owner's own tag")
  local pierce = fire("dip_pierce", Vector3(0, 0, 0), hero)
  pierce:Play(nil, Vector3(0, 0, 0), Vector3(1, 0, 0))
  wait_for(function() return #hits == 2 end, 90, "both monsters")
  expect({ hits[1].obj == monster.sceneObject, hits[2].obj == other.sceneObject }, { true, true })
  expect({ pierce.IsPlaying, pierce.usePierceTimes }, { true, 2 })
  clear()
end)

dcase("a missile catches a runner", function()
  local hero = spawn("obj_hero", Vector3(0, 0, -3))
  local runner = spawn("obj_monster", Vector3(4, 0, 4))
  local missile = fire("dip_missile", Vector3(0, 0, 0), hero)
  missile:Play(runner.sceneObject, runner.position, Vector3(0, 0, 1))
  expect(missile.type, 4)
  for _ = 1, 120 do
    if #hits > 0 then break end
    runner.position = runner.position + Vector3(0.05, 0, 0)
    frames(1)
  end
  expect({ #hits, hits[1] and hits[1].obj == runner.sceneObject }, { 1, true })
  expect_true(Vector3.Distance(missile.position, runner.position) < 0.3, "at the runner when it arrives")
  expect(missile.isReleased, true)
  clear()
end)

dcase("a grenade's delayed blast hits those standing there once each", function()
  local hero = spawn("obj_hero", Vector3(0, 0, -8))
  local a = spawn("obj_monster", Vector3(1, 0, 0))
  local b = spawn("obj_monster", Vector3(-1, 0, 1))
  local far = spawn("obj_monster", Vector3(6, 0, 0))
  local grenade = fire("dip_grenade", Vector3(0, 0, 0), hero)
  frames(2)
  grenade:Play(nil, Vector3(0, 0, 0), Vector3(0, 0, 1))
  expect(grenade.activeTrigger, false, "off while the fuse burns")
  frames(20)
  expect(#hits, 0, "nothing before the delay")
  wait_for(function() return #hits >= 2 end, 30, "the blast")
  frames(30)
  expect({ #hits, hits_on(a.sceneObject), hits_on(b.sceneObject), hits_on(far.sceneObject) }, { 2, 1, 1, 0 })
  expect(grenade.type, 7)
  clear()
end)

dcase("a blast pooled before its delay comes back with its collider", function()
  local g = spawn("dip_grenade")
  g:Play(nil, Vector3(0, 0, 0), Vector3(0, 0, 1))
  expect(g.activeTrigger, false)
  g:Stop()
  frames(2)
  local again = spawn("dip_grenade")
  expect({ again == g, again.activeTrigger, again.IsPlaying }, { true, true, false })
  clear()
end)

dcase("a beam reflects off a mirror and pierces every monster on its way", function()
  local hero = spawn("obj_hero", Vector3(0, 0, -6))
  local m1 = spawn("obj_monster", Vector3(2, 0, 0))
  local m2 = spawn("obj_monster", Vector3(4, 0, 0))
  -- Turned by 45 degrees: its face sends a ray along +x off along +z, at x = 5.79.
  spawn("obj_mirror", Vector3(6.5, 0, 0)).euler = Vector3(0, 45, 0)
  local m3 = spawn("obj_monster", Vector3(5.8, 0, 5))
  local beam = fire("dip_beam", Vector3(0, 0, 0), hero)
  beam:Play(nil, Vector3(0, 0, 0), Vector3(1, 0, 0))
  expect(beam.type, 3)
  local first = #hits
  wait_for(function() return #hits >= 3 end, 60, "three monsters")
  expect(first, 1, "the first hit comes inside the play")
  expect({ hits[1].obj == m1.sceneObject, hits[2].obj == m2.sceneObject, hits[3].obj == m3.sceneObject },
    { true, true, true })
  expect_near(hits[1].point.x, 1.5, 1e-3, "at the monster's face")
  expect({ beam.useReboundTimes, beam.usePierceTimes }, { 1, 4 }, "the mirror counts as passed too")
  expect(beam.IsPlaying, true, "the ray lives on until its life ends")
  clear()
end)

dcase("a beam's routine ends when a handler stops it and the pool hands it out again", function()
  local hero = spawn("obj_hero", Vector3(0, 0, -6))
  spawn("obj_monster", Vector3(2, 0, 0))
  spawn("obj_monster", Vector3(4, 0, 0))
  spawn("obj_monster", Vector3(6, 0, 0))
  local beam = fire("dip_beam", Vector3(0, 0, 0), hero)
  local reused
  on_event = function(name, dip)
    if name ~= "E_DIP_COLLISION" then return end
    hits[#hits + 1] = dip
    if #hits == 1 then dip:Stop() end
  end
  beam:Play(nil, Vector3(0, 0, 0), Vector3(1, 0, 0))
  frames(2)
  reused = spawn("dip_beam", Vector3(0, 0, 20))
  expect(reused == beam, true, "the same Dip, handed out again")
  frames(30)
  expect(#hits, 1, "the old ray reports nothing more")
  on_event = record
  clear()
end)

dcase("a handler that destroys every entity ends the beam's routine, targets and all", function()
  local hero = spawn("obj_hero", Vector3(0, 0, -6))
  for x = 2, 6, 2 do spawn("obj_monster", Vector3(x, 0, 0)) end
  local beam = fire("dip_beam", Vector3(0, 0, 0), hero)
  local n = 0
  on_event = function(name)
    if name ~= "E_DIP_COLLISION" then return end
    n = n + 1
    es:ClearAll()
  end
  beam:Play(nil, Vector3(0, 0, 0), Vector3(1, 0, 0))
  frames(30)
  expect({ n, es.ActiveCount }, { 1, 0 })
  clear()
end)

dcase("a lob arcs to the landing point and lands without a hit message", function()
  local lob = spawn("dip_lob", Vector3(0, 0, 0))
  lob.ower = spawn("obj_hero", Vector3(0, 0, -5)).sceneObject
  lob:Play(nil, Vector3(0, 0, 6), Vector3(0, 0, 1))
  local top = 0
  for _ = 1, 60 do
    top = math.max(top, lob.position.y)
    if lob.isReleased then break end
    frames(1)
  end
  expect(lob.isReleased, true, "landed")
  expect_near(lob.position.z, 6, 1e-3)
  expect_near(top, 2, 0.05, "the arc's height")
  expect(#hits, 0)
  clear()
end)

dcase("a curve swings across its line while it flies", function()
  local c = spawn("dip_swing", Vector3(0, 0, 0))
  c:Play(nil, Vector3(0, 0, 0), Vector3(0, 0, 1))
  local wide = 0
  for _ = 1, 40 do
    frames(1)
    wide = math.max(wide, math.abs(c.position.x))
  end
  expect_true(c.position.z > 3, "on along its forward")
  expect_true(wide > 0.3, "swinging sideways")
  clear()
end)

dcase("an area hits on entering, then every interval, until the member leaves or dies", function()
  local hero = spawn("obj_hero", Vector3(0, 0, -8))
  local m = spawn("obj_monster", Vector3(0, 0, 0))
  local area = fire("dip_area", Vector3(0, 0, 0), hero)
  area:Play(nil, Vector3(0, 0, 0), Vector3(0, 0, 1))
  wait_for(function() return #hits == 1 end, 10, "the entry hit")
  frames(20)
  expect(#hits, 1, "not again before the interval")
  wait_for(function() return #hits == 2 end, 20, "the interval's hit")
  expect(hits[2].point, Vector3(0, 0, 0))
  m:SetActive(false)
  frames(70)
  expect(#hits, 2, "a deactivated member leaves the area")
  m:SetActive(true)
  wait_for(function() return #hits == 3 end, 10, "entering again")
  clear()
end)

dcase("a reused Dip waits for its play", function()
  local arrow = spawn("dip_arrow", Vector3(0, 0, 0))
  arrow:Play(nil, Vector3(0, 0, 0), Vector3(1, 0, 0))
  frames(3)
  arrow:Release()
  frames(2)
  local again = spawn("dip_arrow", Vector3(0, 0, 0))
  expect({ again == arrow, again.IsPlaying, again.uptr }, { true, false, "" })
  frames(5)
  expect(again.position, Vector3(0, 0, 0), "does not fly before its play")
  clear()
end)

dcase("a Dip without a collider runs, meeting nothing", function()
  local bare = spawn("dip_bare", Vector3(0, 0, 0))
  expect(bare.collider, nil)
  bare:Play(nil, Vector3(0, 0, 0), Vector3(1, 0, 0))
  frames(10)
  expect_true(bare.position.x > 0.5, "it flies")
  clear()
end)

dcase("follow-on chains end at their depth limit; a follow-on that is no Dip goes back", function()
  local hero = spawn("obj_hero", Vector3(0, 0, -8))
  local m = spawn("obj_monster", Vector3(0, 0, 0))
  local chain = fire("dip_chain", Vector3(0, 0, 0), hero)
  chain.uptr = "first"
  chain:SetParam("hp", 7)
  chain:Play(nil, Vector3(0, 0, 0), Vector3(1, 0, 0))
  wait_for(function() return #hits > 0 end, 60, "the message at the chain's end")
  frames(10)
  expect(#hits, 1, "one message, from the deepest follow-on")
  local last = hits[1].dip
  expect({ last.uptr, last:GetIntParam("hp"), last:GetBoolParam("is_pierce") }, { "first", 7, true })
  expect_true(last:GetParam("parent") == "dip_chain" and last:GetIntParam("parent_id") ~= chain.id)
  for _, d in ipairs({ chain, last }) do d:Stop() end
  frames(2)

  hits = {}
  local odd = fire("dip_odd", Vector3(0, 0, 0), hero)
  odd.position = Vector3(-2, 0, 0)
  odd:Play(nil, Vector3(0, 0, 0), Vector3(1, 0, 0))
  wait_for(function() return #hits > 0 end, 60, "the message in place of the follow-on")
  frames(2)
  local pooled = es:CreateFromPool("obj_hero")
  expect_true(pooled, "the hero made as a follow-on went back to the pool")
  clear()
end)

dcase("parameters read as text, numbers and switches", function()
  local d = spawn("dip_arrow")
  d:SetParam("n", "12abc")
  d:SetParam("b", true)
  d:SetParam("f", "False")
  d:SetParam("x", "no")
  expect({ d:GetIntParam("n"), d:GetParam("b"), d:GetBoolParam("f"), d:GetBoolParam("x"), d:GetParam("none") },
    { 0, "1", false, true, "" })
  expect({ d:GetIntParam("rebound_times"), d:GetBoolParam("is_pierce") }, { 1, false }, "written at hand-out")
  d:ClearParam()
  expect(d:GetParam("rebound_times"), "")
  clear()
end)
