-- The call loops, run headless: no window shown, no sound.
function love.conf(t)
    t.window.width, t.window.height = 450, 900
    t.modules.audio, t.modules.sound = false, false
end
