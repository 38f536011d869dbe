-- Vector3: the scripts' 3-component vector. The global is the class table and also the
-- metatable of every instance, so the binding layer can push engine vectors as plain tables
-- { x, y, z } with this metatable and read back any table with those fields. Properties
-- (magnitude, normalized ...) are computed through __index, after the class table itself.
-- Owned by the interpreter; arithmetic follows the engine's own vector maths.

local sqrt, acos, abs, min, max = math.sqrt, math.acos, math.abs, math.min, math.max
local setmetatable, rawget, type, tostring, format = setmetatable, rawget, type, tostring, string.format
local Clamp01, Rad2Deg, Epsilon = Mathf.Clamp01, Mathf.Rad2Deg, Mathf.Epsilon

Vector3 = {}
local Vector3 = Vector3
Vector3.__name = "Vector3"

local function New(x, y, z)
    return setmetatable({ x = x or 0, y = y or 0, z = z or 0 }, Vector3)
end
Vector3.New = New

-- Fresh values each time, so that changing one never changes the constant.
local statics = {
    zero = function() return New(0, 0, 0) end,
    one = function() return New(1, 1, 1) end,
    up = function() return New(0, 1, 0) end,
    down = function() return New(0, -1, 0) end,
    left = function() return New(-1, 0, 0) end,
    right = function() return New(1, 0, 0) end,
    forward = function() return New(0, 0, 1) end,
    back = function() return New(0, 0, -1) end,
    positiveInfinity = function() return New(math.huge, math.huge, math.huge) end,
    negativeInfinity = function() return New(-math.huge, -math.huge, -math.huge) end,
}

setmetatable(Vector3, {
    __call = function(_, x, y, z) return New(x, y, z) end,
    __index = function(_, k)
        local make = statics[k]
        if make then return make() end
    end,
})

local function SqrMagnitude(v) return v.x * v.x + v.y * v.y + v.z * v.z end
local function Magnitude(v) return sqrt(v.x * v.x + v.y * v.y + v.z * v.z) end
local function Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end

-- A vector of length 1e-5 or less normalises to zero.
local function Normalized(v)
    local m = Magnitude(v)
    if m > 1e-5 then return New(v.x / m, v.y / m, v.z / m) end
    return New(0, 0, 0)
end

Vector3.SqrMagnitude = SqrMagnitude
Vector3.Magnitude = Magnitude
Vector3.Dot = Dot

local getters = {
    magnitude = Magnitude,
    sqrMagnitude = SqrMagnitude,
    normalized = Normalized,
}

Vector3.__index = function(v, k)
    local m = Vector3[k]
    if m ~= nil then return m end
    local get = getters[k]
    if get then return get(v) end
end

function Vector3:Set(x, y, z)
    self.x, self.y, self.z = x or 0, y or 0, z or 0
    return self
end

function Vector3:Clone() return New(self.x, self.y, self.z) end

-- Normalises this vector in place and returns it; `normalized` gives a new one.
function Vector3:Normalize()
    local m = Magnitude(self)
    if m > 1e-5 then
        self.x, self.y, self.z = self.x / m, self.y / m, self.z / m
    else
        self.x, self.y, self.z = 0, 0, 0
    end
    return self
end

function Vector3.Cross(a, b)
    return New(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x)
end

function Vector3.Distance(a, b)
    local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z
    return sqrt(dx * dx + dy * dy + dz * dz)
end

function Vector3.LerpUnclamped(a, b, t)
    return New(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t)
end

function Vector3.Lerp(a, b, t)
    return Vector3.LerpUnclamped(a, b, Clamp01(t))
end

-- The unsigned angle in degrees, 0 to 180; 0 when either vector is (nearly) zero.
function Vector3.Angle(from, to)
    local d = sqrt(SqrMagnitude(from) * SqrMagnitude(to))
    if d < 1e-15 then return 0 end
    local c = Dot(from, to) / d
    if c > 1 then c = 1 elseif c < -1 then c = -1 end
    return acos(c) * Rad2Deg
end

function Vector3.MoveTowards(current, target, maxDelta)
    local dx, dy, dz = target.x - current.x, target.y - current.y, target.z - current.z
    local m = sqrt(dx * dx + dy * dy + dz * dz)
    if m <= maxDelta or m == 0 then return New(target.x, target.y, target.z) end
    local s = maxDelta / m
    return New(current.x + dx * s, current.y + dy * s, current.z + dz * s)
end

function Vector3.Scale(a, b) return New(a.x * b.x, a.y * b.y, a.z * b.z) end

function Vector3.Reflect(d, n)
    local f = 2 * Dot(n, d)
    return New(d.x - n.x * f, d.y - n.y * f, d.z - n.z * f)
end

function Vector3.Project(v, n)
    local sq = SqrMagnitude(n)
    if sq < Epsilon then return New(0, 0, 0) end
    local f = Dot(v, n) / sq
    return New(n.x * f, n.y * f, n.z * f)
end

function Vector3.ProjectOnPlane(v, n)
    local sq = SqrMagnitude(n)
    if sq < Epsilon then return New(v.x, v.y, v.z) end
    local f = Dot(v, n) / sq
    return New(v.x - n.x * f, v.y - n.y * f, v.z - n.z * f)
end

function Vector3.ClampMagnitude(v, maxLength)
    local sq = SqrMagnitude(v)
    if sq > maxLength * maxLength then
        local s = maxLength / sqrt(sq)
        return New(v.x * s, v.y * s, v.z * s)
    end
    return New(v.x, v.y, v.z)
end

function Vector3.Min(a, b) return New(min(a.x, b.x), min(a.y, b.y), min(a.z, b.z)) end
function Vector3.Max(a, b) return New(max(a.x, b.x), max(a.y, b.y), max(a.z, b.z)) end

-- ---- operators -------------------------------------------------------------------------------

local function Kind(v)
    local t = type(v)
    if t == "table" then return rawget(getmetatable(v) or {}, "__name") or "table" end
    return t
end

local function Wrong(op, a, b)
    error(format("cannot %s %s and %s", op, Kind(a), Kind(b)), 3)
end

Vector3.__add = function(a, b)
    if type(a) ~= "table" or type(b) ~= "table" then Wrong("add", a, b) end
    return New(a.x + b.x, a.y + b.y, a.z + b.z)
end

Vector3.__sub = function(a, b)
    if type(a) ~= "table" or type(b) ~= "table" then Wrong("subtract", a, b) end
    return New(a.x - b.x, a.y - b.y, a.z - b.z)
end

Vector3.__mul = function(a, b)
    if type(b) == "number" and type(a) == "table" then return New(a.x * b, a.y * b, a.z * b) end
    if type(a) == "number" and type(b) == "table" then return New(b.x * a, b.y * a, b.z * a) end
    Wrong("multiply", a, b)
end

Vector3.__div = function(a, b)
    if type(b) ~= "number" or type(a) ~= "table" then Wrong("divide", a, b) end
    return New(a.x / b, a.y / b, a.z / b)
end

Vector3.__unm = function(v) return New(-v.x, -v.y, -v.z) end

-- Equal when less than 1e-5 apart, so that a value read back from the host's 32-bit floats
-- equals the one a script wrote.
Vector3.__eq = function(a, b)
    local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z
    return dx * dx + dy * dy + dz * dz < 1e-10
end

-- Numbers as the engine writes them: whole ones without a point, the others with as few
-- digits as read back to the same 32-bit float.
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

Vector3.__tostring = function(v)
    return "(" .. Num(v.x) .. ", " .. Num(v.y) .. ", " .. Num(v.z) .. ")"
end
