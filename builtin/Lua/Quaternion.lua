-- Quaternion: the scripts' rotation, a class table that is also its instances' metatable
-- (fields x, y, z, w). Space as the engine has it: left-handed, y up, +z forward, Euler angles
-- in degrees applied about z, then x, then y; positive y turns +z to +x, positive x pitches
-- down. Every formula mirrors the engine's own, so script and host agree on a rotation.
-- Owned by the interpreter.

local sqrt, sin, cos, acos, asin, atan2, abs, fmod = math.sqrt, math.sin, math.cos, math.acos, math.asin, math.atan2,
    math.abs, math.fmod
local setmetatable, rawget, rawset, type, format = setmetatable, rawget, rawset, type, string.format
local Deg2Rad, Rad2Deg, Clamp01 = Mathf.Deg2Rad, Mathf.Rad2Deg, Mathf.Clamp01
local V3 = Vector3.New

Quaternion = {}
local Quaternion = Quaternion
Quaternion.__name = "Quaternion"

local function New(x, y, z, w)
    return setmetatable({ x = x or 0, y = y or 0, z = z or 0, w = w or 1 }, Quaternion)
end
Quaternion.New = New

local statics = {
    identity = function() return New(0, 0, 0, 1) end,
}

setmetatable(Quaternion, {
    __call = function(_, x, y, z, w) return New(x, y, z, w) end,
    __index = function(_, k)
        local make = statics[k]
        if make then return make() end
    end,
})

local function Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
Quaternion.Dot = Dot

-- A (nearly) zero quaternion normalises to the identity.
local function Normalized(q)
    local m = sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w)
    if m < 1e-8 then return New(0, 0, 0, 1) end
    return New(q.x / m, q.y / m, q.z / m, q.w / m)
end

local function Mul(a, b)
    return New(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
end

-- v' = v + 2w(q x v) + 2 q x (q x v)
local function Rotate(q, v)
    local tx = 2 * (q.y * v.z - q.z * v.y)
    local ty = 2 * (q.z * v.x - q.x * v.z)
    local tz = 2 * (q.x * v.y - q.y * v.x)
    return V3(v.x + tx * q.w + (q.y * tz - q.z * ty), v.y + ty * q.w + (q.z * tx - q.x * tz),
        v.z + tz * q.w + (q.x * ty - q.y * tx))
end

-- Each angle read back in [0, 360), never 360 itself.
local function Wrap360(deg)
    local v = fmod(deg, 360)
    if v < 0 then v = v + 360 end
    if v >= 360 or v == 0 then v = 0 end
    return v
end

local function EulerAngles(q)
    q = Normalized(q)
    -- Elements of R = Ry * Rx * Rz.
    local m02 = 2 * (q.x * q.z + q.w * q.y)
    local m22 = 1 - 2 * (q.x * q.x + q.y * q.y)
    local m12 = 2 * (q.y * q.z - q.w * q.x)
    local m10 = 2 * (q.x * q.y + q.w * q.z)
    local m11 = 1 - 2 * (q.x * q.x + q.z * q.z)
    local m00 = 1 - 2 * (q.y * q.y + q.z * q.z)
    local m20 = 2 * (q.x * q.z - q.w * q.y)
    local sx = -m12
    if sx > 1 then sx = 1 elseif sx < -1 then sx = -1 end
    local x, y, z = asin(sx)
    if abs(sx) < 0.99999 then
        y = atan2(m02, m22)
        z = atan2(m10, m11)
    else
        -- Gimbal lock: the roll is folded into the heading.
        y = atan2(-m20, m00)
        z = 0
    end
    return V3(Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg))
end

local function Euler(x, y, z)
    if type(x) == "table" then x, y, z = x.x, x.y, x.z end
    local hx, hy, hz = (x or 0) * Deg2Rad * 0.5, (y or 0) * Deg2Rad * 0.5, (z or 0) * Deg2Rad * 0.5
    local qx = New(sin(hx), 0, 0, cos(hx))
    local qy = New(0, sin(hy), 0, cos(hy))
    local qz = New(0, 0, sin(hz), cos(hz))
    return Mul(Mul(qy, qx), qz)
end

Quaternion.Euler = Euler

local getters = {
    normalized = Normalized,
    eulerAngles = EulerAngles,
}

Quaternion.__index = function(q, k)
    local m = Quaternion[k]
    if m ~= nil then return m end
    local get = getters[k]
    if get then return get(q) end
end

-- Writing eulerAngles sets the rotation; any other new key is a plain field.
Quaternion.__newindex = function(q, k, v)
    if k == "eulerAngles" then
        local e = Euler(v)
        q.x, q.y, q.z, q.w = e.x, e.y, e.z, e.w
        return
    end
    rawset(q, k, v)
end

function Quaternion:Set(x, y, z, w)
    self.x, self.y, self.z, self.w = x or 0, y or 0, z or 0, w or 1
    return self
end

function Quaternion:Clone() return New(self.x, self.y, self.z, self.w) end

function Quaternion:SetEuler(x, y, z)
    local e = Euler(x, y, z)
    self.x, self.y, self.z, self.w = e.x, e.y, e.z, e.w
    return self
end

-- Normalises in place and returns this quaternion; `normalized` gives a new one.
function Quaternion:Normalize()
    local n = Normalized(self)
    self.x, self.y, self.z, self.w = n.x, n.y, n.z, n.w
    return self
end

function Quaternion.AngleAxis(degrees, axis)
    local n = Vector3.Normalize(V3(axis.x, axis.y, axis.z))
    if n.x == 0 and n.y == 0 and n.z == 0 then return New(0, 0, 0, 1) end
    local h = degrees * Deg2Rad * 0.5
    local s = sin(h)
    return New(n.x * s, n.y * s, n.z * s, cos(h))
