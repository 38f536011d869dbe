-- Plane: the points p with Dot(normal, p) + distance == 0, kept as a unit `normal` and the
-- signed `distance` from the origin (plain fields). Owned by the interpreter.

local setmetatable, type, tostring = setmetatable, type, tostring
local V3, Dot, Cross = Vector3.New, Vector3.Dot, Vector3.Cross

Plane = {}
local Plane = Plane
Plane.__name = "Plane"
Plane.__index = Plane

local function Unit(v) return V3(v.x, v.y, v.z):Normalize() end

-- Plane(normal, distance), Plane(normal, point on it) or Plane(a, b, c) through three
-- points, clockwise seen from the side the normal points to.
local function New(a, b, c)
    local p = setmetatable({ normal = V3(0, 1, 0), distance = 0 }, Plane)
    if c ~= nil then return p:Set3Points(a, b, c) end
    if type(b) == "table" then return p:SetNormalAndPosition(a, b) end
    if a ~= nil then p.normal = Unit(a) end
    p.distance = b or 0
    return p
end
Plane.New = New

setmetatable(Plane, { __call = function(_, a, b, c) return New(a, b, c) end })

function Plane:SetNormalAndPosition(normal, point)
    self.normal = Unit(normal)
    self.distance = -Dot(self.normal, point)
    return self
end

function Plane:Set3Points(a, b, c)
    self.normal = Cross(V3(b.x - a.x, b.y - a.y, b.z - a.z), V3(c.x - a.x, c.y - a.y, c.z - a.z)):Normalize()
    self.distance = -Dot(self.normal, a)
    return self
end

function Plane:Clone()
    return setmetatable({ normal = V3(self.normal.x, self.normal.y, self.normal.z), distance = self.distance }, Plane)
end

-- Signed: positive on the side the normal points to.
function Plane:GetDistanceToPoint(p) return Dot(self.normal, p) + self.distance end

function Plane:GetSide(p) return Dot(self.normal, p) + self.distance > 0 end

function Plane:SameSide(a, b)
    local da, db = self:GetDistanceToPoint(a), self:GetDistanceToPoint(b)
    return (da > 0 and db > 0) or (da <= 0 and db <= 0)
end

function Plane:ClosestPointOnPlane(p)
    local n, d = self.normal, Dot(self.normal, p) + self.distance
    return V3(p.x - n.x * d, p.y - n.y * d, p.z - n.z * d)
end

-- Whether the ray meets the plane ahead of its origin, and the distance along the ray
-- (negative when the plane lies behind; 0 when the ray runs parallel to it).
function Plane:Raycast(ray)
    local along = Dot(ray.direction, self.normal)
    local toPlane = -Dot(ray.origin, self.normal) - self.distance
    if Mathf.Approximately(along, 0) then return false, 0 end
    local enter = toPlane / along
    return enter > 0, enter
end

Plane.__tostring = function(p)
    return "(normal:" .. tostring(p.normal) .. ", distance:" .. tostring(p.distance) .. ")"
end
