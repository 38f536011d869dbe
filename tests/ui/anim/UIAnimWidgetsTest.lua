-- The sprite animation and the typewriter as a game meets them: an animation steps through the
-- numbered frames of its atlas once, back and forth, after a transparent delay; the typewriter
-- types a text one whole character at a time and calls back at the end. Each frame is 1/60 s.

local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_anim")
go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
local anim = go.transform:Find("anim").sceneObject:GetComponent("UISpriteAnimation")
local typer = go.transform:Find("typer").sceneObject:GetComponent("UITypewriter")
local label = go.transform:Find("typer").sceneObject:GetComponent("UILabel")
anim:SetSprite("anim@run1")
local shots = Varnix.GlobalPath.PersistentPath

local function frame() return anim.sprite and anim.sprite.name end

-- The frame names seen once per frame over `n` frames, with runs collapsed to "name*count".
local function watch(n)
  local seen, last, count = {}, nil, 0
  for _ = 1, n do
    frames(1)
    local f = frame()
    if f == last then
      count = count + 1
    else
      if last then seen[#seen + 1] = last .. "*" .. count end
      last, count = f, 1
    end
  end
  seen[#seen + 1] = last .. "*" .. count
  return seen
end

case("a one-shot run shows frame 1 for two intervals, then each frame once, and stops on the last", function()
  expect(#anim.spriteSet, 4, "run1 to run4, found by the prefix run")
  anim:Play()
  -- 0.25 s is 15 frames; the first step re-shows frame 1.
  expect(watch(90), { "anim@run1*29", "anim@run2*15", "anim@run3*15", "anim@run4*31" })
  expect(anim.active, false, "inactive after the last frame's interval")
  expect(anim.enabled, false, "and switched off without isPlayOnActive")
  expect(frame(), "anim@run4")
end)

case("ping-pong doubles each end frame; a screenshot shows a frame of the atlas", function()
  anim.animatedModeType = 2
  anim.interval = 0
  anim:Play()
  local seen = {}
  for i = 1, 10 do
    frames(1)
    seen[i] = frame():sub(-1)
  end
  -- Play showed 1 and switched the component back on, which steps from the next frame on,
  -- one step a frame: 1, then 1 2 3 4 4 3 2 1 1.
  expect(table.concat(seen), "1123443211", "the steps after the first play")
  anim.interval = 0.25
  anim:Stop()
  anim:SetSprite("anim@run3")
  frames(1)
  Pellor.Device.Send("screenshot " .. shots .. "/anim_frame.png")
  frames(2)
end)

case("switching to another prefix takes that prefix's frames; a missing list leaves it idle", function()
  anim:SetSprite("anim@run2")
  expect(#anim.spriteSet, 4, "the same prefix keeps its frames")
  anim:SetSprite("anim@jump1")
  expect(#anim.spriteSet, 2, "jump1 and jump2")
  anim:SetSprite("anim@none1")
  expect(#anim.spriteSet, 0, "no such frames")
  anim.animatedModeType = 1
  anim:Play()
  frames(40)
  expect(anim.active, true, "idle, not ended")
  anim:SetSprite("anim@run4")
  expect(#anim.spriteSet, 4, "set up again from a new prefix")
  anim:SetSprite("")
  expect(frame(), "anim@run4", "an empty name changes nothing")
end)

case("a delay hides the image, and a second play during it keeps the colour", function()
  anim.animatedModeType = 0
  anim.delay = 1
  anim.color = Color(1, 1, 1, 0.8)
  anim:Play()
  expect_near(anim.color.a, 0, 1e-6, "transparent during the delay")
  frames(30)
  anim:Play()
  frames(59)
  expect_near(anim.color.a, 0, 1e-6, "the delay starts again")
  frames(2)
  expect_near(anim.color.a, 0.8, 1e-6, "the colour from before the first play comes back")
  anim.delay = 0
  anim.color = Color(1, 1, 1, 1)
end)

case("the typewriter types whole characters and calls back after the last step", function()
  label.text = "Héllo"
  local called = 0
  local handle = typer:PlayWithCallback(0.1, function(arg) called = called + 1 end)
  expect_true(handle ~= 0, "a handle")
  expect(label.text, "H", "the first character inside the call")
  expect(typer.isPlaying, true)
  local steps = { "H" }
  local start = Varnix.GTime.Time
  while called == 0 and #steps < 100 do
    frames(1)
    if label.text ~= steps[#steps] then steps[#steps + 1] = label.text end
  end
  expect(steps, { "H", "Hé", "Hél", "Héll", "Héllo" }, "é is two bytes, never shown as one")
  expect_near(Varnix.GTime.Time - start, 0.5, 0.03, "the callback one step after the whole text")
  expect(typer.isPlaying, false)
end)

case("stop shows the whole text; play restarts; an empty text ends at once", function()
  label.text = "Typewriter"
  typer:Play(0.2)
  frames(30)
  local typed = label.text
  Pellor.Device.Send("screenshot " .. shots .. "/typing.png")
  frames(2)
  expect_true(#typed < 10 and #typed > 2, "part of the text: " .. typed)
  typer:Play()
  expect(label.text, "T", "a second play starts from the first character")
  typer:Stop()
  expect({ label.text, typer.isPlaying }, { "Typewriter", false })
  label.text = ""
  local called = false
  local handle = typer:PlayWithCallback(0.1, function() called = true end)
  expect({ handle ~= 0, called, typer.isPlaying }, { true, true, false })
  go.transform:Find("typer").sceneObject:SetActive(false)
  expect(typer:Play(), 0, "an inactive label is not typed")
  go.transform:Find("typer").sceneObject:SetActive(true)
end)
