-- Grids, fitters and the recycling list as a view's script meets them: rows from a corner,
-- items made by template name, the capped grid that hands out its oldest item, text that
-- grows its fitter, its row and the grid around them in one frame, and a list of a
-- thousand entries on twenty elements, scrolled, shortened and sent back to the top.

local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_test_layout")
go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
local view = go:GetComponent("UIUpdateGroup")
local shots = Varnix.GlobalPath.PersistentPath

local function pos(t) local p = t.anchoredPosition return { p.x, p.y } end
local function size(t) local s = t.sizeDelta return { s.x, s.y } end
local function child(parent, name) return parent.transform:Find(name) end

case("a grid packs its counted children in rows from its corner and fits itself", function()
  local grid = view.grid
  frames(1)
  local a, b, c = child(grid, "a"), child(grid, "b"), child(grid, "c")
  expect({ pos(a), pos(b), pos(c) }, { { 0, 0 }, { 110, 0 }, { 0, -60 } })
  expect({ a.anchorMin.x, a.anchorMin.y, a.pivot.x, a.pivot.y }, { 0, 1, 0, 1 })
  expect(size(grid.rectTransform), { 210, 110 })
  expect(pos(child(grid, "skipped")), { 7, 7 }, "a tagged child is neither moved nor counted")
  expect(pos(child(grid, "hidden")), { 8, 8 }, "nor is an inactive one")
  grid.alignement = 3
  frames(1)
  expect({ pos(a), pos(b), pos(c) }, { { 0, 0 }, { -110, 0 }, { 0, 60 } })
  expect({ c.anchorMax.x, c.anchorMax.y, c.pivot.x, c.pivot.y }, { 1, 0, 1, 0 })
  expect(size(grid.rectTransform), { 210, 110 })
  grid.fitterType = 0
  grid.constraint = 0
  frames(1)
  expect({ pos(a), pos(b), pos(c) }, { { 0, 0 }, { 0, 60 }, { 0, 120 } }, "a constraint below 1 is one per row")
  expect(size(grid.rectTransform), { 210, 110 }, "no fit leaves the size alone")
  grid.fitterType = 2
  frames(1)
  expect(size(grid.rectTransform), { 210, 170 }, "a vertical fit keeps the width")
end)

case("items come from the template, keyed by the child count or the given key", function()
  local grid = view.grid
  grid.prefabUI = "ui_test_row"
  local item = grid:GenUI(false)
  expect(item.updateKey, "5", "five children before it")
  expect(item.transform.parent, grid.transform)
  expect(grid:GenUI("named", true).transform:GetSiblingIndex(), 0)
  expect(grid:GetDynamicUI("named") ~= nil, true)
  grid.prefabUI = ""
  expect(grid:GenUI(false), nil)
  grid.prefabUI = "ui_missing"
  expect(grid:GenUI(false), nil)
  grid.prefabUI = "ui_test_row"
  grid:Clear()
  expect(grid.dynamicCount, 0)
  expect(item.isReleased, true)
  frames(2)
end)

case("a capped grid grows to its count and one more, then hands out its oldest item", function()
  local fixed = view.fixed
  local first, second, third = fixed:GenUI(false), fixed:GenUI(false), fixed:GenUI(false)
  expect(fixed.childCount, 3)
  first.lb_index = "old"
  local again = fixed:GenUI("again", false)
  expect(again, first, "the oldest, reset and moved to the end")
  expect(first.updateKey, "again")
  expect(first.transform:GetSiblingIndex(), 2)
  second:Release()
  local made = fixed:GenUI(false)
  expect_true(made ~= second and made ~= third, "a released item is passed over, and a new one made in its place")
  expect(fixed:GenUI(false), third)
  fixed:OnReset()
  expect(fixed.dynamicCount, 0)
  local fresh = fixed:GenUI(false)
  expect_true(fresh ~= nil and not fresh.isReleased)
  fixed:Clear()
  frames(2)
end)

case("longer text grows its fitter, its row and the grid around them in one frame", function()
  local outer = view.outer
  local label = outer.lb_fit
  local row = child(outer, "row")
  frames(1)
  local function check(what)
    local lw, lh = label.preferredWidth, math.max(label.preferredHeight, 50)
    expect_near(label.rectTransform.sizeDelta.x, lw, 1e-3, what .. ": the label")
    expect_near(label.rectTransform.sizeDelta.y, lh, 1e-3, what .. ": the label height, at least its minimum")
    local rh = math.max(60, lh)
    expect_near(row.sizeDelta.x, 90 + lw, 1e-3, what .. ": the row")
    expect_near(row.sizeDelta.y, 20 + rh, 1e-3, what .. ": the row height")
    expect_near(outer.rectTransform.sizeDelta.x, math.max(90 + lw, 200), 1e-3, what .. ": the grid")
    expect_near(outer.rectTransform.sizeDelta.y, 20 + rh + 10 + 50, 1e-3, what .. ": the grid height")
    expect(pos(child(outer, "plain")), { 0, -(20 + rh + 10) }, what .. ": the next row moves down")
  end
  check("short")
  local before = row.sizeDelta.x
  label.text = "A much longer line of text"
  frames(1)
  check("long")
  expect_true(row.sizeDelta.x > before + 200)
  Pellor.Device.Send("screenshot " .. shots .. "/layout_fit.png")
  frames(2)
end)

case("two layouts on one object rebuild each other once", function()
  local twins = view.twins
  twins.padding = Vector2(5, 5)
  frames(2)
  expect(size(twins.rectTransform), { 40, 40 })
end)

