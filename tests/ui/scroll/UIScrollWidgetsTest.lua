-- The scroll widgets as a game meets them, under injected touches: a picker flung with a
-- finger slows, snaps to a line and reports it; it jumps to an entry on request; a reel rolls
-- whole loops and stops with its prize first, even when one step moves it several loops; a
-- float group pushes tips up and gives them back. The screen is 450 x 900 pixels over a UI
-- root of 800 x 1600 units; each frame is 1/60 s.

local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_scroll_widgets")
go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
local function part(path) return go.transform:Find(path).sceneObject end
local picker = part("picker"):GetComponent("UIScrollSelection")
local label = part("picker/label"):GetComponent("UILabel")
local reel = part("reelwin/reel"):GetComponent("UIRollGroup")
local floater = part("floater"):GetComponent("UIFloatGroup")
local ui = Varnix.UIManager.GetInstance()
local shots = Varnix.GlobalPath.PersistentPath
local unit = 450 / 800

local got = {}
on_event = function(name, ...)
  if name == "pick" then got[#got + 1] = { name, ... } end
end

local pitch, first
-- The content y at which entry i is selected: 0, one line's height, then a pitch more each.
local function pos(i)
  if i == 0 then return 0 end
  return first + (i - 1) * pitch
end
local function y() return picker.content.anchoredPosition.y end

local function drag(x, y0, y1, steps)
  Pellor.Device.Send(string.format("touch 0 began %d %d", x, y0))
  frames(1)
  for i = 1, steps do
    Pellor.Device.Send(string.format("touch 0 moved %d %d", x, math.floor(y0 + (y1 - y0) * i / steps + 0.5)))
    frames(1)
  end
  Pellor.Device.Send(string.format("touch 0 ended %d %d", x, y1))
  frames(1)
end

case("the picker's entries are the label's lines, padded by empty lines", function()
  frames(1)
  pitch, first = label:GetPreferredLineHeight(), label:GetPreferredLineHeight(1)
  expect_true(pitch > 0 and first >= pitch, "line sizes " .. pitch .. ", " .. first)
  -- Five lines in view, the middle one behind the bar.
  picker.rectTransform.sizeDelta = Vector2(400, 5 * pitch)
  part("picker/bar").transform.sizeDelta = Vector2(0, pitch)
  expect({ picker.SelectionCount, picker.SelectedIndex, y() }, { 8, 0, 0 })
  expect(label.text, "\n\nAsh\nBirch\nCedar\nElm\nFir\nOak\nPine\nYew\n\n")
  expect_true(math.abs(label.rectTransform.sizeDelta.y - label.preferredHeight) < 0.01, "sized to its text")
end)

case("a fling slows down, snaps to a line and reports it once", function()
  got = {}
  local cx, cy = 225, math.floor(450 + 450 * unit + 0.5)
  drag(cx, cy - 60, cy + 30, 3)
  expect_true(math.abs(picker.velocity.y) > 150, "flung: " .. picker.velocity.y)
  wait_for(function() return #got > 0 end, 300, "the selection message")
  local index = picker.SelectedIndex
  expect_true(index > 0, "moved down the list")
  expect(got[1], { "pick", index, "tree", picker })
  wait_for(function() return math.abs(y() - pos(index)) < 0.05 and picker.velocity.y == 0 end, 120, "the snap")
  frames(10)
  expect_near(y(), pos(index), 0.05, "it rests on the line")
  expect(#got, 1, "reported once")
  Pellor.Device.Send("screenshot " .. shots .. "/picker.png")
  frames(2)
end)

case("a slow drag between two lines eases to the nearer one", function()
  picker:SetToIndex(2)
  got = {}
  local cx, cy = 225, math.floor(450 + 450 * unit + 0.5)
  -- 0.3 of a line down the list, held still before release so no speed is left.
  Pellor.Device.Send(string.format("touch 0 began %d %d", cx, cy))
  frames(1)
  local moved = math.floor(10 + 0.3 * pitch * unit + 0.5)
  for i = 1, 10 do
    Pellor.Device.Send(string.format("touch 0 moved %d %d", cx, cy + math.floor(moved * i / 10 + 0.5)))
    frames(1)
  end
  frames(20)
  Pellor.Device.Send(string.format("touch 0 moved %d %d", cx, cy + moved))
  frames(1)
  expect_true(y() > pos(2) + 0.1 * pitch, "pulled off the line: " .. y())
  Pellor.Device.Send(string.format("touch 0 ended %d %d", cx, cy + moved))
  wait_for(function() return math.abs(y() - pos(2)) < 0.05 end, 120, "back onto line 2")
  expect({ picker.SelectedIndex, #got }, { 2, 0 }, "the same entry: no message")
end)

case("jumps: to the same entry nothing, to another a message; out-of-range indices are limited", function()
  picker:SetToIndex(1)
  got = {}
  picker:SetToIndex(1)
  expect(#got, 0)
  for _, c in ipairs({ { 4, 4 }, { 99, 7 }, { -5, 0 } }) do
    picker:SetToIndex(c[1])
    expect({ picker.SelectedIndex, y() }, { c[2], pos(c[2]) }, "index " .. c[1])
  end
  expect(#got, 3)
  picker:SetToBottom()
  expect(got[4], { "pick", 7, "tree", picker })
  picker:SetToTop()
  expect(picker.SelectedIndex, 0)
end)

case("fewer entries after a new text keep the selection inside them; a reset empties the picker", function()
  picker:SetToIndex(6)
  label.text = "One\nTwo\nThree"
  picker:Init()
  expect({ picker.SelectionCount, picker.SelectedIndex, y() }, { 3, 2, pos(2) })
  picker:AddContent("Four", true)
  expect(picker.SelectionCount, 4)
  expect(label.text, "\n\nOne\nTwo\nThree\nFour\n\n")
  picker:OnReset()
  expect({ picker.SelectionCount, picker.SelectedIndex, label.text }, { 0, 0, "" })
  got = {}
  picker:SetToIndex(1)
  picker:SetToBottom()
  frames(5)
  expect(#got, 0, "no entries: no jumps, no snapping")
  label.text = "Ash\nBirch\nCedar\nElm\nFir\nOak\nPine\nYew"
  picker:Init()
end)

-- The reel's children as name and y, and the one in the first place (y 0).
local function cells(axis)
  local out = {}
  for i = 0, 4 do
    local c = reel.transform:GetChild(i)
    local p = c.anchoredPosition
    out[#out + 1] = { name = c.sceneObject.name, at = axis == 0 and p.x or p.y }
  end
  return out
end
local function prize(axis)
  for _, c in ipairs(cells(axis)) do
    if math.abs(c.at) < 0.05 then return c.name end
  end
end
-- Every child on a slot of its own: whole steps apart, inside one loop.
local function expect_loop(axis, lo, hi)
  local slots = {}
  for _, c in ipairs(cells(axis)) do
    local slot = math.floor(c.at / 120 + 0.5)
    expect_near(c.at, slot * 120, 0.05, c.name .. " on a slot")
    expect_true(c.at > lo - 0.05 and c.at < hi + 0.05, c.name .. " inside the loop: " .. c.at)
    expect(slots[slot % 5], nil, "one child per slot")
    slots[slot % 5] = c.name
  end
end

case("a reel rolls whole loops along its curve and stops with its prize first", function()
  reel:SetToIndex(0)
  expect(prize(), "c0")
  expect(reel:RoolTo(3, 0, 2, 1), 0)
  frames(20)
  expect_true(cells()[1].at % 120 > 1, "between cells while rolling")
  Pellor.Device.Send("screenshot " .. shots .. "/reel_rolling.png")
  local last
  wait_for(function()
    local now = cells()[1].at
    local still = now == last
    last = now
    return still
  end, 400, "the reel to stop")
  expect(prize(), "c3", "the prize in the first place")
  -- Forward rolling brings later children up: c4 follows right below.
  expect_near(reel.transform:GetChild(4).anchoredPosition.y, -120, 0.05)
  expect_loop(1, -480, 120)
  Pellor.Device.Send("screenshot " .. shots .. "/reel_prize.png")
  frames(2)
end)

case("a roll to its own start does nothing; a roll with no time or one huge step still lands", function()
  reel:SetToIndex(3)
  reel:RoolTo(3, 3, 2, 1)
  frames(5)
  expect(prize(), "c3")
  -- No time to roll in, or steps of a thousandth of a second that move several loops at once.
  for _, c in ipairs({ { 2, 0, 3, 0 }, { 4, 1, 7, 0.001 }, { 1, 3, 2, -1 } }) do
    reel:RoolTo(c[1], c[2], c[3], c[4])
    frames(1)
    expect(prize(), "c" .. c[1], "prize first after a roll of " .. table.concat(c, ", "))
    expect_loop(1, -480, 120)
  end
  -- Any axis but 1 is across, for the step as for the placement.
  reel.layoutAxis = 5
  reel.cellSize = Vector2(120, 40)
  reel:SetToIndex(1)
  reel:RoolTo(4, 1, 20, 0.001)
  frames(1)
  expect(prize(0), "c4", "across too")
  expect_loop(0, -120, 480)
  reel.layoutAxis = 1
  reel.cellSize = Vector2(120, 120)
  reel.layoutAxis = 1
  reel:SetToIndex(0)
end)

case("a float group pushes tips up and gives each back after its lifetime", function()
  local tips = {}
  for i = 1, 3 do
    tips[i] = ui:CreateItem("ui_test_float_tip")
    tips[i].lb_num = tostring(-10 * i)
    floater:AddFloat(tips[i])
    frames(6)
  end
  frames(20)
  local ys = {}
  for i = 1, 3 do ys[i] = tips[i].rectTransform.localPosition.y end
  expect_near(ys[3], 0, 1e-3, "the newest at the origin")
  expect_near(ys[2], 60, 1e-3, "pushed up once")
  expect_near(ys[1], 120, 1e-3, "pushed up twice")
  Pellor.Device.Send("screenshot " .. shots .. "/floats.png")
  frames(2)
  expect(tips[1].isReleased, false)
  -- The first was added 0.1 s before the second: 3 s after it, only it is given back.
  wait_for(function() return tips[1].isReleased end, 180, "the first tip's release")
  expect({ tips[2].isReleased, tips[3].isReleased }, { false, false })
  wait_for(function() return tips[3].isReleased end, 20, "the others follow")
  expect(tips[2].isReleased, true)
  local more = ui:CreateItem("ui_test_float_tip")
  floater:SetValue(more)
  floater:SetValue(42)
  floater:OnReset()
  expect(more.isReleased, true, "a reset gives everything back")
end)

case("a scroll view jumps and glides to positions kept inside its content", function()
  local list = part("list"):GetComponent("UIScrollView")
  local content = list.content
  expect(list.updateKey, "sc_list")
  -- Content 1000 high in a view of 300: y from 0 to 700; x does not scroll.
  for _, c in ipairs({ { Vector2(50, 300), Vector2(0, 300) }, { Vector2(0, 5000), Vector2(0, 700) },
                       { Vector2(0, -20), Vector2(0, 0) } }) do
    list:SetToPos(c[1])
    expect(content.anchoredPosition, c[2])
  end
  expect(list:SmoothToPos(Vector2(0, 400), 0), 0, "no duration: at once")
  expect(content.anchoredPosition.y, 400)
  expect(list:SmoothToPos(Vector2(0, 100), -1), 0)
  expect(content.anchoredPosition.y, 100)
  local handle = list:SmoothToPos(Vector2(0, 9999), 0.5)
  expect_true(handle ~= 0, "a tracked routine")
  frames(15)
  expect_near(content.anchoredPosition.y, 100 + 600 * (16 / 30), 25, "about halfway")
  frames(30)
  expect(content.anchoredPosition.y, 700, "at the end of the content")
end)
