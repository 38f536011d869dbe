-- The Lua test harness. A test file is a game module of cases; each case runs in its own
-- coroutine on the frame loop of the headless player, after "MainStart", one after another.
-- A case waits for frames with frames(n) or for a condition with wait_for(test, n); it fails
-- by raising an error, which expect() and its kin do with the place of the failing line.
-- When the last case is over the harness prints a summary and quits the player with status
-- 0 when every case passed, else 1.

-- The host's "error" only logs; the harness keeps Lua's own, which raises. Cases fail with fail().
local raise = error
function fail(message) raise(message, 2) end

local cases, current, started, finished = {}, nil, false, false
local passed, failed = 0, 0

function case(name, fn)
  cases[#cases + 1] = { name = name, fn = fn }
end

function frames(n)
  for _ = 1, n or 1 do coroutine.yield() end
end

-- Waits until test() gives a true value, at most n frames (default 600); gives that value.
function wait_for(test, n, what)
  for _ = 1, n or 600 do
    local v = test()
    if v then return v end
    coroutine.yield()
  end
  raise("timed out waiting for " .. (what or "a condition"), 2)
end

local function show(v, depth)
  depth = depth or 0
  if type(v) == "string" then return string.format("%q", v) end
  if type(v) ~= "table" or depth > 3 then return tostring(v) end
  local parts, n = {}, 0
  for k, x in pairs(v) do
    n = n + 1
    if n > 20 then parts[#parts + 1] = "..." break end
    parts[#parts + 1] = (type(k) == "number" and "" or tostring(k) .. " = ") .. show(x, depth + 1)
  end
  return "{ " .. table.concat(parts, ", ") .. " }"
end

local function same(a, b)
  if a == b then return true end
  if type(a) == "number" and type(b) == "number" then return a ~= a and b ~= b end
  if type(a) ~= "table" or type(b) ~= "table" then return false end
  for k, v in pairs(b) do if not same(a[k], v) then return false end end
  for k in pairs(a) do if b[k] == nil then return false end end
  return true
end

-- Equal values; tables compare by their fields, NaN equals NaN.
function expect(actual, expected, message)
  if not same(actual, expected) then
    raise(string.format("%sexpected %s, got %s", message and message .. ": " or "", show(expected), show(actual)), 2)
  end
end

function expect_near(actual, expected, tolerance, message)
  tolerance = tolerance or 1e-4
  if type(actual) ~= "number" or math.abs(actual - expected) > tolerance then
    raise(string.format("%sexpected %s within %s, got %s", message and message .. ": " or "", tostring(expected),
      tostring(tolerance), show(actual)), 2)
  end
end

function expect_true(value, message)
  if not value then raise((message or "expected a true value") .. ", got " .. show(value), 2) end
end

-- Calls fn and expects a script error whose text contains pattern (plain text).
function expect_error(fn, pattern)
  local ok, e = pcall(fn)
  if ok then raise("expected an error" .. (pattern and " with " .. show(pattern) or ""), 2) end
  if pattern and not string.find(tostring(e), pattern, 1, true) then
    raise("expected an error with " .. show(pattern) .. ", got " .. show(tostring(e)), 2)
  end
end

-- Handlers the cases may set for what the host sends the game.
on_event, on_protocol = nil, nil

function MainAwake() end
function MainStart() started = true end
function OnHandleEvent(...) if on_event then return on_event(...) end end
function OnHandleProtocol(...) if on_protocol then return on_protocol(...) end end

local index = 0
local function next_case()
  index = index + 1
  local c = cases[index]
  if not c then return nil end
  return { name = c.name, co = coroutine.create(c.fn) }
end

local function finish()
  finished = true
  print(string.format("lua tests: %d passed, %d failed", passed, failed))
  Pellor.Device.Send(failed == 0 and "quit 0" or "quit 1")
end

function MainUpdate()
  if not started or finished then return end
  if not current then
    current = next_case()
    if not current then return finish() end
  end
  local ok, e = coroutine.resume(current.co)
  if not ok then
    failed = failed + 1
    print("not ok - " .. current.name .. ": " .. tostring(e))
    print(debug.traceback(current.co))
    current = nil
  elseif coroutine.status(current.co) == "dead" then
    passed = passed + 1
    print("ok - " .. current.name)
    current = nil
  end
end
