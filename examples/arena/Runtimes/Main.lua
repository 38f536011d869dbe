-- Arena: the example game's entry script. The host calls these globals; the modules
-- under Runtimes/Lua/ load before MainAwake and sit in their folder's table (Lua.work).

function MainAwake()
    print("arena: awake")
end

local menu, pageOpen

-- The main menu over the arena: the title from the language table, the motto in rich text,
-- the best time so far, the heroes page in its slot, and the login's word in the top bar.
local function showMenu()
    Varnix.UIManager.GetInstance():ShowView("UI Main", "ui_view_main", function(view)
        if not view then return end
        menu = view
        local label = view.transform:Find("banner/title")
        if label then
            label.sceneObject:GetComponent("Text").text = Varnix.LanguageDB.GetInstance():Lan("lb_arena_title")
        end
        local best = Lua.work.Fight.Best()
        view.lb_best = best and string.format("Best %.1f s", best) or "No best yet"
        view.ct_page = "ui_page_heroes"
        pageOpen = true
        Lua.work.Login.Start(view)
    end)
end

-- "Heroes" folds the heroes page away, or brings it back.
local function toggleHeroes()
    if not (menu and menu.sceneObject) then return end
    if pageOpen then
        menu.ct_page:Close()
        print("arena: the heroes page is folded away")
    else
        menu.ct_page = "ui_page_heroes"
    end
    pageOpen = not pageOpen
end

function MainStart()
    print("arena: " .. Lua.work.Arena.Greeting())
    local best = Lua.work.Fight.Best()
    if best then print(string.format("arena: the best fight so far took %.1f s", best)) end
    Varnix.UIManager.GetInstance():AddCanvas("UI Main", 0, 0)
    -- The tune of the menu, looping (the sounds come from scripts/make-art).
    Varnix.AudioManager.GetInstance():Play("snd_music")
    -- The arena, its characters, and the scene camera following the hero.
    -- The fight's "Menu" button and escape come back here.
    Lua.work.Fight.onClose = showMenu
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
    elseif name == "menu_heroes" then
        toggleHeroes()
    elseif name == "pick_hero" then
        Lua.work.Heroes.Pick(arg)
    elseif Lua.work.Settings.Handle(name, arg, ...) or Lua.work.Records.Handle(name) or Lua.work.Fight.Handle(name) or
        Lua.work.Notice.Handle(name) then
        return
    elseif name == "E_VIEW_ON_SHOW" and arg and arg.name == "ui_page_heroes" then
        print("arena: the heroes page is open")
        Lua.work.HeroPreview.Show(arg)
        Lua.work.Heroes.ShowPicked(arg)
    elseif name == "E_DIP_COLLISION" then
        Lua.work.Fight.OnHit(arg, ...)
    elseif name == "arena_play" or name == "E_INPUT_ESCAPE" then
        if name == "E_INPUT_ESCAPE" then print("arena: escape") end
        -- Escape starts the fight from the menu and leaves it for the menu.
        if name == "E_INPUT_ESCAPE" and Lua.work.Fight.view then
            Lua.work.Fight.Close()
        else
            Lua.work.Fight.Open(Lua.work.Heroes.hero)
        end
    end
end

function OnHandleProtocol(id, retCode, corCode, buffer)
    if Lua.work.Online.OnPacket(id, buffer) then return end
    print("arena: packet " .. tostring(id))
end
