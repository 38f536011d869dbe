-- The same loops as the player's (bench/peers/run): 2 million calls, best of five, os.clock;
-- prints nanoseconds per call and quits.
local function best(loop)
    local b = math.huge
    for _ = 1, 5 do
        local t = os.clock()
        loop()
        b = math.min(b, os.clock() - t)
    end
    return b / 2e6 * 1e9
end

function love.load()
    local world = love.physics.newWorld(0, 0)
    local body = love.physics.newBody(world, 1, 2, "dynamic")
    local method = best(function()
        local s = 0
        for _ = 1, 2e6 do s = s + body:getX() end
        return s
    end)
    local static = best(function()
        local s = 0
        for _ = 1, 2e6 do s = s + love.timer.getDelta() end
        return s
    end)
    print(string.format("method %.2f ns", method))
    print(string.format("static %.2f ns", static))
    io.stdout:flush()
    love.event.quit(0)
end
