-- Floating damage numbers: each hit shows its damage at the group's origin and pushes the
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

function Floats.Hit(damage)
  local g = Group()
  local item = Varnix.UIManager.GetInstance():CreateItem("ui_item_damage")
  if not g or not item then return end
  item.lb_num = "-" .. tostring(damage)
  g:AddFloat(item)
  print("arena: damage " .. tostring(damage))
end

return Floats
