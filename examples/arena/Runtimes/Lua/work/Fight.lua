-- The fight's controls, shown once the menu is put away: a floating stick in the lower left
-- that walks the hero where it points, as the scene camera sees the ground, and a name tag
-- that follows the hero.
local Fight = {}

-- The stick's ground direction (x right, z up the screen) turned into the world as the
-- scene camera looks at it.
local function onGround(forward)
  local cam = Pellor.SceneObject.Find("Scene Camera")
  if not cam then return forward end
  local right, ahead = cam.transform.right, cam.transform.forward
  ahead = Vector3(ahead.x, 0, ahead.z).normalized
  right = Vector3(right.x, 0, right.z).normalized
  return right * forward.x + ahead * forward.z
end

function Fight.Open(hero)
  -- Once: a second escape while the view still loads would ask for it twice.
  if Fight.view or Fight.opening or not hero then return end
  Fight.opening = true
  Varnix.UIManager.GetInstance():ShowView("UI Main", "ui_view_fight", function(view)
    Fight.opening = false
    if not view then return end
    Fight.view = view
    view.fw_hero:SetTarget(hero.sceneObject)
    local stick = view.joy_move
    stick:SetEventJoyPressDown(function() hero.motion:SetStay() end)
    stick:SetEventJoyPressMove(function(joy) hero.motion:Move(onGround(joy.moveForward)) end)
    stick:SetEventJoyPressUp(function()
      hero.motion:SetStay()
      local p = hero.sceneObject.transform.position
      print(string.format("arena: the stick walked the hero to %.1f %.1f", p.x, p.z))
    end)
    print("arena: the fight controls are up")
  end)
end

return Fight
