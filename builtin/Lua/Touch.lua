-- Touch: one finger of the current frame, a plain record with the engine's fields (finger
-- id, phase, position and movement in pixels from the bottom left), and TouchPhase, the
-- names of the phase numbers. Owned by the interpreter.

local setmetatable = setmetatable
local V2 = Vector2.New

TouchPhase = { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 }

Touch = {}
local Touch = Touch
Touch.__name = "Touch"
Touch.__index = Touch

local function New(fingerId, phase, position, deltaPosition, deltaTime, tapCount)
    local p, d = position or V2(0, 0), deltaPosition or V2(0, 0)
    return setmetatable({
        fingerId = fingerId or 0,
        phase = phase or TouchPhase.Began,
        position = V2(p.x, p.y),
        deltaPosition = V2(d.x, d.y),
        deltaTime = deltaTime or 0,
        tapCount = tapCount or 1,
    }, Touch)
end
Touch.New = New

setmetatable(Touch, {
    __call = function(_, fingerId, phase, position, deltaPosition, deltaTime, tapCount)
        return New(fingerId, phase, position, deltaPosition, deltaTime, tapCount)
    end,
})
