-- Characters as a game drives them: authored heroes with a model, a weapon on a mark point,
-- walking a path into a blocking crate, a pet that follows, clips with events, render
-- effects and the pool. Scripts handle the events in the middle of moves and clip scans.

local ents = Varnix.CEntitySystem.GetInstance()
local events = {}
function on_event(name, ...)
  events[#events + 1] = { name = name, args = { ... } }
end
local function take(name)
  local out = {}
  for _, e in ipairs(events) do if e.name == name then out[#out + 1] = e.args end end
  return out
end

local function hero(at)
  local h = ents:Create("hero")
  h.motion:SetPosition(at or Vector3(0, 0, 0))
  return h
end

case("an authored hero has its parts, its model and a weapon on its hand", function()
  local h = hero(Vector3(0, 0, 0))
  expect_true(h.capsule and h.motion and h.animator and h.render and h.markPoint, "parts")
  expect(h.transModel.sceneObject.name, "model")
  expect_near(h.capsule.radius, 0.3, 1e-6)
  expect({ h.capsule.topHeight, h.height }, { 2, 2 })
  expect(h.markPoint:Exist("hand"), true)
  expect(h.markPoint:Find("ROOT").name, "hero")
  local blade = ents:Create("wpn_blade")
  h.markPoint:AddWidget(blade, "hand", "blade")
  expect(h.markPoint:GetWidgetObject("hand", "blade"), blade)
  local p = h.markPoint:GetPosition("hand")
  expect_near(blade.position.x, p.x, 1e-4)
  expect_near(blade.position.y, p.y, 1e-4)
  expect(blade.transform.parent.sceneObject.name, "hand")
  h:Release()
  frames(2)
  expect(blade.isReleased, true, "the weapon went back with the hero")
end)

case("a hero walks a path; the callbacks come in order and the walk ends on the last point", function()
  local h = hero(Vector3(0, 0, 0))
  local seen, finished, states = {}, 0, {}
  h.motion.eventMoveChange = function(p) seen[#seen + 1] = p end
  h.motion.eventStateChange = function(s) states[#states + 1] = s end
  h.motion:MoveTo(Vector3(1, 0, 0), nil)
  h.motion:AddPathPoint(Vector3(1, 0, 1), nil)
  h.motion:AddPathPoint(Vector3(0, 0, 1), function() finished = finished + 1 end)
  expect_near(h.motion.totalDistance, 3, 1e-4)
  wait_for(function() return finished > 0 end, 300, "the end of the path")
  expect(#seen, 4, "three points and the end")
  expect_near(seen[2].z, 1, 1e-4)
  expect_true(h.motion.isMoving == false and states[#states] == false, "stopped, and told")
  expect_true(Vector3.Distance(h.position, Vector3(0, 0, 1)) <= 0.1, "within the tolerance of the last point")
  expect_near(h.position.y, 0, 1e-6, "on the ground")
  h:Release()
  frames(2)
end)

case("a crate tagged Block stops the hero and reports E_AVATAR_BLOCK at the collision rate", function()
  events = {}
  local crate = Varnix.AssetSystem.GetInstance():LoadObject("obj_crate")
  crate.transform.position = Vector3(0, 0, 2)
  local h = hero(Vector3(0, 0, 0))
  h.motion:MoveTo(Vector3(0, 0, 4), nil)
  frames(90)
  local blocks = take("E_AVATAR_BLOCK")
  expect_true(h.position.z < 1.5, "held before the crate, at " .. h.position.z)
  expect_true(h.motion.isMoving, "still walking into it")
  expect_true(#blocks >= 3 and #blocks <= 7, "about four a second, got " .. #blocks)
  expect(blocks[1][1], h)
  expect(blocks[1][2].name, "obj_crate")
  h:Release()
  crate:SetActive(false)
  frames(2)
end)

case("a pet follows its hero and stops near it", function()
  local h = hero(Vector3(0, 0, 0))
  local pet = ents:Create("monster")
  pet:SetTag("Player")
  pet.motion:SetPosition(Vector3(-2, 0, 0))
  pet.motion:FollowTo(h.sceneObject, false)
  pet.motion.followBounds = 0.5
  h.motion:MoveTo(Vector3(2, 0, 0), nil)
  frames(300)
  local d = Vector3.Distance(pet.position, h.position)
  expect_true(d < 1.1, "kept close, at " .. d)
  expect(pet.motion.isMoving, false)
  h:Release()
  frames(2)
  expect(pet.motion.isMoving, false, "a pooled target ends the following")
  pet:Release()
  frames(2)
end)

case("attack;idle changes the pose and sends the hit event in trigger order", function()
  events = {}
  local h = hero(Vector3(0, 0, 0))
  local upper = h.transModel:Find("Base/Upper")
  local before = upper.rotation
  local done = 0
  h.animator:Play("attack;idle", true, 1, "combo", function() done = done + 1 end)
  expect(h.animator.currentClipName, "attack")
  frames(40)
  expect(#take("E_ANIMATION_CLIP"), 1, "the hit, half way through the clip's second")
  frames(30)
  local clips = take("E_ANIMATION_CLIP")
  expect(#clips, 2)
  expect({ clips[1][2], clips[1][4], clips[1][5] }, { "attack", "hit", "10" })
  expect(clips[2][4], "end", "the events were sorted on load")
  expect(clips[1][1], h)
  expect_true(math.abs(upper.rotation.z - before.z) > 0.05, "the upper bone bent")
  wait_for(function() return h.animator.currentClipName == "idle" end, 60, "idle")
  expect(done, 1, "the attack's end called back")
  h:Release()
  frames(2)
end)

case("a handler that stops the clip ends the scan; play, stop, play again plays", function()
  events = {}
  local h = hero(Vector3(0, 0, 0))
  local stopped = false
  on_event = function(name, a, clip, param, ev)
    events[#events + 1] = { name = name, args = { a, clip, param, ev } }
    if name == "E_ANIMATION_CLIP" and ev == "hit" then a.animator:Stop() stopped = true end
  end
  h.animator:Play("attack", true)
  frames(40)
  expect(stopped, true)
  expect(#take("E_ANIMATION_CLIP"), 1, "no event after the stop")
  h.animator:Play("attack")
  h.animator:Stop()
  h.animator:Play("attack")
  expect(h.animator.currentClipName, "attack")
  on_event = function(name, ...) events[#events + 1] = { name = name, args = { ... } } end
  h:Release()
  frames(2)
end)

case("render effects: a flash rises and returns; grey and back; a pooled monster comes back clean", function()
  local m = ents:Create("monster")
  m.motion:SetPosition(Vector3(1, 0, 0))
  local handle = m.render:BounceColor(Color(1, 0.2, 0.2, 1), Color(1, 1, 1, 1), 0.5, "_Color")
  expect_true(handle > 0, "started")
  frames(15)
  expect(m.render.isChanged, true)
  m.render:SetGrey(true)
  m.render:SetGrey(false)
  frames(30)
  m.render:SetColor("_Color", Color(1, 0, 0, 1))
  m.uptr = "tagged"
  m:Release()
  frames(2)
  local again = ents:Create("monster")
  expect(again, m, "the same one from the pool")
  expect({ again.uptr, again.render.isChanged, again.sceneObject.tag }, { "", false, "Untagged" })
  again:Release()
  frames(2)
end)

case("two characters walking into each other push without end of nesting", function()
  local a, b = hero(Vector3(0, 0, 0)), ents:Create("monster")
  b:SetTag("Player2")
  b.motion:SetPosition(Vector3(0.5, 0, 0))
  a.motion:MoveTo(Vector3(3, 0, 0), nil)
  b.motion:MoveTo(Vector3(-3, 0, 0), nil)
  frames(30)
  expect_true(a.position.x < 3 and b.position.x > -3, "they met")
  a:Release()
  b:Release()
  frames(2)
end)

case("a clip reaches scripts as an opaque value", function()
  local h = hero(Vector3(0, 0, 0))
  expect(type(h.animator:GetAnimatorClip("attack")), "userdata", "a clip reaches scripts as an opaque value")
  expect(h.animator:GetAnimatorClip("none"), nil)
  h:Release()
  frames(2)
end)

case("a hero with a blade walks round a row of crates through the exact turning cells", function()
  local map = ents:Create("map_walk")
  map:LoadSceneElementLayout("layout_walk")
  local nav = Varnix.NavigateManager.GetInstance()
  local h = hero(map:GetGridPosition(4, 1))
  h.markPoint:AddWidget(ents:Create("wpn_blade"), "hand", "blade")
  h.animator:Play("idle")
  local turns = {}
  nav:FindingPath(map, turns, 4, 1, 4, 8)
  expect_true(#turns > 2, "the row of crates is gone round: " .. #turns .. " points")
  local target = map:GetGridPosition(4, 8) + Vector3(0.2, 0, 0.1)
  local arrived = false
  -- With no arrival radius a point is reached only by standing on it.
  h.motion.distanceBounds = 0
  expect(nav:NavigateAvatarTo(h, map, target, 0.05, function() arrived = true end), true)
  -- Looking down at the board, for the screenshot.
  local cam = Pellor.SceneObject.Find("Scene Camera")
  cam.transform.position = Vector3(0, 13, -7)
  cam.transform.eulerAngles = Vector3(60, 0, 0)
  local nearest = {}
  for i = 1, #turns do nearest[i] = 1e9 end
  local walls = { ["2,4"] = 1, ["3,4"] = 1, ["4,4"] = 1, ["5,4"] = 1, ["6,4"] = 1, ["7,4"] = 1, ["5,6"] = 1, ["4,6"] = 1 }
  local shot, offCrates = false, true
  -- Looked at in every fixed step: a frame may hold two of the hero's steps, and a turning
  -- cell is stood on for one step only.
  local function look()
    local p = h.transform.position
    -- The middle turning cells are the grid's; the ends are the hero's own start and target.
    for i = 2, #turns - 1 do nearest[i] = math.min(nearest[i], (p - turns[i]).magnitude) end
    local c = map:GetGridPoint(p)
    offCrates = offCrates and not walls[math.floor(c.x + 0.5) .. "," .. math.floor(c.y + 0.5)]
  end
  MainFixedUpdate = look
  wait_for(function()
    look()
    if not shot and nearest[2] < 0.01 then
      shot = true
      Pellor.Device.Send("screenshot " .. Varnix.GlobalPath.PersistentPath .. "/walk.png")
    end
    return arrived
  end, 900, "the arrival")
  MainFixedUpdate = nil
  expect_true(offCrates, "never on a crate's cell")
  for i = 2, #turns - 1 do expect_true(nearest[i] < 1e-3, "turning cell " .. i .. " passed at " .. nearest[i]) end
  expect_near((h.transform.position - target).magnitude, 0, 1e-3, "exactly at the target")
  expect_true(h.markPoint:GetWidgetObject("hand", "blade") ~= nil, "the blade is still in hand")
  h:Release()
  map:Release()
  frames(2)
end)

case("a turn goes by an angle or toward a point, whichever the script passes", function()
  local h = hero(Vector3(0, 0, 0))
  h.motion:TurnTo(350)
  expect_near(h.motion.turnAngle, 350, 1e-4)
  h.motion:TurnTo(Vector3(0, 0, -5))
  expect_near(h.motion.turnAngle, 180, 1e-3)
  h.motion:TurnTo(Vector3(0, 0, 5))
  wait_for(function() return not h.motion.isTurning end, 120, "the end of the turn")
  expect_near(h.transModel.eulerAngles.y % 360, 0, 0.2)
  h:Release()
  frames(2)
end)

case("every member of the parts survives junk on a live character, inside and out of its steps", function()
  local h, other = hero(Vector3(0, 0, 0)), ents:Create("monster")
  local nan = 0 / 0
  local junk = { true, -1, 0, 2 ^ 31, 1e308, nan, -1 / 0, "", "x;y;;", {}, Vector3(nan, 1 / 0, 0),
                 Color(2, -1, nan, 1), other, function() error("callback") end }
  local parts = { AvatarCapsule = h.capsule, AvatarMarkPoint = h.markPoint, AvatarMotion = h.motion,
                  AvatarAnimator = h.animator, AvatarRender = h.render, AvatarController = h }
  local calls = 0
  for cls, target in pairs(parts) do
    for name, member in pairs(Varnix[cls]) do
      if type(member) == "function" and name ~= "Release" then
        for n = 0, 3 do
          for _, v in ipairs(junk) do
            local args = {}
            for i = 1, n do args[i] = v end
            pcall(member, target, unpack(args, 1, n))
            calls = calls + 1
          end
        end
      end
    end
    frames(1)
  end
  expect_true(calls > 500, "called " .. calls .. " times")
  frames(5)
  h:Release()
  other:Release()
  frames(2)
end)
