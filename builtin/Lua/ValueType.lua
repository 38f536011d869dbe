-- ValueType: the shared base of the scripts' value types. It runs after them, so it makes
-- each of them derive from it here: a member a class table lacks is looked up in ValueType.
-- Owned by the interpreter.

local getmetatable, setmetatable, rawget, tostring, type = getmetatable, setmetatable, rawget, tostring, type

ValueType = {}
local ValueType = ValueType
ValueType.__name = "ValueType"
ValueType.__index = ValueType

setmetatable(ValueType, { __call = function() return setmetatable({}, ValueType) end })

function ValueType:GetType() return typeof(self) end
function ValueType:Equals(other) return self == other end
function ValueType:ToString() return tostring(self) end

-- The value types defined before this file.
local derived = {
    "Vector3", "Quaternion", "Vector2", "Vector4", "Color", "Ray", "Bounds", "RaycastHit", "Touch", "LayerMask", "Plane",
}

for _, name in ipairs(derived) do
    local cls = rawget(_G, name)
    local meta = type(cls) == "table" and getmetatable(cls)
    if meta then
        local own = meta.__index
        if type(own) == "function" then
            meta.__index = function(t, k)
                local v = own(t, k)
                if v ~= nil then return v end
                return ValueType[k]
            end
        else
            meta.__index = ValueType
        end
    end
end
