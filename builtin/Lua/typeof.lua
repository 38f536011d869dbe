-- typeof: the type token of a class table or of a value, the type's name as text, which is
-- also what the host's type-name parameters take: typeof(Vector3) and typeof(Vector3(1, 2, 3))
-- are both "Vector3"; a host class table and its objects give the class's name; any other
-- value gives its Lua type ("number", "table" ...), and nil gives nil. Owned by the interpreter.

local type, rawget, getmetatable, pairs, setmetatable = type, rawget, getmetatable, pairs, setmetatable

-- Host class tables carry no name of their own; they are found in their module tables once.
local known = setmetatable({}, { __mode = "k" })

local function HostClassName(t)
    local name = known[t]
    if name ~= nil then return name or nil end
    for _, module in pairs({ "Pellor", "Varnix" }) do
        local m = rawget(_G, module)
        if type(m) == "table" then
            for k, v in pairs(m) do
                if v == t and type(k) == "string" then
                    known[t] = k
                    return k
                end
            end
        end
    end
    known[t] = false
    return nil
end

function typeof(x)
    local t = type(x)
    if t == "nil" then return nil end
    if t == "table" then
        local own = rawget(x, "__name")
        if type(own) == "string" then return own end  -- a value type's class table
        local meta = getmetatable(x)
        local name = type(meta) == "table" and rawget(meta, "__name")
        if type(name) == "string" then return name end
        return HostClassName(x) or "table"
    end
    if t == "userdata" then
        local meta = getmetatable(x)
        local name = type(meta) == "table" and rawget(meta, "__name")
        if type(name) == "string" then return name end
    end
    return t
end
