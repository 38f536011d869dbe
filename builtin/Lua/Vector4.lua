-- Vector4: the scripts' 4-component vector (fields x, y, z, w), a class table that is also its
-- instances' metatable, as the binding layer pushes and reads engine vectors. Properties go
-- through __index after the class table. Owned by the interpreter.

local sqrt, abs, min, max = math.sqrt, math.abs, math.min, math.max
local setmetatable, type, format = setmetatable, type, string.format
local Clamp01, Epsilon = Mathf.Clamp01, Mathf.Epsilon

Vector4 = {}
local Vector4 = Vector4
Vector4.__name = "Vector4"

local function New(x, y, z, w)
    return setmetatable({ x = x or 0, y = y or 0, z = z or 0, w = w or 0 }, Vector4)
end
Vector4.New = New

local statics = {
    zero = function() return New(0, 0, 0, 0) end,
    one = function() return New(1, 1, 1, 1) end,
    positiveInfinity = function() return New(math.huge, math.huge, math.huge, math.huge) end,
    negativeInfinity = function() return New(-math.huge, -math.huge, -math.huge, -math.huge) end,
}

setmetatable(Vector4, {
    __call = function(_, x, y, z, w) return New(x, y, z, w) end,
    __index = function(_, k)
        local make = statics[k]
        if make then return make() end
    end,
})

local function SqrMagnitude(v) return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w end
local function Magnitude(v) return sqrt(SqrMagnitude(v)) end
local function Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end

-- A vector of length 1e-5 or less normalises to zero.
local function Normalized(v)
    local m = Magnitude(v)
    if m > 1e-5 then return New(v.x / m, v.y / m, v.z / m, v.w / m) end
    return New(0, 0, 0, 0)
end

Vector4.SqrMagnitude = SqrMagnitude
Vector4.Magnitude = Magnitude
Vector4.Dot = Dot

local getters = {
    magnitude = Magnitude,
    sqrMagnitude = SqrMagnitude,
    normalized = Normalized,
}

Vector4.__index = function(v, k)
    local m = Vector4[k]
    if m ~= nil then return m end
    local get = getters[k]
    if get then return get(v) end
end

function Vector4:Set(x, y, z, w)
    self.x, self.y, self.z, self.w = x or 0, y or 0, z or 0, w or 0
    return self
end

function Vector4:Clone() return New(self.x, self.y, self.z, self.w) end

-- Normalises in place and returns this vector; `normalized` gives a new one.
function Vector4:Normalize()
    local n = Normalized(self)
    self.x, self.y, self.z, self.w = n.x, n.y, n.z, n.w
    return self
end

function Vector4.Distance(a, b) return Magnitude(New(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w)) end

function Vector4.LerpUnclamped(a, b, t)
    return New(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
end

function Vector4.Lerp(a, b, t) return Vector4.LerpUnclamped(a, b, Clamp01(t)) end

function Vector4.MoveTowards(current, target, maxDelta)
    local d = New(target.x - current.x, target.y - current.y, target.z - current.z, target.w - current.w)
    local m = Magnitude(d)
    if m <= maxDelta or m == 0 then return New(target.x, target.y, target.z, target.w) end
    local s = maxDelta / m
    return New(current.x + d.x * s, current.y + d.y * s, current.z + d.z * s, current.w + d.w * s)
end

function Vector4.Scale(a, b) return New(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w) end

function Vector4.Project(v, n)
    local sq = SqrMagnitude(n)
    if sq < Epsilon then return New(0, 0, 0, 0) end
    local f = Dot(v, n) / sq
    return New(n.x * f, n.y * f, n.z * f, n.w * f)
end

function Vector4.ClampMagnitude(v, maxLength)
    local sq = SqrMagnitude(v)
    if sq > maxLength * maxLength then
        local s = maxLength / sqrt(sq)
        return New(v.x * s, v.y * s, v.z * s, v.w * s)
    end
    return New(v.x, v.y, v.z, v.w)
end

function Vector4.Min(a, b) return New(min(a.x, b.x), min(a.y, b.y), min(a.z, b.z), min(a.w, b.w)) end
function Vector4.Max(a, b) return New(max(a.x, b.x), max(a.y, b.y), max(a.z, b.z), max(a.w, b.w)) end

-- ---- operators -------------------------------------------------------------------------------

local function Wrong(op, a, b)
    error(format("cannot %s %s and %s", op, type(a), type(b)), 3)
end

Vector4.__add = function(a, b)
    if type(a) ~= "table" or type(b) ~= "table" then Wrong("add", a, b) end
    return New(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w)
end

Vector4.__sub = function(a, b)
    if type(a) ~= "table" or type(b) ~= "table" then Wrong("subtract", a, b) end
    return New(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w)
end

Vector4.__mul = function(a, b)
    if type(b) == "number" and type(a) == "table" then return New(a.x * b, a.y * b, a.z * b, a.w * b) end
    if type(a) == "number" and type(b) == "table" then return New(b.x * a, b.y * a, b.z * a, b.w * a) end
    Wrong("multiply", a, b)
end

Vector4.__div = function(a, b)
    if type(b) ~= "number" or type(a) ~= "table" then Wrong("divide", a, b) end
    return New(a.x / b, a.y / b, a.z / b, a.w / b)
end

Vector4.__unm = function(v) return New(-v.x, -v.y, -v.z, -v.w) end

-- Equal when less than 1e-5 apart.
Vector4.__eq = function(a, b)
    local dx, dy, dz, dw = a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w
    return dx * dx + dy * dy + dz * dz + dw * dw < 1e-10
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

Vector4.__tostring = function(v)
    return "(" .. Num(v.x) .. ", " .. Num(v.y) .. ", " .. Num(v.z) .. ", " .. Num(v.w) .. ")"
end