-- The recycling list. Each row shows the index the callback gave it.
local rgrid = view.rgrid
local calls, data = {}, {}
rgrid:RegisterUIRespositon(function(item, cur, last)
  calls[#calls + 1] = { item, cur, last }
  item.lb_index = data[cur + 1] or "?"
end)
local function fill(n)
  rgrid:Clear()
  calls, data = {}, {}
  local made = {}
  for i = 0, n - 1 do
    data[i + 1] = tostring(i)
    local ui = rgrid:GenUI(false)
    if ui then
      ui.lb_index = data[i + 1]
      made[#made + 1] = ui
    end
  end
  return made
end
-- A game removes the entry from its data, then from the list.
local function remove(index)
  if index >= 0 and index < #data then table.remove(data, index + 1) end
  rgrid:RemoveUIBaseIndex(index)
end
local function scroll(y)
  rgrid.anchoredPosition = Vector3(0, y, 0)
  frames(1)
end
-- The live rows by data index (from where each is placed), and those that show another
-- entry than theirs.
local function rows()
  local by, wrong = {}, {}
  for _, t in pairs(rgrid.MapDynamicUI) do
    local index = math.floor(-t.anchoredPosition.y / 110 + 0.5)
    by[index] = t
    if t.lb_index.text ~= data[index + 1] then wrong[#wrong + 1] = index .. "=" .. t.lb_index.text end
  end
  return by, wrong
end

case("a short list makes an element per entry and never recycles", function()
  rgrid.padding = Vector2(0, 5)
  local made = fill(5)
  expect(#made, 5)
  frames(1)
  expect(size(rgrid.rectTransform), { 700, 2 * 5 + 5 * 110 - 10 })
  scroll(400)
  expect(#calls, 0)
  rgrid.padding = Vector2(0, 0)
end)

case("a line scrolled out moves to the end; a gap wider than the spacing brings it back", function()
  local made = fill(100)
  expect(#made, 20, "twenty elements for a hundred entries")
  frames(1)
  expect(size(rgrid.rectTransform), { 700, 100 * 110 - 10 })
  scroll(115)
  expect(#calls, 1)
  expect({ calls[1][1], calls[1][2], calls[1][3] }, { made[1], 20, 0 })
  frames(1)
  expect(pos(made[1].rectTransform), { 0, -20 * 110 })
  calls = {}
  scroll(110 - 11)
  expect({ calls[1][1], calls[1][2], calls[1][3] }, { made[1], 0, 20 })
  calls = {}
  scroll(110 - 5)
  expect(#calls, 0, "a gap within the spacing moves nothing")
end)

case("removals outside the list change nothing; above the window they shift it silently", function()
  local made = fill(100)
  scroll(110 * 30 + 5)
  calls = {}
  remove(100)
  remove(-1)
  rgrid:RemoveUI("0")
  expect(#calls, 0)
  remove(3)
  expect(#calls, 0)
  frames(1)
  local _, wrong = rows()
  expect(wrong, {}, "every row still shows its own entry")
  expect(size(rgrid.rectTransform), { 700, 99 * 110 - 10 })
  local by = rows()
  local victim = by[40]
  calls = {}
  rgrid:RemoveUIBaseIndex(40)
  expect(#calls, 1, "inside the window: called back at once")
  expect({ calls[1][1], calls[1][2], calls[1][3] }, { victim, 40, 30 + 20 }, "the window starts at 30 again")
end)

case("three to a line: one step moves three elements, fewer where the data ends", function()
  rgrid.constraint = 3
  local made = fill(25)
  frames(1)
  expect(#made, 20)
  scroll(115)
  expect(#calls, 3)
  scroll(225)
  expect(#calls, 5, "the data ends two entries into the line")
  rgrid.constraint = 1
  rgrid.maxShowCount = 0
  fill(3)
  expect(rgrid.childCount >= 1, true, "a window below one counts as one")
  rgrid.maxShowCount = 20
end)

case("a thousand rows: scrolled far, shortened at the end, sent back to the top", function()
  local made = fill(1000)
  expect(#made, 20)
  frames(1)
  expect(size(rgrid.rectTransform), { 700, 1000 * 110 - 10 })
  for y = 0, 3000, 250 do scroll(y) end
  local _, wrong = rows()
  expect(wrong, {}, "while scrolling")
  scroll(110 * 985)
  local by, wrong2 = rows()
  expect(wrong2, {}, "far down")
  expect(by[999] ~= nil and by[980] ~= nil, true, "the window reaches the end")
  Pellor.Device.Send("screenshot " .. shots .. "/list_end.png")
  frames(1)
  -- Deleted at the end, two in one frame: the window starts earlier instead of shrinking.
  calls = {}
  remove(999)
  remove(995)
  expect(#calls, 2)
  expect({ calls[1][2], calls[1][3], calls[2][2], calls[2][3] }, { 979, 979, 978, 978 })
  frames(1)
  local by3, wrong3 = rows()
  expect(wrong3, {}, "after the removals")
  expect(by3[978] ~= nil and by3[997] ~= nil and by3[998] == nil, true)
  expect(rgrid.dynamicCount, 20, "no element was lost")
  scroll(0)
  frames(1)
  local top, wrong4 = rows()
  expect(wrong4, {}, "back at the top")
  for i = 0, 19 do expect_true(top[i] ~= nil, "row " .. i .. " is shown") end
  Pellor.Device.Send("screenshot " .. shots .. "/list_top.png")
  frames(2)
  scroll(-5000)
  scroll(1e9)
  local _, wrong5 = rows()
  expect(wrong5, {}, "a jump past the end stops at the last entries")
  scroll(0)
end)
