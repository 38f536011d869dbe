-- The arena's ground and its round: the scene map with its floor and the crates of its
-- layout, the scene camera following the hero from above, the totem standing at the far
-- end, and the arrows that fly at the monsters.
local Arena = { elapsed = 0 }

function Arena.Greeting()
    return "the round begins"
end

-- The map, its crates, and the totem behind them. Gives the map.
function Arena.Build()
    local map = Varnix.CEntitySystem.GetInstance():Create("arena_map")
    if not map then return nil end
    map:LoadSceneElementLayout("arena_layout")
    -- One white sprite, tinted by each renderer, for the floor and its rim.
    local white = Varnix.UIManager.GetInstance():GetSprite("tiles@white")
    if white then
        for _, name in ipairs({ "floor", "rim", "ground" }) do
            map.transform:Find(name).sceneObject:GetComponent("SpriteRenderer").sprite = white
        end
    end
    -- The totem (made by scripts/make-art) bends at the far end of the arena. It is no
    -- entity: as a child of the map it goes when a reboot clears the entities, and the
    -- next start-up's map does not find the last one still standing.
    local totem = Varnix.AssetSystem.GetInstance():LoadObject("totem")
    if totem then
        totem.transform:SetParent(map.transform, false)
        totem.transform.position = Vector3(0, 0, 4.4)
        totem.transform.eulerAngles = Vector3(0, 180, 0)
        totem:GetComponent("Animator"):Play("Bend")
    end
    Arena.map = map
    return map
end

-- The scene camera follows `target` from above and behind.
function Arena.Follow(target)
    local camera = Varnix.SceneCamera.CreateToMainCamera()
    if not camera or not target then return end
    camera.isCheckBorder = false
    camera:SetSlope(53)
    camera.targetOffset = Vector3(0, 10, -7.5)
    camera:SetTarget(target.sceneObject, false)
end

-- An arrow from `from` at `target` (two characters), made from its template.
function Arena.Fire(from, target)
    local arrow = Varnix.CEntitySystem.GetInstance():Create("dip_arena_arrow")
    if not (arrow and from and target) then return end
    local at = from.sceneObject.transform.position + Vector3(0, 0.6, 0)
    local aim = target.sceneObject.transform.position + Vector3(0, 0.4, 0)
    arrow.position = at
    arrow.ower = from.sceneObject
    arrow:Play(target.sceneObject, aim, (aim - at).normalized)
end

function Arena.Tick(dt)
    Arena.elapsed = Arena.elapsed + dt
end

return Arena
