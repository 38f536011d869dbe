-- The arena's game server: a connection to the address in the settings (NETWORK
-- ARENA_SERVER, "host:port"; without it the arena plays offline), a login with the player's
-- name each time it opens, and a new try a second after each loss or failed try. The menu's
-- top bar hears of each change through the login module.
local Online = { player = nil }

local LOGIN, LOGIN_REPLY = 1001, 1002
local host, port
local waiting, open, retry = false, false, 0

local function connect()
  waiting = CNetwork.AddConnection(host, port, 2000, 0)
  retry = 1
end

local function login()
  local buffer = CNetwork.CreateBytesBuffer()
  CNetwork.writestring(buffer, Lua.work.Login.Name())
  CNetwork.SendTo(host, port, LOGIN, 1, buffer)
  CNetwork.DeleteBytesBuffer(buffer)
end

function Online.Start()
  local address = Varnix.GlobalSettings.GetGlobalValue("NETWORK", "ARENA_SERVER") or ""
  local h, p = string.match(address, "^([^:]+):(%d+)$")
  host, port = h, tonumber(p)
  waiting, open, retry = false, false, 0
  Online.player = nil
  if host then connect() else Lua.work.Login.Offline() end
end

function Online.Tick(dt)
  if not host or waiting or open then return end
  retry = retry - dt
  if retry <= 0 then connect() end
end

-- Connection changes and the login's answer; true when the message was the server's.
function Online.OnEvent(name, h, p, state)
  if name ~= "E_CONNECTION_STATE_CHANGE" or h ~= host or p ~= port then return false end
  waiting, open = state == 2, state == 3
  if waiting then return true end
  if open then
    login()
  else
    Online.player = nil
    retry = 1
    Lua.work.Login.Offline()
  end
  print("arena: the server connection is " .. (open and "open" or "closed") .. " (" .. tostring(state) .. ")")
  return true
end

function Online.OnPacket(id, buffer)
  if id ~= LOGIN_REPLY then return false end
  Online.player = CNetwork.readnumber(buffer)
  local greeting = CNetwork.readstring(buffer)
  print("arena: logged in as player " .. tostring(Online.player) .. ": " .. tostring(greeting))
  Lua.work.Login.Online()
  return true
end

return Online
