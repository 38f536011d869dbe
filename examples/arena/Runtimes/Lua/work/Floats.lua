-- Floating damage numbers: each hit shows its damage over the struck monster and pushes the
-- earlier numbers up; the group gives each number back to the item pool after a while.
local Floats = {}

local group

local function Group()
  if group and group.sceneObject then return group end
  local ui = Pellor.SceneObject.Find("UI Root").transform
  -- The group is no entity: a reboot leaves the last run's one standing, holding items
  -- the reboot took away. It goes, and this run makes its own.
  local last = ui:Find("ui_arena_floats")
  if last then Varnix.AssetSystem.GetInstance():DestroyObject(last.sceneObject) end
  local root = Varnix.AssetSystem.GetInstance():LoadObject("ui_arena_floats")
  if not root then return nil end
  root.transform:SetParent(ui, false)
  group = root.transform:Find("floats").sceneObject:GetComponent("UIFloatGroup")
  return group
end

-- `at`, if given, is where in the world the hit was: the numbers rise from over it.
function Floats.Hit(damage, at)
  local g = Group()
  local ui = Varnix.UIManager.GetInstance()
  local item = ui:CreateItem("ui_item_damage")
  if not g or not item then return end
  if at then
    local p = ui:GetPosInRoot(ui:WorldToScreen(at + Vector3(0, 1, 0)))
    g.transform.anchoredPosition = Vector2(p.x, p.y)
  end
  item.lb_num = "-" .. tostring(damage)
  g:AddFloat(item)
  print("arena: damage " .. tostring(damage))
end

return Floats
