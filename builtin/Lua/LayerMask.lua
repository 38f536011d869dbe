-- LayerMask: a set of the engine's 32 layers as one whole number (`value`, bit n for layer n,
-- kept in the signed 32-bit range the host reads). Layers are named by the table the game or
-- host gives as LayerMask.names ([layer] = name, layers 0 to 31); without one, and for any
-- number, a layer is named by its number. Owned by the interpreter.

local setmetatable, type, tonumber, tostring, floor = setmetatable, type, tonumber, tostring, math.floor

LayerMask = {}
local LayerMask = LayerMask
LayerMask.__name = "LayerMask"
LayerMask.__index = LayerMask

local function New(value)
    return setmetatable({ value = value or 0 }, LayerMask)
end
LayerMask.New = New

setmetatable(LayerMask, { __call = function(_, value) return New(value) end })

-- The layer of a name or number, or -1.
function LayerMask.NameToLayer(name)
    local n = tonumber(name)
    if n then
        if n >= 0 and n <= 31 and n == floor(n) then return n end
        return -1
    end
    local names = LayerMask.names
    if type(names) == "table" then
        for layer = 0, 31 do
            if names[layer] == name then return layer end
        end
    end
    return -1
end

-- The name of a layer: its entry in the name table, else the number as text.
function LayerMask.LayerToName(layer)
    local names = LayerMask.names
    if type(names) == "table" and names[layer] ~= nil then return names[layer] end
    if type(layer) == "number" and layer >= 0 and layer <= 31 and layer == floor(layer) then
        return tostring(layer)
    end
    return ""
end

-- The mask of the named layers (names or numbers, given one by one or as one array);
-- unknown names add nothing.
function LayerMask.GetMask(...)
    local list, n = { ... }, select("#", ...)
    if n == 1 and type(list[1]) == "table" then
        list = list[1]
        n = #list
    end
    local bits = {}
    local mask = 0
    for i = 1, n do
        local layer = list[i] ~= nil and LayerMask.NameToLayer(list[i]) or -1
        if layer >= 0 and not bits[layer] then
            bits[layer] = true
            mask = mask + 2 ^ layer
        end
    end
    -- Layer 31 is the sign bit.
    if mask >= 2 ^ 31 then mask = mask - 2 ^ 32 end
    return mask
end

LayerMask.__tostring = function(m) return tostring(m.value) end
