-- Vector2: the scripts' 2-component vector (fields x, y), a class table that is also its
-- instances' metatable, as the binding layer pushes and reads engine vectors. Properties go
-- through __index after the class table. Owned by the interpreter.

local sqrt, acos, abs, min, max = math.sqrt, math.acos, math.abs, math.min, math.max
local setmetatable, rawget, type, format = setmetatable, rawget, type, string.format
local Clamp01, Rad2Deg = Mathf.Clamp01, Mathf.Rad2Deg

Vector2 = {}
local Vector2 = Vector2
Vector2.__name = "Vector2"

local function New(x, y)
    return setmetatable({ x = x or 0, y = y or 0 }, Vector2)
end
Vector2.New = New

local statics = {
    zero = function() return New(0, 0) end,
    one = function() return New(1, 1) end,
    up = function() return New(0, 1) end,
    down = function() return New(0, -1) end,
    left = function() return New(-1, 0) end,
    right = function() return New(1, 0) end,
    positiveInfinity = function() return New(math.huge, math.huge) end,
    negativeInfinity = function() return New(-math.huge, -math.huge) end,
}

setmetatable(Vector2, {
    __call = function(_, x, y) return New(x, y) end,
    __index = function(_, k)
        local make = statics[k]
        if make then return make() end
    end,
})

local function SqrMagnitude(v) return v.x * v.x + v.y * v.y end
local function Magnitude(v) return sqrt(v.x * v.x + v.y * v.y) end
local function Dot(a, b) return a.x * b.x + a.y * b.y end

-- A vector of length 1e-5 or less normalises to zero.
local function Normalized(v)
    local m = Magnitude(v)
    if m > 1e-5 then return New(v.x / m, v.y / m) end
    return New(0, 0)
end

Vector2.SqrMagnitude = SqrMagnitude
Vector2.Magnitude = Magnitude
Vector2.Dot = Dot

local getters = {
    magnitude = Magnitude,
    sqrMagnitude = SqrMagnitude,
    normalized = Normalized,
}

Vector2.__index = function(v, k)
    local m = Vector2[k]
    if m ~= nil then return m end
    local get = getters[k]
    if get then return get(v) end
end

function Vector2:Set(x, y)
    self.x, self.y = x or 0, y or 0
    return self
end

function Vector2:Clone() return New(self.x, self.y) end

-- Normalises in place and returns this vector; `normalized` gives a new one.
function Vector2:Normalize()
    local n = Normalized(self)
    self.x, self.y = n.x, n.y
    return self
end

function Vector2.Distance(a, b)
    local dx, dy = a.x - b.x, a.y - b.y
    return sqrt(dx * dx + dy * dy)
end

function Vector2.LerpUnclamped(a, b, t) return New(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t) end
function Vector2.Lerp(a, b, t) return Vector2.LerpUnclamped(a, b, Clamp01(t)) end

function Vector2.Angle(from, to)
    local d = sqrt(SqrMagnitude(from) * SqrMagnitude(to))
    if d < 1e-15 then return 0 end
    local c = Dot(from, to) / d
    if c > 1 then c = 1 elseif c < -1 then c = -1 end
    return acos(c) * Rad2Deg
end

function Vector2.MoveTowards(current, target, maxDelta)
    local dx, dy = target.x - current.x, target.y - current.y
    local m = sqrt(dx * dx + dy * dy)
    if m <= maxDelta or m == 0 then return New(target.x, target.y) end
    local s = maxDelta / m
    return New(current.x + dx * s, current.y + dy * s)
end

function Vector2.Scale(a, b) return New(a.x * b.x, a.y * b.y) end

function Vector2.Reflect(d, n)
    local f = 2 * Dot(n, d)
    return New(d.x - n.x * f, d.y - n.y * f)
end

function Vector2.ClampMagnitude(v, maxLength)
    local sq = SqrMagnitude(v)
    if sq > maxLength * maxLength then
        local s = maxLength / sqrt(sq)
        return New(v.x * s, v.y * s)
    end
    return New(v.x, v.y)
end

function Vector2.Min(a, b) return New(min(a.x, b.x), min(a.y, b.y)) end
function Vector2.Max(a, b) return New(max(a.x, b.x), max(a.y, b.y)) end

-- ---- operators -------------------------------------------------------------------------------

local function Wrong(op, a, b)
    error(format("cannot %s %s and %s", op, type(a), type(b)), 3)
end

Vector2.__add = function(a, b)
    if type(a) ~= "table" or type(b) ~= "table" then Wrong("add", a, b) end
    return New(a.x + b.x, a.y + b.y)
end

Vector2.__sub = function(a, b)
    if type(a) ~= "table" or type(b) ~= "table" then Wrong("subtract", a, b) end
    return New(a.x - b.x, a.y - b.y)
end

Vector2.__mul = function(a, b)
    if type(b) == "number" and type(a) == "table" then return New(a.x * b, a.y * b) end
    if type(a) == "number" and type(b) == "table" then return New(b.x * a, b.y * a) end
    Wrong("multiply", a, b)
end

Vector2.__div = function(a, b)
    if type(b) ~= "number" or type(a) ~= "table" then Wrong("divide", a, b) end
    return New(a.x / b, a.y / b)
end

Vector2.__unm = function(v) return New(-v.x, -v.y) end

-- Equal when less than 1e-5 apart.
Vector2.__eq = function(a, b)
    local dx, dy = a.x - b.x, a.y - b.y
    return dx * dx + dy * dy < 1e-10
end

local function Num(v)
    if v ~= v then return "NaN" end
    if v == math.huge then return "Infinity" end
    if v == -math.huge then return "-Infinity" end
    if v == math.floor(v) and abs(v) < 1e15 then return format("%d", v) end
    for p = 1, 17 do
        local s = format("%." .. p .. "g", v)
        if abs(tonumber(s) - v) <= abs(v) * 6e-8 then return s end
    end
    return tostring(v)
end

Vector2.__tostring = function(v) return "(" .. Num(v.x) .. ", " .. Num(v.y) .. ")" end
