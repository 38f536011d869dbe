-- Mathf: the scripts' float helpers, with the engine's conventions (degrees, saturating
-- conversions to whole numbers, NaN giving 0). The binding layer runs this file first, before
-- the other value types, which lean on it; the table belongs to the interpreter.

local floor, ceil, abs, sqrt, huge = math.floor, math.ceil, math.abs, math.sqrt, math.huge
local min, max = math.min, math.max

Mathf = {}

Mathf.PI = math.pi
Mathf.Deg2Rad = math.pi / 180
Mathf.Rad2Deg = 180 / math.pi
Mathf.Infinity = huge
Mathf.NegativeInfinity = -huge
-- The smallest normal float, as the engine uses it.
Mathf.Epsilon = 1.17549435e-38

local INT_MAX, INT_MIN = 2147483647, -2147483648

-- Whole numbers for the host saturate at the 32-bit bounds, and NaN gives 0.
local function ToInt(v)
    if v ~= v then return 0 end
    if v >= INT_MAX then return INT_MAX end
    if v <= INT_MIN then return INT_MIN end
    if v < 0 then return ceil(v) end
    return floor(v)
end

local function Clamp(v, lo, hi)
    if v < lo then return lo end
    if v > hi then return hi end
    return v
end

local function Clamp01(v)
    if v < 0 then return 0 end
    if v > 1 then return 1 end
    return v
end

local function Repeat(t, length)
    return Clamp(t - floor(t / length) * length, 0, length)
end

local function DeltaAngle(current, target)
    local d = Repeat(target - current, 360)
    if d > 180 then d = d - 360 end
    return d
end

local function MoveTowards(current, target, maxDelta)
    if abs(target - current) <= maxDelta then return target end
    return current + (target > current and maxDelta or -maxDelta)
end

-- Halves go to the even neighbour, as the engine rounds.
local function Round(v)
    local f = floor(v)
    local d = v - f
    if d > 0.5 then return f + 1 end
    if d < 0.5 then return f end
    if f % 2 == 0 then return f end
    return f + 1
end

Mathf.Clamp = Clamp
Mathf.Clamp01 = Clamp01
Mathf.Repeat = Repeat
Mathf.DeltaAngle = DeltaAngle
Mathf.MoveTowards = MoveTowards
Mathf.Round = Round

function Mathf.Lerp(a, b, t) return a + (b - a) * Clamp01(t) end
function Mathf.LerpUnclamped(a, b, t) return a + (b - a) * t end

function Mathf.LerpAngle(a, b, t)
    return a + DeltaAngle(a, b) * Clamp01(t)
end

function Mathf.InverseLerp(a, b, v)
    if a ~= b then return Clamp01((v - a) / (b - a)) end
    return 0
end

function Mathf.MoveTowardsAngle(current, target, maxDelta)
    local d = DeltaAngle(current, target)
    if -maxDelta < d and d < maxDelta then return target end
    return MoveTowards(current, current + d, maxDelta)
end

function Mathf.PingPong(t, length)
    t = Repeat(t, length * 2)
    return length - abs(t - length)
end

function Mathf.SmoothStep(from, to, t)
    t = Clamp01(t)
    t = -2 * t * t * t + 3 * t * t
    return to * t + from * (1 - t)
end

-- The frame's delta time when the caller gives none.
local function FrameDelta()
    local clock = rawget(_G, "Varnix")
    clock = type(clock) == "table" and clock.GTime
    local dt = clock and clock.DeltaTime
    return type(dt) == "number" and dt or 0
end

-- One critically damped step towards target. Returns the new value and the new velocity
-- (scripts have no out-parameters). A frame without time moves nothing and keeps the velocity;
-- reaching or passing the target stops there.
function Mathf.SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime)
    velocity = velocity or 0
    maxSpeed = maxSpeed or huge
    deltaTime = deltaTime or FrameDelta()
    if not (deltaTime > 0) then return current, velocity end
    local s = max(0.0001, smoothTime or 0)
    local omega = 2 / s
    local x = omega * deltaTime
    local f = 1 / (1 + x + 0.48 * x * x + 0.235 * x * x * x)
    local change = current - target
    local goal = target
    local maxChange = maxSpeed * s
    if change > maxChange or change < -maxChange then
        change = Clamp(change, -maxChange, maxChange)
        goal = current - change
    end
    local temp = (velocity + omega * change) * deltaTime
    velocity = (velocity - omega * temp) * f
    local out = goal + (change + temp) * f
    if (target - current > 0) == (out > target) then
        out = target
        velocity = 0
    end
    return out, velocity
end

function Mathf.SmoothDampAngle(current, target, velocity, smoothTime, maxSpeed, deltaTime)
    return Mathf.SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed, deltaTime)
end

function Mathf.Approximately(a, b)
    return abs(b - a) < max(1e-6 * max(abs(a), abs(b)), Mathf.Epsilon * 8)
end

function Mathf.Sign(f)
    if f >= 0 then return 1 end
    return -1
end

function Mathf.RoundToInt(v) return ToInt(Round(v)) end
function Mathf.Floor(v) return floor(v) end
function Mathf.FloorToInt(v) return ToInt(floor(v)) end
function Mathf.Ceil(v) return ceil(v) end
function Mathf.CeilToInt(v) return ToInt(ceil(v)) end
function Mathf.Abs(v) return abs(v) end
function Mathf.Sqrt(v) return sqrt(v) end
function Mathf.Pow(v, p) return v ^ p end
function Mathf.Exp(v) return math.exp(v) end
function Mathf.Log10(v) return math.log10(v) end
function Mathf.IsNan(v) return v ~= v end

function Mathf.Log(v, base)
    if base then return math.log(v) / math.log(base) end
    return math.log(v)
end

-- Min and Max take any number of values, or one array of them; none gives 0.
local function Fold(pick, first, ...)
    local list = first
    if type(first) ~= "table" then list = { first, ... } end
    local r = list[1]
    if r == nil then return 0 end
    for i = 2, #list do
        r = pick(r, list[i])
    end
    return r
end

function Mathf.Min(...) return Fold(min, ...) end
function Mathf.Max(...) return Fold(max, ...) end

Mathf.Sin, Mathf.Cos, Mathf.Tan = math.sin, math.cos, math.tan
Mathf.Asin, Mathf.Acos, Mathf.Atan = math.asin, math.acos, math.atan
Mathf.Atan2 = math.atan2
