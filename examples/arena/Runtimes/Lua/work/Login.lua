-- The player's name (from the settings, kept across restarts) and what the menu's top bar
-- says of the login: online once the arena's game server has answered (Online.lua), offline
-- without it; with the best fight time kept from earlier games.
local Login = {}

local SAVE = "arena"
local online, menu = false, nil

function Login.Name()
  local name = Varnix.PDataManager.GetInstance():GetValue(SAVE, "player", "name")
  return (name and name ~= "") and name or "Hero"
end

function Login.SetName(name)
  local data = Varnix.PDataManager.GetInstance()
  data:SetValue(SAVE, "player", "name", name or "")
  data:Save(SAVE)
end

local function show()
  if not (menu and menu.sceneObject) then return end
  local text = Login.Name() .. (online and " online" or " offline")
  local best = Lua.work.Fight.Best()
  menu.lb_player = best and string.format("%s  best %.1f s", text, best) or text
end

-- The menu whose top bar shows it.
function Login.Start(view)
  menu = view
  show()
end

function Login.Online()
  online = true
  show()
end

function Login.Offline()
  online = false
  show()
end

return Login
