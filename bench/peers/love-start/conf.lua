function love.conf(t)
    t.window.width, t.window.height = 450, 900
end
