-- The scene's event sources as scripts meet them: perform actions and their clip events
-- (message 106), touch ray casts (E_RAYCAST_HIT) with the UI in front, reflected rays, and
-- pooled trigger volumes (message 104).

local pa = Varnix.PerformActionManager.GetInstance()
local rm = Varnix.RaycastManager.GetInstance()
local entities = Varnix.CEntitySystem.GetInstance()
local course

local function part(name)
  if not course then course = Varnix.AssetSystem.GetInstance():LoadObject("event_course") end
  return course.transform:Find(name)
end

-- What the host sent since the last call, by event name.
local heard, hit_frames = {}, {}
local function listen(name, ...)
  heard[#heard + 1] = { name, ... }
  if name == "E_RAYCAST_HIT" then hit_frames[#hit_frames + 1] = Varnix.GTime.FrameCount end
end
on_event = listen
local function take(name)
  local out = {}
  for _, e in ipairs(heard) do if e[1] == name then out[#out + 1] = e end end
  heard = {}
  return out
end

-- ---- perform actions ----------------------------------------------------------------------------

case("a perform action sends its clip events in order, then ends", function()
  take()
  local uid = pa:Play("wave", 7, "hello")
  expect_true(uid > 0)
  expect(pa.actionCount, 1)
  wait_for(function() return pa.actionCount == 0 end, 60, "the end of the action")
  local got = take("E_PERFORM_ACTION_CLIP")
  local names = {}
  for i, e in ipairs(got) do names[i] = e[5] end
  expect(names, { "start", "mid", "mid2", "end" }, "the first clip of a name plays")
  expect(got[2], { "E_PERFORM_ACTION_CLIP", uid, 7, "hello", "mid", "p1" })
  expect_true(pa:Play("wave", 0, "") > uid, "uids grow")
  pa:Clear()
  expect(pa:Play("no such action", 1, ""), 0)
  pa:Stop(12345)
end)

case("a looping action of no length fires every step; chances are drawn", function()
  pa:SetSeed(5)
  take()
  local uid = pa:Play("pulse", 0, "")
  local before = pa.tickTimes
  frames(30)
  pa:Stop(uid)
  local steps = pa.tickTimes - before
  local count = {}
  for _, e in ipairs(take("E_PERFORM_ACTION_CLIP")) do count[e[5]] = (count[e[5]] or 0) + 1 end
  expect_true(steps >= 25, "steps ran")
  expect({ count.tick, count.sure }, { steps, steps }, "rate 0 and 9999 always fire")
  expect_true((count.rare or 0) <= 1, "rate 1 fires about once in 9999")
  expect(pa.actionCount, 0)
end)

case("the tick count holds at its largest value rather than overflow", function()
  local before = pa.tickTimes
  pa.tickTimes = 2 ^ 31  -- saturates to the largest count
  frames(3)
  expect(pa.tickTimes, 2147483647)
  pa.tickTimes = before
end)

case("handlers may stop, clear and play inside the tick", function()
  take()
  local relay, handed = nil, 0
  on_event = function(name, uid, value, param, event)
    heard[#heard + 1] = { name, event }
    if event == "handover" then
      handed = handed + 1
      pa:Stop(relay)
      pa:Play("wave", 1, "")
      pa:Clear()
      -- Played in the same pass: its own handover comes at once.
      if handed == 1 then relay = pa:Play("relay", 2, "") end
    end
  end
  relay = pa:Play("relay", 0, "")
  frames(3)
  on_event = listen
  local got = take("E_PERFORM_ACTION_CLIP")
  expect({ #got, got[1][2], got[2][2] }, { 2, "handover", "handover" },
    "the play started in the pass reports in it; stopped and cleared plays report nothing more")
  expect(pa.actionCount, 0)
end)

case("a handler that stops its own play and starts another sees the new one stepped in the same tick", function()
  take()
  local first, second
  on_event = function(name, uid, value, param, event)
    if name ~= "E_PERFORM_ACTION_CLIP" then return end
    heard[#heard + 1] = { event, uid == first and "first" or "second", pa.tickTimes }
    if uid == first and event == "handover" then
      pa:Stop(first)
      second = pa:Play("relay", 3, "")
    end
  end
  first = pa:Play("relay", 0, "")
  wait_for(function() return second ~= nil and pa.actionCount == 0 end, 60, "both plays")
  on_event = listen
  local got = heard
  heard = {}
  local tick = got[1] and got[1][3]
  expect(got, { { "handover", "first", tick }, { "handover", "second", tick }, { "after handover", "second", tick } },
    "the new play, in the stopped one's recycled record, reports in the same tick")
end)

-- ---- rays ---------------------------------------------------------------------------------------

case("a ray reflects between two walls at the exact points", function()
  part("ground")
  local points = rm:GetRayHitReflexPoints(Vector3(0, 0, 100), Vector3(1, 0, 1), 100, 8, 3)
  expect(points, { Vector3(0, 0, 100), Vector3(4.5, 0, 104.5), Vector3(-4.5, 0, 113.5), Vector3(4.5, 0, 122.5),
    Vector3(-4.5, 0, 131.5) })
  local hits = rm:GetRayHitReflex(Vector3(0, 0, 100), Vector3(1, 0, 1), 100, 8, 1)
  expect({ #hits, hits[1].collider.sceneObject.name, hits[2].collider.sceneObject.name },
    { 2, "wall_right", "wall_left" })
  expect(#rm:GetRayHitReflex(Vector3(0, 0, 100), Vector3(1, 0, 1), 100, 8, 0), 1)
  expect(#rm:GetRayHitReflexPoints(Vector3(0, 0, 100), Vector3(1, 0, 1), 100, 8, 2 ^ 31), 1026,
    "the bounces are bounded")
  expect(#rm:GetRayHitReflex(Vector3(0, 0, 100), Vector3(1, 0, 1), 100, 8, -3), 0)
end)

case("ray queries test one layer, taken modulo 32", function()
  part("ground")
  expect(rm:GetRayHitObject(Vector3(0, 0, 0), Vector3(0, 0, 1), 100, 0).name, "ground")
  expect(rm:GetRayHitObject(Vector3(0, 0, 0), Vector3(0, 0, 1), 100, 8), nil)
  expect(rm:GetRayHitObject(Vector3(0, 0, 0), Vector3(0, 0, 1), 100, 32).name, "ground")
  expect_near(rm:GetRayHitDistance(Vector3(0, 0, 0), Vector3(0, 0, 1), 100, 0), 19.5)
  expect(rm:GetRayHitPoint(Vector3(0, 0, 0), Vector3(0, 0, 1), 100, 0), Vector3(0, 0, 19.5))
  expect(rm:GetRayHitPoint(Vector3(0, 0, 0), Vector3(0, 0, -1), 100, 0), Vector3(0, 0, 0))
  expect(rm:GetRayHitDistance(Vector3(0, 0, 0), Vector3(0, 0, 0), 100, 0), 0)
  expect(rm:GetRayHitScreenPoint(Vector3(225, 450, 0), 1000, 0).name, "ground")
  rm:IgnoreLayerCollision(99, -1, true)
  rm:IgnoreLayerCollision(2, 8, true)
  expect(Pellor.Physics.GetIgnoreLayerCollision(8, 2), true)
  rm:IgnoreLayerCollision(2, 8, false)
end)

case("a tap on the ground reports a hit and one on a button does not", function()
  part("ground")
  rm.IsActive = true
  take()
  Pellor.Device.Send("tap 225 450")
  frames(4)
  local hits = take("E_RAYCAST_HIT")
  expect(#hits, 1)
  expect(hits[1][2].collider.sceneObject.name, "ground")
  expect_near(hits[1][2].distance, 29.2, 1e-3, "from the near plane")
  local button = Varnix.AssetSystem.GetInstance():LoadObject("ui_button")
  button.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
  frames(1)
  Pellor.Device.Send("tap 225 450")
  frames(4)
  expect(#take("E_RAYCAST_HIT"), 0, "the button is in front")
  Pellor.Device.Send("touch 0 began 225 450")
  frames(30)
  Pellor.Device.Send("touch 0 ended 225 450")
  frames(2)
  expect(#take("E_RAYCAST_HIT"), 0, "a touch that began on the UI does not repeat")
  Pellor.Device.Send("tap 20 450")
  frames(4)
  expect(#take("E_RAYCAST_HIT"), 1, "beside the button")
  button:SetActive(false)
  rm.IsActive = false
  Pellor.Device.Send("tap 225 450")
  frames(4)
  expect(#take("E_RAYCAST_HIT"), 0, "silent while not active")
end)

case("a held touch casts again every press interval of logic time", function()
  part("ground")
  rm.IsActive = true
  take()
  hit_frames = {}
  Pellor.Device.Send("touch 0 began 225 450")
  frames(30)
  expect(#hit_frames, 2)
  expect(hit_frames[2] - hit_frames[1], 22, "22 logic steps of 0.016 reach 0.35")
  take()
  Pellor.Device.Send("touch 0 moved 230 450")
  frames(30)
  Pellor.Device.Send("touch 0 ended 230 450")
  frames(3)
  expect(#take("E_RAYCAST_HIT"), 1)
  frames(30)
  expect(#take("E_RAYCAST_HIT"), 0, "lifted: no more")
  rm.IsActive = false
end)

-- ---- triggers -----------------------------------------------------------------------------------

local function zone_at(position)
  local zone = entities:Create("trig_zone")
  zone.position = position
  return zone
end

case("a trigger volume reports a player once per entry, with its parameters", function()
  local hero, monster = part("hero"), part("monster")
  local zone = zone_at(Vector3(50, 0, 0))
  expect(zone.sceneObject.layer, 2, "out of the touch rays' way")
  take()
  hero.position = Vector3(50, 0, 0)
  frames(3)
  local got = take("E_ZONE")
  expect(#got, 1)
  expect({ got[1][2].name, got[1][3].name, got[1][4], got[1][5] }, { "trig_zone", "hero", "a", "b" })
  frames(5)
  expect(#take("E_ZONE"), 0, "staying inside reports nothing")
  hero.position = Vector3(-60, 0, -60)
  frames(3)
  expect(#take("E_ZONE"), 0, "leaving reports nothing")
  monster.position = Vector3(50, 0, 0)
  frames(3)
  expect(#take("E_ZONE"), 0, "not a player")
  zone.triggerMask = "Player;Monster"
  monster.position = Vector3(-80, 0, -60)
  frames(3)
  monster.position = Vector3(50, 0, 0)
  hero.position = Vector3(50, 0, 0)
  frames(3)
  expect(#take("E_ZONE"), 2, "both pass the wider mask")
  monster.position = Vector3(-80, 0, -60)
  hero.position = Vector3(-60, 0, -60)
  zone:Release()
  frames(3)
end)

case("a trigger that releases itself reports once; one that follows ignores its target", function()
  local hero, hero2 = part("hero"), part("hero2")
  local zone = zone_at(Vector3(0, 0, -50))
  zone.autoRelese = true
  take()
  hero.position = Vector3(0, 0, -50)
  hero2.position = Vector3(0.2, 0, -50)
  frames(3)
  expect(#take("E_ZONE"), 1, "the second entry of the same step finds it released")
  hero.position = Vector3(-60, 0, -60)
  hero2.position = Vector3(-70, 0, -60)
  frames(3)
  local follower = zone_at(Vector3(30, 0, -30))
  follower:SetAttachTarget(hero.sceneObject)
  frames(3)
  expect(follower.position, hero.position, "it follows its target each step")
  expect(#take("E_ZONE"), 0, "its own target does not report")
  follower:Release()
  frames(2)
end)

case("trigger parameters grow as asked and refuse what they cannot hold", function()
  local zone = zone_at(Vector3(-30, 0, 30))
  zone:SetEParam(3, "d")
  expect(zone.eParams, { "a", "b", "", "d" })
  expect({ zone:GetParam(99), zone:GetParam(-1), zone:GetParam(1) }, { "d", "a", "b" })
  zone:SetEParam("z")
  expect(zone:GetParam(0), "z")
  zone:SetEParam(-1, "x")
  zone:SetEParam(2 ^ 31, "x")
  expect(#zone.eParams, 4)
  zone.eParams = {}
  expect(zone:GetParam(0), "")
  zone:SetEParam(2, "c")
  expect(zone.eParams, { "c", "", "c" })
  zone:Release()
end)
