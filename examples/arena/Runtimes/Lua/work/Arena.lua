-- The arena's round: counts the time played.
local Arena = { elapsed = 0 }

function Arena.Greeting()
    return "the round begins"
end

-- The arena's ground: the scene map with its floor and the blocks of its layout, and the
-- scene camera on the main camera looking at it. Gives the map.
function Arena.Build()
    local map = Varnix.CEntitySystem.GetInstance():Create("arena_map")
    if not map then return nil end
    map:LoadSceneElementLayout("arena_layout")
    -- One white sprite, tinted by each renderer, for the floor and the blocks' tops.
    local white = Varnix.UIManager.GetInstance():GetSprite("tiles@white")
    if white then
        map.transform:Find("floor").sceneObject:GetComponent("SpriteRenderer").sprite = white
        local root = map.rootElements
        for i = 0, root.childCount - 1 do
            local top = root:GetChild(i):Find("top")
            if top then top.sceneObject:GetComponent("SpriteRenderer").sprite = white end
        end
    end
    local camera = Varnix.SceneCamera.CreateToMainCamera()
    if camera then
        local limit = map:GetLimitRect()
        camera:SetBoardRange(limit.x, limit.y, limit.x + limit.z, limit.y + limit.w)
        camera:SetPosition(camera.position)
    end
    Arena.map = map
    return map
end

-- The hero fires an arrow at the target, both pooled entities made from their templates.
function Arena.Fire()
    local es = Varnix.CEntitySystem.GetInstance()
    local hero, target = es:Create("obj_arena_hero"), es:Create("obj_arena_target")
    local arrow = es:Create("dip_arena_arrow")
    if not (hero and target and arrow) then return end
    hero.position, target.position = Vector3(-2.2, 4.2, 0), Vector3(2.2, 4.2, 0)
    arrow.position = hero.position
    arrow.ower = hero.sceneObject
    arrow:Play(target.sceneObject, target.position, Vector3(1, 0, 0))
end

-- What the arrow hit, as the projectile system reports it.
function Arena.OnHit(arrow, obj, point)
    print("arena: the arrow hits " .. (obj and obj.name or "nothing"))
    if obj then Lua.work.Floats.Hit(25) end
end

function Arena.Tick(dt)
    Arena.elapsed = Arena.elapsed + dt
end

return Arena
