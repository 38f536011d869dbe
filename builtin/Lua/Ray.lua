-- Ray: an origin and a normalised direction (plain fields holding Vector3 values), as the
-- scripts build them for ray casts. Owned by the interpreter.

local setmetatable, tostring = setmetatable, tostring
local V3 = Vector3.New

Ray = {}
local Ray = Ray
Ray.__name = "Ray"
Ray.__index = Ray

-- The ray keeps copies, so moving the caller's vectors later leaves it as it was.
local function New(origin, direction)
    local o = origin or V3(0, 0, 0)
    local d = direction or V3(0, 0, 1)
    return setmetatable({
        origin = V3(o.x, o.y, o.z),
        direction = V3(d.x, d.y, d.z):Normalize(),
    }, Ray)
end
Ray.New = New

setmetatable(Ray, { __call = function(_, origin, direction) return New(origin, direction) end })

function Ray:GetPoint(distance)
    local o, d = self.origin, self.direction
    return V3(o.x + d.x * distance, o.y + d.y * distance, o.z + d.z * distance)
end

function Ray:Clone() return New(self.origin, self.direction) end

Ray.__tostring = function(r)
    return "Origin: " .. tostring(r.origin) .. ", Dir: " .. tostring(r.direction)
end