end

-- The angle in degrees and the axis of this rotation.
function Quaternion:ToAngleAxis()
    local q = Normalized(self)
    local w = q.w
    if w > 1 then w = 1 elseif w < -1 then w = -1 end
    local angle = 2 * acos(w) * Rad2Deg
    local s = sqrt(1 - w * w)
    if s < 1e-6 then return angle, V3(1, 0, 0) end
    return angle, V3(q.x / s, q.y / s, q.z / s)
end

-- Columns are the rotated x, y and z axes.
local function FromBasis(r, u, f)
    local m00, m01, m02 = r.x, u.x, f.x
    local m10, m11, m12 = r.y, u.y, f.y
    local m20, m21, m22 = r.z, u.z, f.z
    local trace = m00 + m11 + m22
    local q
    if trace > 0 then
        local s = sqrt(trace + 1) * 2
        q = New((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s)
    elseif m00 > m11 and m00 > m22 then
        local s = sqrt(1 + m00 - m11 - m22) * 2
        q = New(0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s)
    elseif m11 > m22 then
        local s = sqrt(1 + m11 - m00 - m22) * 2
        q = New((m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s)
    else
        local s = sqrt(1 + m22 - m00 - m11) * 2
        q = New((m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s)
    end
    return Normalized(q)
end

local function IsZero(v) return v.x == 0 and v.y == 0 and v.z == 0 end

-- The rotation that turns +z to forward, keeping up as close to `up` as it can.
function Quaternion.LookRotation(forward, up)
    up = up or V3(0, 1, 0)
    local f = Vector3.Normalize(V3(forward.x, forward.y, forward.z))
    if IsZero(f) then return New(0, 0, 0, 1) end
    local r = Vector3.Cross(up, f):Normalize()
    if IsZero(r) then
        -- Looking straight along `up`: any right axis perpendicular to f will do.
        r = Vector3.Cross(abs(f.x) < 0.9 and V3(1, 0, 0) or V3(0, 0, 1), f):Normalize()
        r = Vector3.Cross(r, f):Normalize()
        if IsZero(r) then r = V3(1, 0, 0) end
    end
    return FromBasis(r, Vector3.Cross(f, r), f)
end

function Quaternion.FromToRotation(from, to)
    local a = Vector3.Normalize(V3(from.x, from.y, from.z))
    local b = Vector3.Normalize(V3(to.x, to.y, to.z))
    if IsZero(a) or IsZero(b) then return New(0, 0, 0, 1) end
    local d = Vector3.Dot(a, b)
    if d > 0.999999 then return New(0, 0, 0, 1) end
    if d < -0.999999 then
        local axis = Vector3.Cross(V3(1, 0, 0), a)
        if axis:SqrMagnitude() < 1e-6 then axis = Vector3.Cross(V3(0, 1, 0), a) end
        return Quaternion.AngleAxis(180, axis)
    end
    local c = Vector3.Cross(a, b)
    return Normalized(New(c.x, c.y, c.z, 1 + d))
end

-- The conjugate, which inverts a unit rotation.
function Quaternion.Inverse(q) return New(-q.x, -q.y, -q.z, q.w) end

function Quaternion.Lerp(a, b, t)
    t = Clamp01(t)
    local bx, by, bz, bw = b.x, b.y, b.z, b.w
    if Dot(a, b) < 0 then bx, by, bz, bw = -bx, -by, -bz, -bw end
    return Normalized(New(a.x + (bx - a.x) * t, a.y + (by - a.y) * t, a.z + (bz - a.z) * t, a.w + (bw - a.w) * t))
end

function Quaternion.Slerp(a, b, t)
    t = Clamp01(t)
    local d = Dot(a, b)
    local bx, by, bz, bw = b.x, b.y, b.z, b.w
    if d < 0 then
        bx, by, bz, bw = -bx, -by, -bz, -bw
        d = -d
    end
    if d > 0.9995 then return Quaternion.Lerp(a, New(bx, by, bz, bw), t) end
    if d > 1 then d = 1 end
    local th = acos(d)
    local s = sin(th)
    local wa, wb = sin((1 - t) * th) / s, sin(t * th) / s
    return Normalized(New(a.x * wa + bx * wb, a.y * wa + by * wb, a.z * wa + bz * wb, a.w * wa + bw * wb))
end

-- The angle in degrees between two rotations, 0 to 180.
function Quaternion.Angle(a, b)
    local d = abs(Dot(Normalized(a), Normalized(b)))
    if d > 1 then d = 1 end
    if d > 0.999999 then return 0 end
    return acos(d) * 2 * Rad2Deg
end

function Quaternion.RotateTowards(from, to, maxDegrees)
    local angle = Quaternion.Angle(from, to)
    if angle == 0 then return New(to.x, to.y, to.z, to.w) end
    local t = maxDegrees / angle
    if t > 1 then t = 1 end
    return Quaternion.Slerp(from, to, t)
end

-- ---- operators -------------------------------------------------------------------------------

-- Quaternion * Quaternion composes (the right one applies first); Quaternion * Vector3 rotates.
Quaternion.__mul = function(a, b)
    if type(a) == "table" and type(b) == "table" then
        if getmetatable(b) == Quaternion or rawget(b, "w") ~= nil then return Mul(a, b) end
        return Rotate(a, b)
    end
    error(format("cannot multiply Quaternion and %s", type(type(a) == "table" and b or a)), 2)
end

-- Equal when every component is within 1e-5 of the other's.
Quaternion.__eq = function(a, b)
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

Quaternion.__tostring = function(q)
    return "(" .. Num(q.x) .. ", " .. Num(q.y) .. ", " .. Num(q.z) .. ", " .. Num(q.w) .. ")"
end
