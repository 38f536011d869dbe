-- Updates while the game runs: now and then, outside a fight, the arena asks its update
-- server whether a newer version is there; when one is, it offers to restart into it (the
-- restart installs it before the game starts again). A check build (APP_CHECK) plays what
-- it has in place and asks nothing.
local Update = {}

local FIRST, EVERY = 5, 30  -- seconds
local wait, offered = FIRST, false

function Update.Tick(dt, fighting)
  if offered or fighting or Varnix.GlobalSettings.IsAppCheck then return end
  wait = wait - dt
  if wait > 0 then return end
  wait = EVERY
  Varnix.GlobalSettings.RequestCheckUpgrade(function(has)
    if not has or offered then return end
    offered = true
    print("arena: an update is ready")
    Lua.work.Notice.Show("Update", "A new version of the arena is ready.\nRestart to play it?", "Restart",
      function()
        print("arena: restarting into the update")
        Varnix.GlobalSettings.AppReboot()
      end, "Later", function() offered = false end)
  end)
end

return Update
