-- Arena: the example game's entry script. The host calls these globals; the modules
-- under Runtimes/Lua/ load before MainAwake and sit in their folder's table (Lua.work).

function MainAwake()
    print("arena: awake")
end

function MainStart()
    local arena = Lua.work.Arena
    print("arena: " .. arena.Greeting())
    -- The main menu, shown by the view manager on the game's canvas; its title from the
    -- language table, and the heroes page opened in its slot.
    local ui = Varnix.UIManager.GetInstance()
    ui:AddCanvas("UI Main", 0, 0)
    ui:ShowView("UI Main", "ui_view_main", function(menu)
        if not menu then return end
        local label = menu.transform:Find("banner/title")
        if label then
            label.sceneObject:GetComponent("Text").text = Varnix.LanguageDB.GetInstance():Lan("lb_arena_title")
        end
        menu.ct_page = "ui_page_heroes"
    end)
    -- The tune of the menu, looping (the sounds come from scripts/make-art).
    Varnix.AudioManager.GetInstance():Play("snd_music")
    -- A burst of sparks behind the banner, played from the effect pool.
    Varnix.FXManager.GetInstance():Play("efx_arena_burst", Vector3(0, 0, 2))
    -- The arena's ground under the menu, with the scene camera looking at it.
    arena.Build()
    -- The totem (made by scripts/make-art) bends above the banner, in front of the scene camera.
    local totem = Varnix.AssetSystem.GetInstance():LoadObject("totem")
    if totem then
        totem.transform.position = Vector3(0, 2, 0)
        totem.transform.localScale = Vector3(0.8, 0.8, 0.8)
        totem:GetComponent("Animator"):Play("Bend")
    end
    -- An arrow that the hero fires across the top of the scene at the target.
    Lua.work.Arena.Fire()
    -- The hero, its pet and two monsters in front of the scene camera.
    Lua.work.Heroes.Stage()
    Lua.work.Online.Start()
end

function MainUpdate(dt, unscaledDt)
    Lua.work.Arena.Tick(dt)
    Lua.work.Heroes.Tick(dt)
    Lua.work.HeroPreview.Tick(dt)
    Lua.work.Online.Tick(dt)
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
    elseif Lua.work.Settings.Handle(name, arg, ...) or Lua.work.Records.Handle(name) then
        return
    elseif name == "E_VIEW_ON_SHOW" and arg and arg.name == "ui_page_heroes" then
        print("arena: the heroes page is open")
        Lua.work.HeroPreview.Show(arg)
    elseif name == "E_DIP_COLLISION" then
        Lua.work.Arena.OnHit(arg, ...)
    elseif name == "E_INPUT_ESCAPE" then
        print("arena: escape")
        Lua.work.Fight.Open(Lua.work.Heroes.hero)
    end
end

function OnHandleProtocol(id, retCode, corCode, buffer)
    if Lua.work.Online.OnPacket(id, buffer) then return end
    print("arena: packet " .. tostring(id))
end
