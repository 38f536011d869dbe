-- The arena's round: counts the time played.
local Arena = { elapsed = 0 }

function Arena.Greeting()
    return "the round begins"
end

function Arena.Tick(dt)
    Arena.elapsed = Arena.elapsed + dt
end

return Arena
