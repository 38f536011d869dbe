-- The fight: the menu goes away and the fight's controls come up, a floating stick in the
-- lower left that walks the hero where it points (as the scene camera sees the ground), an
-- attack button that shoots an arrow at the nearest monster, the time so far, and a name
-- tag over the hero. The monsters come for the hero; when the last one is down the time is
-- shown with the best one, which is kept across restarts.
local Fight = {}

local SAVE = "arena"  -- the persistent data file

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

-- The best time in seconds, or nil before the first win.
function Fight.Best()
  local v = Varnix.PDataManager.GetInstance():GetValue(SAVE, "fight", "best")
  return tonumber(v)
end

local function finish()
  local time = Fight.time
  local best = Fight.Best()
  if not best or time < best then
    best = time
    local data = Varnix.PDataManager.GetInstance()
    data:SetValue(SAVE, "fight", "best", string.format("%.1f", time))
    data:Save(SAVE)
  end
  print(string.format("arena: the fight is won in %.1f s, best %.1f s", time, best))
  Varnix.AudioManager.GetInstance():Play("snd_click")
  Lua.work.Notice.Show("Victory!", string.format("All monsters down in %.1f s.\nBest: %.1f s", time, best),
    "Again", function()
      Lua.work.Heroes.Revive()
      Fight.Start()
    end, "Menu", Fight.Close)
end

function Fight.Open(hero)
  -- Once: a second escape while the view still loads would ask for it twice.
  if Fight.view or Fight.opening or not hero then return end
  Fight.opening = true
  Fight.hero = hero
  Varnix.UIManager.GetInstance():CloseView("ui_view_main")
  -- The login's word has no top bar to go to once the menu is closed.
  Lua.work.Login.Start(nil)
  Varnix.UIManager.GetInstance():ShowView("UI Main", "ui_view_fight", function(view)
    Fight.opening = false
    if not view then return end
    Fight.view = view
    view.fw_hero:SetTarget(hero.sceneObject)
    view.lb_hero = Lua.work.Heroes.kind
    -- The stick and the attack button are round: one white disc (from scripts/make-art),
    -- tinted by each image.
    local disc = Varnix.UIManager.GetInstance():GetSprite("round@disc")
    for _, path in ipairs({ "stick", "stick/root/ring", "stick/root/ring/knob", "attack" }) do
      view.transform:Find(path).sceneObject:GetComponent("Image").sprite = disc
    end
    local stick = view.joy_move
    stick:SetEventJoyPressDown(function() hero.motion:SetStay() end)
    stick:SetEventJoyPressMove(function(joy) hero.motion:Move(onGround(joy.moveForward)) end)
    stick:SetEventJoyPressUp(function()
      hero.motion:SetStay()
      local p = hero.sceneObject.transform.position
      print(string.format("arena: the stick walked the hero to %.1f %.1f", p.x, p.z))
    end)
    print("arena: the fight controls are up")
    Fight.Start()
  end)
end

function Fight.Start()
  Fight.time, Fight.running = 0, true
  Lua.work.Heroes.Chase(true)
end

-- The attack button: a swing, and an arrow at the nearest monster.
function Fight.Attack()
  local hero = Fight.hero
  local target = Lua.work.Heroes.Nearest()
  if not (Fight.running and hero and target) then return end
  hero.animator:Play("attack;idle", true, 1, "", nil)
  Lua.work.Arena.Fire(hero, target.body)
end

-- An arrow met something.
function Fight.OnHit(arrow, obj, point)
  if not obj then return end
  print("arena: the arrow hits " .. obj.name)
  if not Lua.work.Heroes.Hit(obj, 25) then return end
  Varnix.FXManager.GetInstance():Play("efx_arena_hit", point or obj.transform.position)
  Varnix.AudioManager.GetInstance():Play("snd_click")
  Lua.work.Floats.Hit(25, obj.transform.position)
  if Fight.running and Lua.work.Heroes.Alive() == 0 then
    Fight.running = false
    Lua.work.Heroes.Chase(false)
    finish()
  end
end

function Fight.Tick(dt)
  if not (Fight.running and Fight.view) then return end
  Fight.time = Fight.time + dt
  Fight.view.lb_time = string.format("%.1f s", Fight.time)
end

-- Back to the menu: the round is called off, the monsters stand up again at their spots.
function Fight.Close()
  if not Fight.view then return end
  Fight.running = false
  Lua.work.Heroes.Chase(false)
  Lua.work.Heroes.Revive()
  if Fight.hero then Fight.hero.motion:SetStay() end
  Lua.work.Notice.Close()
  Varnix.UIManager.GetInstance():CloseView(Fight.view)
  Fight.view = nil
  print("arena: back to the menu")
  if Fight.onClose then Fight.onClose() end
end

-- The fight's UI messages; true when one was the fight's.
function Fight.Handle(name)
  if name == "fight_attack" then
    Fight.Attack()
    return true
  elseif name == "fight_menu" then
    Fight.Close()
    return true
  end
  return false
end

return Fight
