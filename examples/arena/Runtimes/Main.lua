-- Arena: the example game's entry script. The host calls these globals; the modules
-- under Runtimes/Lua/ load before MainAwake and sit in their folder's table (Lua.work).

function MainAwake()
    print("arena: awake")
end

-- The main menu over the arena: the title from the language table, the motto in rich text,
-- the heroes page in its slot, and the login's word in the top bar.
local function showMenu()
    Varnix.UIManager.GetInstance():ShowView("UI Main", "ui_view_main", function(menu)
        if not menu then return end
        local label = menu.transform:Find("banner/title")
        if label then
            label.sceneObject:GetComponent("Text").text = Varnix.LanguageDB.GetInstance():Lan("lb_arena_title")
        end
        menu.ct_page = "ui_page_heroes"
        Lua.work.Login.Start(menu)
    end)
end

function MainStart()
    print("arena: " .. Lua.work.Arena.Greeting())
    local best = Lua.work.Fight.Best()
    if best then print(string.format("arena: the best fight so far took %.1f s", best)) end
    Varnix.UIManager.GetInstance():AddCanvas("UI Main", 0, 0)
    -- The tune of the menu, looping (the sounds come from scripts/make-art).
    Varnix.AudioManager.GetInstance():Play("snd_music")
    -- The arena, its characters, and the scene camera following the hero.
    local map = Lua.work.Arena.Build()
    Lua.work.Heroes.Stage(map)
    Lua.work.Arena.Follow(Lua.work.Heroes.hero)
    showMenu()
    Lua.work.Online.Start()
end

function MainUpdate(dt, unscaledDt)
    Lua.work.Arena.Tick(dt)
    Lua.work.Heroes.Tick(dt)
    Lua.work.Fight.Tick(dt)
    Lua.work.Online.Tick(dt)
    Lua.work.Update.Tick(unscaledDt, Lua.work.Fight.view ~= nil)
    Lua.work.HeroPreview.Tick(dt)
end

function OnHandleEvent(name, arg, ...)
    if Lua.work.Online.OnEvent(name, arg, ...) then return end
    -- The native side (and the stress run) may ask for a fresh start of the game.
    if name == "E_ARENA_REBOOT" then
        Varnix.GlobalSettings.AppReboot()
        return
    end
    if Lua.work.Heroes.OnEvent(name, arg, ...) then return end
    if Lua.work.HeroPreview.OnEvent(name, arg) then return end
    if name == "open_settings" then
        Lua.work.Settings.Open()
    elseif Lua.work.Settings.Handle(name, arg, ...) or Lua.work.Records.Handle(name) or Lua.work.Fight.Handle(name) or
        Lua.work.Notice.Handle(name) then
        return
    elseif name == "E_VIEW_ON_SHOW" and arg and arg.name == "ui_page_heroes" then
        print("arena: the heroes page is open")
        Lua.work.HeroPreview.Show(arg)
    elseif name == "E_DIP_COLLISION" then
        Lua.work.Fight.OnHit(arg, ...)
    elseif name == "arena_play" or name == "E_INPUT_ESCAPE" then
        if name == "E_INPUT_ESCAPE" then print("arena: escape") end
        Lua.work.Fight.Open(Lua.work.Heroes.hero)
    end
end

function OnHandleProtocol(id, retCode, corCode, buffer)
    if Lua.work.Online.OnPacket(id, buffer) then return end
    print("arena: packet " .. tostring(id))
end
