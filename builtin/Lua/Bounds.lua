-- Bounds: an axis-aligned box kept as a centre and half sizes (plain fields `center` and
-- `extents`, Vector3 values); size, min and max are computed, and writing them moves the
-- box. Owned by the interpreter.

local setmetatable, rawset, rawget, getmetatable, tostring = setmetatable, rawset, rawget, getmetatable, tostring
local min, max = math.min, math.max
local V3 = Vector3.New

Bounds = {}
local Bounds = Bounds
Bounds.__name = "Bounds"

local function New(center, size)
    local c = center or V3(0, 0, 0)
    local s = size or V3(0, 0, 0)
    return setmetatable({
        center = V3(c.x, c.y, c.z),
        extents = V3(s.x * 0.5, s.y * 0.5, s.z * 0.5),
    }, Bounds)
end
Bounds.New = New

setmetatable(Bounds, { __call = function(_, center, size) return New(center, size) end })

local function Min(b)
    local c, e = b.center, b.extents
    return V3(c.x - e.x, c.y - e.y, c.z - e.z)
end

local function Max(b)
    local c, e = b.center, b.extents
    return V3(c.x + e.x, c.y + e.y, c.z + e.z)
end

local getters = {
    size = function(b)
        local e = b.extents
        return V3(e.x * 2, e.y * 2, e.z * 2)
    end,
    min = Min,
    max = Max,
}

Bounds.__index = function(b, k)
    local m = Bounds[k]
    if m ~= nil then return m end
    local get = getters[k]
    if get then return get(b) end
end

function Bounds:SetMinMax(lo, hi)
    self.extents = V3((hi.x - lo.x) * 0.5, (hi.y - lo.y) * 0.5, (hi.z - lo.z) * 0.5)
    self.center = V3(lo.x + self.extents.x, lo.y + self.extents.y, lo.z + self.extents.z)
    return self
end

local setters = {
    size = function(b, v) b.extents = V3(v.x * 0.5, v.y * 0.5, v.z * 0.5) end,
    min = function(b, v) b:SetMinMax(v, Max(b)) end,
    max = function(b, v) b:SetMinMax(Min(b), v) end,
}

Bounds.__newindex = function(b, k, v)
    local set = setters[k]
    if set then return set(b, v) end
    rawset(b, k, v)
end

function Bounds:Clone() return New(self.center, getters.size(self)) end

-- Grows to take in a point or another box.
function Bounds:Encapsulate(p)
    if getmetatable(p) == Bounds or rawget(p, "extents") ~= nil then
        self:Encapsulate(Min(p))
        return self:Encapsulate(Max(p))
    end
    local lo, hi = Min(self), Max(self)
    return self:SetMinMax(V3(min(lo.x, p.x), min(lo.y, p.y), min(lo.z, p.z)),
        V3(max(hi.x, p.x), max(hi.y, p.y), max(hi.z, p.z)))
end

-- Grows the size by an amount (a number for every axis, or a vector).
function Bounds:Expand(amount)
    local e = self.extents
    if type(amount) == "number" then
        self.extents = V3(e.x + amount * 0.5, e.y + amount * 0.5, e.z + amount * 0.5)
    else
        self.extents = V3(e.x + amount.x * 0.5, e.y + amount.y * 0.5, e.z + amount.z * 0.5)
    end
    return self
end

-- Points on the faces are inside.
function Bounds:Contains(p)
    local lo, hi = Min(self), Max(self)
    return p.x >= lo.x and p.x <= hi.x and p.y >= lo.y and p.y <= hi.y and p.z >= lo.z and p.z <= hi.z
end

-- Boxes that touch intersect.
function Bounds:Intersects(other)
    local a0, a1, b0, b1 = Min(self), Max(self), Min(other), Max(other)
    return a0.x <= b1.x and a1.x >= b0.x and a0.y <= b1.y and a1.y >= b0.y and a0.z <= b1.z and a1.z >= b0.z
end

function Bounds:ClosestPoint(p)
    local lo, hi = Min(self), Max(self)
    return V3(min(max(p.x, lo.x), hi.x), min(max(p.y, lo.y), hi.y), min(max(p.z, lo.z), hi.z))
end

Bounds.__eq = function(a, b) return a.center == b.center and a.extents == b.extents end

Bounds.__tostring = function(b)
    return "Center: " .. tostring(b.center) .. ", Extents: " .. tostring(b.extents)
end
