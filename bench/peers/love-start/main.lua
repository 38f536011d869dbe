-- A minimal game: quits once its first frame has been drawn.
local drawn = false
function love.update()
    if drawn then love.event.quit(0) end
end
function love.draw()
    drawn = true
end
