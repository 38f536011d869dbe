-- Color: the scripts' colour (fields r, g, b, a, each 0 to 1; alpha 1 when left out), a class
-- table that is also its instances' metatable, as the binding layer pushes and reads engine
-- colours. Owned by the interpreter.

local abs, max = math.abs, math.max
local setmetatable, type, format = setmetatable, type, string.format
local Clamp01 = Mathf.Clamp01

Color = {}
local Color = Color
Color.__name = "Color"

local function New(r, g, b, a)
    return setmetatable({ r = r or 0, g = g or 0, b = b or 0, a = a or 1 }, Color)
end
Color.New = New

-- The engine's named colours, fresh each time.
local statics = {
    red = function() return New(1, 0, 0, 1) end,
    green = function() return New(0, 1, 0, 1) end,
    blue = function() return New(0, 0, 1, 1) end,
    white = function() return New(1, 1, 1, 1) end,
    black = function() return New(0, 0, 0, 1) end,
    yellow = function() return New(1, 0.92156863, 0.015686275, 1) end,
    cyan = function() return New(0, 1, 1, 1) end,
    magenta = function() return New(1, 0, 1, 1) end,
    gray = function() return New(0.5, 0.5, 0.5, 1) end,
    grey = function() return New(0.5, 0.5, 0.5, 1) end,
    clear = function() return New(0, 0, 0, 0) end,
}

setmetatable(Color, {
    __call = function(_, r, g, b, a) return New(r, g, b, a) end,
    __index = function(_, k)
        local make = statics[k]
        if make then return make() end
    end,
})

local getters = {
    grayscale = function(c) return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b end,
    maxColorComponent = function(c) return max(c.r, c.g, c.b) end,
}

Color.__index = function(c, k)
    local m = Color[k]
    if m ~= nil then return m end
    local get = getters[k]
    if get then return get(c) end
end

function Color:Set(r, g, b, a)
    self.r, self.g, self.b, self.a = r or 0, g or 0, b or 0, a or 1
    return self
end

function Color:Clone() return New(self.r, self.g, self.b, self.a) end

function Color.LerpUnclamped(x, y, t)
    return New(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t)
end

function Color.Lerp(x, y, t) return Color.LerpUnclamped(x, y, Clamp01(t)) end

-- ---- operators -------------------------------------------------------------------------------

local function Wrong(op, x, y)
    error(format("cannot %s %s and %s", op, type(x), type(y)), 3)
end

Color.__add = function(x, y)
    if type(x) ~= "table" or type(y) ~= "table" then Wrong("add", x, y) end
    return New(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a)
end

Color.__sub = function(x, y)
    if type(x) ~= "table" or type(y) ~= "table" then Wrong("subtract", x, y) end
    return New(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a)
end

-- A colour times a colour tints channel by channel; times a number scales every channel.
Color.__mul = function(x, y)
    local tx, ty = type(x), type(y)
    if tx == "table" and ty == "table" then return New(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a) end
    if tx == "table" and ty == "number" then return New(x.r * y, x.g * y, x.b * y, x.a * y) end
    if tx == "number" and ty == "table" then return New(y.r * x, y.g * x, y.b * x, y.a * x) end
    Wrong("multiply", x, y)
end

Color.__div = function(x, y)
    if type(y) ~= "number" or type(x) ~= "table" then Wrong("divide", x, y) end
    return New(x.r / y, x.g / y, x.b / y, x.a / y)
end

-- Equal when less than 1e-5 apart.
Color.__eq = function(x, y)
    local dr, dg, db, da = x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a
    return dr * dr + dg * dg + db * db + da * da < 1e-10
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

Color.__tostring = function(c)
    return "RGBA(" .. Num(c.r) .. ", " .. Num(c.g) .. ", " .. Num(c.b) .. ", " .. Num(c.a) .. ")"
end
