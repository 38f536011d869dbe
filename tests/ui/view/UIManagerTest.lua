-- The view manager as a game's scripts meet it: stacking views on a canvas, the display
-- pass that hides what full views cover and orders the rest, closes with their delays,
-- background loads, content slots that swap pages, items that release themselves, and
-- sorting pieces that follow their view.

local ui = Varnix.UIManager.GetInstance()
ui:AddCanvas("UI Main", 0, 0)

-- Background loads finish on the package worker, and headless frames may outrun it by
-- more than the asset system's idle time for an unreferenced package: game time stands
-- almost still while a case waits for one.
local function load_wait(test, what)
  local scale = Varnix.GTime.TimeScale
  Varnix.GTime.TimeScale = 0.001
  local ok, v = pcall(wait_for, test, 20000, what)
  Varnix.GTime.TimeScale = scale
  if not ok then fail(v) end
  return v
end

local function show(name) return ui:SyncShowView("UI Main", name) end

local events = {}
on_event = function(name, arg)
  events[#events + 1] = { name, arg }
end
local function count(name, arg)
  local n = 0
  for _, e in ipairs(events) do
    if e[1] == name and (arg == nil or e[2] == arg) then n = n + 1 end
  end
  return n
end

-- Every view back in the pool, and the pool's walk done.
local function clear()
  ui:ClearAllView()
  frames(2)
  events = {}
end

case("a full view hides those below it; the stack orders depths and sorting", function()
  local always, a, b, c, d = show("ui_view_always"), show("ui_view_a"), show("ui_view_b"), show("ui_view_c"),
    show("ui_sorting")
  b.viewOrder = 1
  d.viewOrder = 2
  expect(ui.viewCount, 5)
  frames(1)
  expect({ always.isActive, a.isActive, b.isActive, c.isActive, d.isActive }, { true, false, false, true, true })
  expect({ always.sortingOrder, a.sortingOrder, b.sortingOrder, c.sortingOrder, d.sortingOrder },
    { 100, 200, 1300, 400, 2500 })
  expect({ a.localPosition.z, d.localPosition.z }, { -2000, -5000 })
  expect(always.stackOrder, 1)
  local group = d.transform:Find("group").sceneObject:GetComponent("Canvas")
  frames(1)
  expect(group.sortingOrder, 2510, "own order above the view's")
  -- Showing a stacked view moves it to the top; the next pass re-orders.
  expect(ui:SyncShowView("UI Main", "ui_view_b"), b, "the stacked view, not a new one")
  expect(ui:GetTopView(), b)
  frames(2)
  expect({ b.sortingOrder, d.sortingOrder, c.sortingOrder }, { 1500, 2400, 300 })
  expect(group.sortingOrder, 2410, "the sorting group follows its view")
  expect(ui:GetTypeCountInViewStack(2), 2)
  expect(ui:GetTypeTopInViewStack(1), c)
  expect(ui:GetTypeTopInViewStack(99), nil)
  expect_true(string.find(ui:ToString(), "ui_view_c | order:0 | tpye: <FULL>", 1, true) ~= nil)
  -- Closing down to c shows what c covered only once c goes too.
  ui:CloseViewRangeTo("ui_view_c", false)
  expect(ui:GetTopView(), c)
  expect({ count("E_VIEW_ON_CLOSE", "ui_view_b"), count("E_VIEW_ON_CLOSE", "ui_sorting") }, { 1, 1 })
  ui:CloseViewRangeTo("ui_view_c", true)
  frames(1)
  expect({ a.isActive, always.isActive }, { true, true })
  ui:CloseViewRangeTo("ui_view_c", true)  -- no longer stacked: a warning, nothing else
  expect(ui.viewCount, 2)
  clear()
  expect({ ui.viewCount, a.isReleased, always.isReleased }, { 0, true, true })
end)

case("a closed view waits out its release delay, and a show within it keeps it", function()
  local c = show("ui_view_c")
  local title = c.lb_title
  ui:CloseView(c)
  expect(title.sceneObject.activeSelf, false, "the close event ran")
  expect(c.isReleased, false)
  frames(12)
  ui:CloseView(c)  -- a second close starts the wait again
  frames(6)
  expect(ui:AddView("UI Main", c), true)
  expect(title.sceneObject.activeSelf, true, "the show event ran")
  frames(45)
  expect({ c.isReleased, c.isActive }, { false, true }, "neither close's timer gave it back")
  ui:CloseView(c)
  frames(24)
  expect(c.isReleased, false)
  wait_for(function() return c.isReleased end, 12, "the release after the delay")
  clear()
end)

case("background shows: one load per name, callbacks, messages and failures", function()
  local got = {}
  local h1 = ui:ShowView("UI Main", "ui_view_async", function(v) got[#got + 1] = v end)
  local h2 = ui:ShowView("UI Main", "ui_view_async", function(v) got[#got + 1] = v end)
  expect_true(h1 > 0, "a loading routine")
  expect(h2, 0, "refused while loading")
  load_wait(function() return #got > 0 end)
  frames(2)
  expect(#got, 1)
  expect(ui:GetView("ui_view_async"), got[1])
  expect(count("E_VIEW_ON_SHOW", got[1]), 1)
  expect(ui:ShowView("UI Main", "ui_view_async", function() got[#got + 1] = "again" end), 0)
  expect(#got, 1, "a stacked view is shown again without the callback")
  expect(count("E_VIEW_ON_SHOW", got[1]), 2)
  local failed = {}
  ui:ShowView("UI Main", "ui_missing", function(v) failed[#failed + 1] = v == nil end)
  ui:ShowView("UI Main", "ui_not_view", function(v) failed[#failed + 1] = v == nil end)
  load_wait(function() return #failed == 2 end)
  expect(failed, { true, true })
  expect(ui:SyncShowView("UI Main", "ui_not_view"), nil, "an item that is no view")
  expect(ui:CheckViewExist("ui_not_view"), false)
  clear()
end)

case("a slot swaps pages, passes keys through and gives pages back", function()
  local c = show("ui_view_c")
  local slot = c.ct_page
  expect(slot.target, nil)
  expect(slot.name, "slot")
  expect(slot:GetUI("lb_page_a"), nil, "no page: an error and nil")
  c.ct_page = "ui_page_a"
  load_wait(function() return slot.target end)
  local a = slot.target
  expect(slot.name, "ui_page_a")
  expect(count("E_VIEW_ON_SHOW", slot), 1, "announced with the slot")
  expect(a.sizeDelta, Vector3(0, 0, 0), "fitted to the slot")
  expect(a.transform.parent, slot.transform)
  expect(slot.lb_page_a.sceneObject.name, "item", "keys reach the hosted page")
  frames(1)
  local sorted = a.transform:Find("sorted").sceneObject:GetComponent("UISortingObject")
  expect({ sorted.rootSortingOrder, c.sortingOrder }, { 100, 100 }, "a hosted page sorts with the outer view")
  slot.lb_page_a = false
  expect(a.transform:Find("item").sceneObject.activeSelf, false)
  -- Another page: the first goes back at once.
  slot:Show("ui_page_b")
  expect({ a.isReleased, count("E_VIEW_ON_CLOSE", "ui_page_a") }, { true, 1 })
  load_wait(function() return slot.target end)
  local b = slot.target
  slot:SetValue(false)
  expect({ b.isActive, slot.target }, { false, b }, "hidden, still hosted")
  slot:SetValue(true)
  expect(b.isActive, true)
  c.ct_page = false
  expect(slot.sceneObject.activeSelf, false, "a boolean through the accessor hides the slot itself")
  c.ct_page = true
  expect(slot:SyncShow("ui_page_b"), b, "the same page")
  c.ct_page = nil
  expect({ slot.target, b.isReleased }, { nil, true })
  -- Closed, or reset, while a page loads: the page goes back when it arrives.
  local function pooled(name)
    return string.find(Varnix.CEntitySystem.GetInstance():GetPoolEntityInfo(), name, 1, true)
  end
  slot:Show("ui_page_c")
  slot:Close()
  load_wait(function() return pooled("ui_page_c") end, "the page given back on arrival")
  slot:Show("ui_page_d")
  slot:OnReset()
  load_wait(function() return pooled("ui_page_d") end, "the page given back on arrival")
  expect(slot.target, nil)
  expect(count("E_VIEW_ON_SHOW", slot), 2, "only the two pages hosted")
  -- A synchronous page while another loads: the later arrival takes the slot, and the
  -- synchronous one goes back rather than astray.
  slot:Show("ui_page_e")
  local sync = slot:SyncShow("ui_page_b")
  expect(slot.target, sync)
  load_wait(function() return slot.target ~= sync end)
  expect({ slot.name, sync.isReleased }, { "ui_page_e", true })
  -- Not a view: given back as a failed load; the slot can load again.
  slot:Show("ui_not_view")
  load_wait(function() return pooled("ui_not_view") end, "the item given back")
  expect(slot.target, nil)
  slot:Show("ui_page_a")
  load_wait(function() return slot.target end)
  -- Closing the view gives its pages back too.
  local page = slot.target
  ui:CloseView(c)
  wait_for(function() return page.isReleased end, 60)
  clear()
end)

case("items release themselves; released and destroyed views leave the stack", function()
  local tip = ui:CreateItem("ui_item_tip")
  expect(tip.isReleased, false)
  frames(20)
  expect(tip.isReleased, false)
  wait_for(function() return tip.isReleased end, 20, "the self-release")
  expect(ui:CreateItem("ui_missing"), nil)
  local a = show("ui_view_a")
  a:Release()
  expect({ ui:GetView("ui_view_a"), ui.viewCount }, { nil, 0 })
  clear()
end)

case("a close handler that always shows a view cannot keep clearing going", function()
  show("ui_view_a")
  local b = show("ui_view_b")
  on_event = function(name, arg)
    events[#events + 1] = { name, arg }
    if name == "E_VIEW_ON_CLOSE" then show("ui_view_b") end
  end
  ui:ClearAllView()
  ui:CloseViewRangeTo("ui_view_b", true)
  on_event = function(name, arg) events[#events + 1] = { name, arg } end
  expect(ui.viewCount, 1, "the view the last handler showed")
  expect_true(count("E_VIEW_ON_CLOSE") <= 3)
  clear()
  expect(ui.viewCount, 0)
  expect_true(b ~= nil)
end)

case("a panel is kept inside the root", function()
  local b = show("ui_view_b")
  local panel = b.panel
  ui:AddToCanvas("UI Main", b, false)
  local rt = b.rectTransform
  rt.anchorMin = Vector2(0.5, 0.5)
  rt.anchorMax = Vector2(0.5, 0.5)
  rt.sizeDelta = Vector2(400, 200)
  rt.anchoredPosition = Vector2(380, 0)
  ui:SetLocatioAdapterInRoot(rt, Vector2(10, 10))
  local half = Varnix.UIManager.UIRootTransform.sizeDelta.x / 2
  expect_near(rt.anchoredPosition.x, half - 200 - 10, 1e-3)
  local halfHeight = Varnix.UIManager.UIRootTransform.sizeDelta.y / 2
  rt.anchoredPosition = Vector2(0, 40 - halfHeight)
  ui:SetLocatioAdapterInRoot(rt, Vector2(10, 10))
  expect_near(rt.anchoredPosition.y, 110 - halfHeight, 1e-3, "the bottom edge stuck out")
  rt.anchoredPosition = Vector2(0, 0)
  ui:SetLocatioAdapterInRoot(rt, Vector2(10, 10))
  expect(rt.anchoredPosition, Vector2(0, 0), "inside: not moved")
  expect(ui:GetPosInRoot(Varnix.UIManager.UIRootTransform.position), Vector2(0, 0), "the root's centre")
  expect_true(panel ~= nil)
  clear()
end)
