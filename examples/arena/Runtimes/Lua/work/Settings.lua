-- The arena's settings screen: music on or off, the volume with its live readout, the
-- difficulty, the player's name, and a reset that asks first. The values live here and
-- are put back on the screen each time it opens.
local Settings = {}

local defaults = { music = true, volume = 0.7, difficulty = 1, name = "" }
local values = {}
for k, v in pairs(defaults) do values[k] = v end
local view

local function greet()
  if not view then return end
  view.lb_greeting = values.name ~= "" and ("Good luck, " .. values.name .. "!") or ""
end

local function show()
  view.tg_music.isOn = values.music
  view.sl_volume.rawValue = values.volume
  view.dd_difficulty.value = values.difficulty
  view.in_name = values.name
  greet()
end

function Settings.Values() return values end

function Settings.Open()
  -- Once: a second press while the screen still loads would ask for it twice.
  if Settings.opening then return end
  Settings.opening = true
  local ui = Varnix.UIManager.GetInstance()
  ui:ShowView("UI Main", "ui_view_settings", function(v)
    Settings.opening = false
    if not v then return end
    view = v
    show()
  end)
end

local function close()
  if not view then return end
  values.name = view.in_name.text
  if values.name ~= "" then Lua.work.Login.SetName(values.name) end
  Varnix.UIManager.GetInstance():CloseView(view)
  view = nil
end

-- The screen's UI messages; true when one was the screen's.
function Settings.Handle(name, param, value, widget)
  if name == "settings_music" then
    values.music = view.tg_music.isOn
    Varnix.AudioManager.GetInstance():SetGlobalVolume(values.music and values.volume or 0)
  elseif name == "settings_volume" then
    values.volume = value
    if values.music then Varnix.AudioManager.GetInstance():SetGlobalVolume(value) end
  elseif name == "settings_difficulty" then
    values.difficulty = view.dd_difficulty.value
    print("arena: difficulty " .. view.dd_difficulty.SelectOptionText)
  elseif name == "settings_back" then
    close()
  elseif name == "settings_reset" then
    for k, v in pairs(defaults) do values[k] = v end
    show()
    print("arena: settings reset")
  else
    return false
  end
  if view and name ~= "settings_back" then
    values.name = view.in_name.text
  if values.name ~= "" then Lua.work.Login.SetName(values.name) end
    greet()
  end
  return true
end

return Settings
