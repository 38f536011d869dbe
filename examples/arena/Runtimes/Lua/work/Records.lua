-- The arena's records page: a thousand numbered results on twenty pooled rows. The list
-- sits in a scroll view, which drags and flings it; it refills a row when the row scrolls
-- into view.
local Records = {}

local COUNT = 1000
local heroes = { "Knight", "Archer", "Mage", "Rogue", "Monk" }
local view, grid, list

local function fill(row, index)
  row.lb_index = "#" .. (index + 1)
  row.lb_hero = heroes[index % #heroes + 1] .. "  " .. (100000 - index * 37)
end

-- How far the list may scroll: its length less the window's.
local function limit()
  local shown = list.rect.height
  return math.max(0, grid.sizeDelta.y - shown)
end

function Records.Open()
  -- Once: a second press while the page still loads would ask for it twice.
  if Records.opening then return end
  Records.opening = true
  Varnix.UIManager.GetInstance():ShowView("UI Main", "ui_view_records", function(v)
    Records.opening = false
    if not v then return end
    view, grid = v, v.rg_records
    list = grid.transform.parent
    grid:RegisterUIRespositon(fill)
    grid:Clear()
    for i = 0, COUNT - 1 do
      local row = grid:GenUI(false)
      if row then fill(row, i) end
    end
    print("arena: records open, " .. COUNT .. " rows on " .. grid.childCount)
  end)
end

-- Moves the list to a position along its length, within its ends.
function Records.ScrollTo(y)
  if not grid then return end
  grid.anchoredPosition = Vector3(0, math.min(math.max(y, 0), limit()), 0)
end

-- The page's UI messages; true when one was the page's.
function Records.Handle(name)
  if name == "open_records" then
    Records.Open()
  elseif name == "records_back" then
    if view then Varnix.UIManager.GetInstance():CloseView(view) end
    view, grid, list = nil, nil, nil
  else
    return false
  end
  return true
end

return Records
