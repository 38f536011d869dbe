-- The arena's round: counts the time played.
local Arena = { elapsed = 0 }

function Arena.Greeting()
    return "the round begins"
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
end

function Arena.Tick(dt)
    Arena.elapsed = Arena.elapsed + dt
end

return Arena
