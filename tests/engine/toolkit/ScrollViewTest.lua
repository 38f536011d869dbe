-- The toolkit's scroll view under injected touches: a drag moves the content by the finger's
-- way, a fling keeps going and slows to a stop, a pull past the end gives way less than the
-- finger and springs back, a clamped view stops at its end, a tap on a row still clicks, and
-- the mask cuts hits as well as drawing. The view is 400 x 600 canvas units (225 x 337.5
-- pixels) in the middle of a 450 x 900 screen, over 30 rows of 100 units.

local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_scroll")
go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
local scroll = go.transform:Find("scroll").sceneObject:GetComponent("ScrollView")
local content = scroll.content
local unit = 450 / 800  -- pixels per canvas unit

local function y() return content.anchoredPosition.y end

-- A drag from (225, y0) to (225, y1) in `steps` frames; `hold` frames still before release.
local function drag(y0, y1, steps, hold)
  Pellor.Device.Send(string.format("touch 0 began 225 %d", y0))
  frames(1)
  for i = 1, steps do
    Pellor.Device.Send(string.format("touch 0 moved 225 %d", math.floor(y0 + (y1 - y0) * i / steps + 0.5)))
    frames(1)
  end
  for _ = 1, hold or 0 do frames(1) end
  Pellor.Device.Send(string.format("touch 0 ended 225 %d", y1))
  frames(1)
end

local function reset()
  scroll.movementType = 1
  scroll:StopMovement()
  content.anchoredPosition = Vector2(0, 0)
  frames(2)
end

local clicks = 0
on_event = function(name)
  if name == "row_click" then clicks = clicks + 1 end
end

case("a slow drag moves the content by the finger's way and it stays", function()
  reset()
  drag(400, 500, 10, 40)
  -- The first 10 pixels are the drag threshold; the content follows from there.
  expect_near(y(), (100 - 10) / unit, 2)
  local at = y()
  frames(30)
  expect_near(y(), at, 2, "hardly any speed is left after holding still")
  expect(scroll.dragging, false)
end)

case("a fling keeps going after release and slows to a stop", function()
  reset()
  drag(330, 560, 4)
  local released = y()
  frames(1)
  local v1 = scroll.velocity.y
  expect_true(v1 > 500, "the content keeps the finger's speed: " .. v1)
  frames(20)
  expect_true(y() > released + 50, "it went on moving")
  expect_true(scroll.velocity.y < v1, "and slowed")
  wait_for(function() return scroll.velocity.y == 0 end, 600, "the fling to stop")
  local stop = y()
  frames(10)
  expect(y(), stop)
end)

case("a pull past the top gives way less than the finger and springs back", function()
  reset()
  drag(450, 350, 10, 2)
  local pulled = y()
  expect_true(pulled < 0, "pulled below the top: " .. pulled)
  expect_true(-pulled < (100 - 10) / unit * 0.9, "less than the finger's way: " .. pulled)
  wait_for(function() return math.abs(y()) < 0.01 end, 120, "the spring back")
  expect(scroll.velocity.y, 0)
end)

case("a clamped view stops at its end", function()
  reset()
  scroll.movementType = 2
  drag(450, 350, 10, 2)
  expect_near(y(), 0, 1e-3)
  -- The bottom end: content 3000 tall in a 600 view.
  content.anchoredPosition = Vector2(0, 2300)
  frames(1)
  drag(350, 500, 10, 2)
  expect_near(y(), 2400, 1e-3)
  expect_near(scroll.verticalNormalizedPosition, 0, 1e-4, "at the bottom")
  scroll.verticalNormalizedPosition = 1
  expect_near(y(), 0, 1e-3, "back to the top")
end)

case("a tap on a row clicks it, and the mask stops taps outside the view", function()
  reset()
  clicks = 0
  -- Row 1 spans 100..196 units below the view's top (619 px); its middle is 148 units down.
  local row_y = math.floor(619 - 148 * unit + 0.5)
  Pellor.Device.Send(string.format("tap 225 %d", row_y))
  frames(3)
  expect(clicks, 1, "the row's button")
  -- Move the row above the view: drawn nowhere and hit nowhere.
  content.anchoredPosition = Vector2(0, 700)
  frames(2)
  local outside = math.floor(619 - (148 - 700) * unit + 0.5)
  expect_true(outside > 619, "the row now lies above the view")
  Pellor.Device.Send(string.format("tap 225 %d", outside))
  frames(3)
  expect(clicks, 1, "no click through the mask")
  -- A drag that starts on the button scrolls instead of clicking.
  content.anchoredPosition = Vector2(0, 0)
  frames(2)
  drag(row_y, row_y + 80, 8, 2)
  expect(clicks, 1, "a drag is not a click")
  expect_true(y() > 100, "the drag moved the content")
end)
