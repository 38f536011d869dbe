-- The debug console as a tester meets it on the headless player (450 x 900): the unlock
-- gesture, the board buttons, typed text and the log writers. The console starts off.
local H = 900
local function tap(x, y_from_top)
  Pellor.Device.Send(string.format("tap %d %d", x, H - y_from_top))
  frames(6)  -- the tap begins on the next frame, ends on the one after, and clicks then
end
-- Whether the console is drawn: its "Console" button opens the board column, whose "GM"
-- sends E_DEBUG_GM to the scripts (and closes the console again).
local function gm_reaches_script()
  local got = {}
  on_event = function(name) got[#got + 1] = name end
  tap(53, 83)
  tap(28, 148)
  frames(2)
  on_event = nil
  return #got == 1 and got[1] == "E_DEBUG_GM"
end
-- The build's access code (the default of its build setting), as quadrant taps.
local code = { 1, 2, 3, 4, 4, 3, 2, 1, 1, 3, 2, 4, 4, 2, 3, 1 }
local quadrant = { { 100, 100 }, { 350, 100 }, { 100, 800 }, { 350, 800 } }  -- x, y from the top
local function tap_code(c) tap(quadrant[c][1], quadrant[c][2]) end

-- Places on the screen, from the top left: the closed window's button, the board column,
-- the System board's tabs and the Debug Writer's rows.
local CONSOLE = { 53, 83 }
local SYSTEM = { 28, 368 }
local DEBUG_WRITER, CONSOLE_SETTINGS = { 96, 20 + 44 * 7 }, { 96, 20 + 44 * 8 }
local FILE_BUTTON, FILE_FIELD, UDP_BUTTON = { 195, 20 }, { 350, 10 }, { 195, 64 }
local HIDE = { 195, 20 }

case("sixteen code taps arm the console, the next touch anywhere opens it, and GM reaches the scripts", function()
  expect(gm_reaches_script(), false, "off at start")
  tap_code(code[1]); tap_code(code[2])
  tap_code(code[1])  -- a miss: the sequence starts over, and this tap is not its first
  for i = 1, 16 do tap_code(code[i]) end
  tap(225, 450)  -- the touch after them opens it, wherever it lands
  expect(gm_reaches_script(), true)
end)

-- A loopback datagram receiver through the interpreter's foreign-function interface.
local ffi = require("ffi")
ffi.cdef [[
  typedef struct { uint16_t family; uint16_t port; uint32_t addr; uint8_t zero[8]; } vx_sockaddr_in;
  int socket(int domain, int type, int protocol);
  int bind(int fd, const vx_sockaddr_in* addr, uint32_t len);
  long recv(int fd, void* buf, size_t len, int flags);
  int close(int fd);
]]
local function udp_receiver(port)
  local fd = ffi.C.socket(2, 2, 0)
  local a = ffi.new("vx_sockaddr_in")
  a.family = 2
  a.port = bit.bor(bit.rshift(port, 8), bit.lshift(bit.band(port, 0xFF), 8))
  a.addr = 0x0100007F
  if ffi.C.bind(fd, a, ffi.sizeof(a)) ~= 0 then ffi.C.close(fd) return nil end
  return fd
end
local function datagrams(fd)
  local out, buf = {}, ffi.new("char[70000]")
  while true do
    local n = tonumber(ffi.C.recv(fd, buf, 70000, 0x40))  -- without waiting
    if n <= 0 then return out end
    out[#out + 1] = ffi.string(buf, n)
  end
end

case("a script's line reaches the file writer and the UDP writer made on the System board", function()
  local path = os.tmpname()
  os.remove(path)
  path = path .. "_logs/console.log"  -- in a folder that does not exist yet
  local fd = udp_receiver(6789)      -- the writer's default target
  if not fd then fail("the loopback port 6789 is taken") end
  tap(CONSOLE[1], CONSOLE[2])
  tap(SYSTEM[1], SYSTEM[2])
  tap(DEBUG_WRITER[1], DEBUG_WRITER[2])
  tap(FILE_FIELD[1], FILE_FIELD[2])
  Pellor.Device.Send("text " .. path)
  frames(3)
  tap(FILE_BUTTON[1], FILE_BUTTON[2])
  tap(UDP_BUTTON[1], UDP_BUTTON[2])
  warn("a script's line")
  local f = io.open(path, "rb")
  if not f then fail("no log file at " .. path) end
  local text = f:read("*a")
  f:close()
  os.remove(path)
  expect(text:sub(1, 3), "\239\187\191", "the byte-order mark")
  expect_true(text:find("%]%[Warn%]:a script's line\n\n") ~= nil, text)
  local header, line = false, false
  wait_for(function()
    for _, d in ipairs(datagrams(fd)) do
      header = header or d:find("^\n\n\n%-+Start UPD Console:%[") ~= nil
      line = line or d:find("^%[[^%]]+%]%[Warn%]:a script's line\n$") ~= nil
    end
    return header and line
  end, 60, "the datagrams")
  ffi.C.close(fd)
end)

case("Hide switches the console off at once", function()
  tap(CONSOLE_SETTINGS[1], CONSOLE_SETTINGS[2])
  tap(HIDE[1], HIDE[2])
  expect(gm_reaches_script(), false)
end)
