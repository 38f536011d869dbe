-- Visual effects as a game plays them: an authored effect (particles, a looping and a
-- ping-pong tween, a chain line, a sound) from the pool, paused and resumed, released at
-- the end of its life and back again running; sizes; chains; the manager's pause; and
-- self-driven tweens moving, turning and scaling along their curves and paths.

local fxm = Varnix.FXManager.GetInstance()

local function near(a, b, tol) return math.abs(a - b) <= (tol or 1e-3) end

-- The effects under the root that are out of the pool.
local function live()
  local out, root = {}, Pellor.SceneObject.Find("FX_Root").transform
  for i = 0, root.childCount - 1 do
    local c = root:GetChild(i).sceneObject
    if c.activeSelf then out[#out + 1] = c:GetComponent("FXController") end
  end
  return out
end

local function root_of(fx) return fx.transform.parent and fx.transform.parent.sceneObject.name end

case("an authored effect plays from the pool with its elements", function()
  fxm:PreCreate("efx_test")
  frames(2)
  local fx = fxm:Create("efx_test")
  expect_true(fx, "made")
  expect(fx.sceneObject.activeSelf, true)
  expect(root_of(fx), "FX_Root")
  expect({ fx.isPlaying, fx.isPause, fx.life }, { true, false, 1 })
  local burst = fx.transform:Find("burst").sceneObject:GetComponent("ParticleSystem")
  local sparks = fx.transform:Find("burst/sparks").sceneObject:GetComponent("ParticleSystem")
  expect(burst.isPlaying, false, "the particle element waits for its delay")
  frames(12)
  expect(burst.isPlaying, true, "played once the delay has passed")
  expect(sparks.isPlaying, true, "with its child system")
  expect_true(burst.particleCount > 0, "emitting")
  fx:Release()
  frames(2)
  expect(fx.sceneObject.activeSelf, false, "pooled")
end)

case("a looping and a ping-pong element go round with the right progress", function()
  local fx = fxm:Create("efx_test")
  local mover, swing = fx:FindEffect("mover"), fx:FindEffect("swing")
  expect_true(mover and swing, "found by name")
  local mt = fx.transform:Find("mover")
  local st = fx.transform:Find("swing")
  local rose, looped, turned, last = false, false, false, 0
  for _ = 1, 50 do
    frames(1)
    local p = mover.porgress
    -- At the end of a pass the loop restarts at its source; the stored progress stays 1.
    local x = p == 1 and mt.localPosition.x == 0 and 2 or mt.localPosition.x
    expect_near(x, 2 * p, 1e-4, "the position follows the loop's progress")
    expect_near(st.localScale.x, 1 + swing.porgress, 1e-4, "the scale follows the ping-pong's progress")
    if p > last then rose = true elseif p < last then looped = true end
    if swing.isReverse then turned = true end
    last = p
  end
  expect({ rose, looped, turned }, { true, true, true })
  expect({ mover.isOver, swing.isOver }, { false, false }, "neither ends by itself")
  fx:Release()
  frames(2)
end)

case("pause freezes the effect and its life, continue resumes both", function()
  local fx = fxm:Create("efx_test")
  frames(10)
  local burst = fx.transform:Find("burst").sceneObject:GetComponent("ParticleSystem")
  local mover = fx:FindEffect("mover")
  fx:Pause()
  local left, p = fx.leftLife, mover.porgress
  frames(20)
  expect({ fx.isPause, fx.isPlaying, mover.isPause, burst.isPaused }, { true, true, true, true })
  expect({ fx.leftLife, mover.porgress }, { left, p }, "nothing counts while paused")
  fx:Continue()
  frames(5)
  expect({ fx.isPause, mover.isPause, burst.isPlaying }, { false, false, true })
  expect_true(fx.leftLife < left, "the life counts again")
  fx:Release()
  frames(2)
end)

case("the end of life releases the effect; one pooled while paused comes back running", function()
  local fx = fxm:Create("efx_test")
  wait_for(function() return fx.isReleased end, 90, "the release at the end of life")
  expect(fx.isPlaying, false)
  expect_near(fx.leftLife, 0, 1e-6)
  frames(2)
  expect(fx.sceneObject.activeSelf, false, "back in the pool")

  local again = fxm:Create("efx_test")
  expect(again == fx, true, "the pooled instance is handed out again")
  expect({ again.isPlaying, again.leftLife }, { true, 1 })
  again:Pause()
  again:Release()
  frames(2)
  local third = fxm:Create("efx_test")
  expect(third == fx, true)
  frames(12)
  local burst = third.transform:Find("burst").sceneObject:GetComponent("ParticleSystem")
  expect({ third.isPause, third:FindEffect("mover").isPause, burst.isPlaying }, { false, false, true })
  expect_true(third:FindEffect("mover").porgress > 0, "its elements run")
  third:Release()
  frames(2)
end)

case("sizes scale the authored scale, zero included, and the pool restores it", function()
  local fx = fxm:Create("efx_test")
  fx:Play(Vector3(1, 2, 3), Vector3(0, 0, 0), 2)
  expect({ fx.size, fx.localScale, fx.position }, { 2, Vector3(2, 2, 2), Vector3(1, 2, 3) })
  fx.size = -1
  expect(fx.size, 2, "a negative size is ignored")
  fx.size = 0
  expect(fx.localScale, Vector3(0, 0, 0))
  fx.size = 1.5
  expect(fx.localScale, Vector3(1.5, 1.5, 1.5), "size 0 keeps the authored scale")
  fx.size = 0
  fx:Release()
  frames(2)
  expect(fx.localScale, Vector3(1, 1, 1), "the pool restores the authored scale")
  local half = fxm:Create("efx_test", 0.5)
  expect(half == fx, true)
  expect(half.localScale, Vector3(0.5, 0.5, 0.5))
  half:Release()
  frames(2)
end)

case("a chain effect stretches its line between two points", function()
  fxm:PlayChain("efx_test", "chain", Vector3(-1, 0, 0), Vector3(3, 1, 0), 1)
  local fx = live()[1]
  expect_true(fx, "played")
  expect(fx.position, Vector3(-1, 0, 0), "at the chain's start")
  local line = fx.transform:Find("chain").sceneObject:GetComponent("LineRenderer")
  expect({ line.positionCount, line:GetPosition(0), line:GetPosition(1) }, { 2, Vector3(-1, 0, 0), Vector3(3, 1, 0) })
  expect(fx.transform:Find("chain/head").position, Vector3(-1, 0, 0), "the head marker at the start")
  fxm:PlayChain("efx_test", "mover", Vector3(5, 0, 0), Vector3(6, 0, 0), 1)
  local both = live()
  expect(#both, 2, "a chain name that is no chain line still plays")
  fxm:AllStop()
  expect({ both[1].isPlaying, both[2].isPlaying }, { false, false })
  for _, f in ipairs(both) do f:Release() end
  frames(2)
end)

case("the manager's pause holds live and new effects until it is cleared", function()
  local a = fxm:Create("efx_test")
  fxm.IsPause = true
  expect(a.isPause, true, "a live effect pauses")
  fxm:Play("efx_test", Vector3(0, 0, 0))
  local b = nil
  for _, f in ipairs(live()) do if f ~= a then b = f end end
  expect_true(b, "played")
  expect(b.isPause, true, "a new effect is played and paused at once")
  fxm.IsPause = true
  fxm.IsPause = false
  expect({ a.isPause, b.isPause }, { false, false })
  for _, name in ipairs({ "", "efx_null", "null", "0" }) do
    expect(fxm:Create(name), nil, "no effect for " .. name)
  end
  expect(fxm:Create("efx_missing"), nil)
  expect_true(string.find(fxm:ToString(), "FX  Count:2 \n\n", 1, true), "the report: " .. fxm:ToString())
  a:Release()
  b:Release()
  frames(2)
end)

case("a frame of an effect in mid-play", function()
  local fx = fxm:Create("efx_test", 1.5, Vector3(0, 0, 0), Vector3(0, 0, 0))
  fx.life = 0
  frames(30)
  Pellor.Device.Send("screenshot " .. Varnix.GlobalPath.PersistentPath .. "/fx_mid.png")
  frames(2)
  fx.life = 1
  fx:Release()
  frames(2)
end)

case("self-driven tweens move, turn and scale along their curves and paths", function()
  local go = Varnix.AssetSystem.GetInstance():LoadObject("obj_tweens")
  local function part(name) return go.transform:Find(name) end
  local eased = part("eased").sceneObject:GetComponent("ETweenPosition")
  local turn = part("turn").sceneObject:GetComponent("ETweenEuler")
  local grow = part("grow").sceneObject:GetComponent("ETweenScale")
  local path = part("path").sceneObject:GetComponent("ETweenPathPoint")
  local arc = part("arc").sceneObject:GetComponent("ETweenBezierPoint")
  expect(grow.isPlaying, true, "played on activation")
  for _, t in ipairs({ eased, turn, path, arc }) do t:Play() end
  path:AddPoint(2, 0, 0)
  expect(#path.pathPoints, 4)
  wait_for(function() return eased.porgress >= 0.25 end, 60)
  local p = eased.porgress
  local a = 3 * p * p - 2 * p * p * p  -- the flat-ended curve
  expect_near(part("eased").localPosition.x, 4 * a, 1e-3, "the eased curve, not the straight line")
  expect_true(part("eased").localPosition.x < 4 * p, "slow at the start")
  expect_near(part("turn").localEulerAngles.y, 90 * turn.porgress, 1e-2)
  expect_near(part("grow").localScale.x, 1 + 2 * grow.porgress, 1e-4)
  wait_for(function() return eased.isOver and turn.isOver and grow.isOver and arc.isOver end, 120)
  expect(part("eased").localPosition, Vector3(4, 0, 0))
  expect_near(part("turn").localEulerAngles.y, 90, 1e-3)
  expect(part("grow").localScale, Vector3(3, 1, 1))
  expect(part("arc").localPosition, Vector3(2, 0, 0))
  local at = part("path").localPosition
  expect_true(near(at.y, 2) and at.x > 0.5 and at.x < 2, "past the first corner, at constant speed")
  wait_for(function() return path.isOver end, 120)
  expect(part("path").localPosition, Vector3(2, 0, 0), "the point added by the script is the end")
  go:SetActive(false)
end)
