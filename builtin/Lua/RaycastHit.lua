-- RaycastHit: what a ray cast found, a plain record with the fields the engine reports
-- (point, normal, distance, collider); `transform` is the collider's. Owned by the interpreter.

local setmetatable = setmetatable
local V3 = Vector3.New

RaycastHit = {}
local RaycastHit = RaycastHit
RaycastHit.__name = "RaycastHit"

local function New(point, normal, distance, collider)
    local p, n = point or V3(0, 0, 0), normal or V3(0, 0, 0)
    return setmetatable({
        point = V3(p.x, p.y, p.z),
        normal = V3(n.x, n.y, n.z),
        distance = distance or 0,
        collider = collider,
    }, RaycastHit)
end
RaycastHit.New = New

setmetatable(RaycastHit, {
    __call = function(_, point, normal, distance, collider) return New(point, normal, distance, collider) end,
})

local getters = {
    transform = function(h)
        local c = h.collider
        if c == nil then return nil end
        return c.transform
    end,
}

RaycastHit.__index = function(h, k)
    local m = RaycastHit[k]
    if m ~= nil then return m end
    local get = getters[k]
    if get then return get(h) end
end
