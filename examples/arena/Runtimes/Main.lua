-- Arena: the example game's entry script. The host calls these globals; the modules
-- under Runtimes/Lua/ load before MainAwake and sit in their folder's table (Lua.work).

function MainAwake()
    print("arena: awake")
end

function MainStart()
    local arena = Lua.work.Arena
    print("arena: " .. arena.Greeting())
    -- The title banner, from its template, on the UI canvas; its text from the language table.
    local title = Varnix.AssetSystem.GetInstance():LoadObject("ui_arena_title")
    if title then
        title.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)
        local label = title.transform:Find("banner/title")
        if label then
            label.sceneObject:GetComponent("Text").text = Varnix.LanguageDB.GetInstance():Lan("lb_arena_title")
        end
    end
    -- A burst of sparks behind the banner, played from the effect pool.
    Varnix.FXManager.GetInstance():Play("efx_arena_burst", Vector3(0, 0, 2))
    -- The totem (made by scripts/make-art) bends below the banner, in front of the scene camera.
    local totem = Varnix.AssetSystem.GetInstance():LoadObject("totem")
    if totem then
        totem.transform.position = Vector3(0, -5, 0)
        totem.transform.localScale = Vector3(1.4, 1.4, 1.4)
        totem:GetComponent("Animator"):Play("Bend")
    end
end

function MainUpdate(dt, unscaledDt)
    Lua.work.Arena.Tick(dt)
end

function OnHandleEvent(name, ...)
    if name == "E_INPUT_ESCAPE" then
        print("arena: escape")
    end
end

function OnHandleProtocol(id, buffer)
    print("arena: packet " .. tostring(id))
end
