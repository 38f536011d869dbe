-- The login: the player's name (from the settings, kept across restarts) goes to the
-- arena's game server (examples/arena/server/server.py, which ./run starts on loopback) in a
-- login packet, and its greeting comes back. Without the server the game plays offline. The
-- menu's top bar says which.
local Login = {}

local HOST, PORT = "127.0.0.1", 7001
local LOGIN, LOGIN_REPLY = 1001, 1002
local SAVE = "arena"

local state = "idle"  -- idle, connecting, waiting, online, offline
local tries, menu = 0, nil

function Login.Name()
  local name = Varnix.PDataManager.GetInstance():GetValue(SAVE, "player", "name")
  return (name and name ~= "") and name or "Hero"
end

function Login.SetName(name)
  local data = Varnix.PDataManager.GetInstance()
  data:SetValue(SAVE, "player", "name", name or "")
  data:Save(SAVE)
end

-- The top bar: the login's word, and the best fight time kept from earlier games.
local function show(text)
  if not (menu and menu.sceneObject) then return end
  local best = Lua.work.Fight.Best()
  menu.lb_player = best and string.format("%s  best %.1f s", text, best) or text
end

function Login.Start(view)
  menu = view
  if state == "online" then
    show(Login.Name() .. " online")
    return
  end
  state, tries = "connecting", 0
  show("Connecting...")
  CNetwork.AddConnection(HOST, PORT, 2000, 0)
end

function Login.Tick()
  if state ~= "connecting" then return end
  tries = tries + 1
  if CNetwork.CheckConnected(HOST, PORT) then
    local body = CNetwork.CreateBytesBuffer()
    CNetwork.writestring(body, Login.Name())
    CNetwork.SendTo(HOST, PORT, LOGIN, 1, body)
    CNetwork.DeleteBytesBuffer(body)
    state = "waiting"
  elseif tries > 180 then
    state = "offline"
    show(Login.Name() .. " offline")
    print("arena: playing offline")
  end
end

-- A packet from the server; true when it was the login's answer.
function Login.OnProtocol(id, buffer)
  if id ~= LOGIN_REPLY then return false end
  local player = CNetwork.readnumber(buffer)
  local greeting = CNetwork.readstring(buffer)
  state = "online"
  show(Login.Name() .. " online")
  print("arena: logged in as player " .. tostring(player) .. ": " .. tostring(greeting))
  return true
end

return Login
