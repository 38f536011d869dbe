-- The arena's characters, standing in front of the scene camera (behind the menu, which the
-- escape key puts away): a hero with a blade in its hand walks a path until a crate blocks
-- it, pushes against it a while, then strikes; its pet follows it; of two like monsters, one paces to and fro, flashing
-- and leaving after-images, the other idles.
local Heroes = { blocks = 0, struck = false }

local function create(name, x, z, yaw)
    local c = Varnix.CEntitySystem.GetInstance():Create(name)
    if not c then return nil end
    c.motion:SetPosition(Vector3(x, 0, z))
    c.motion:SetEuler(yaw or 180)
    return c
end

local function pace(monster, a, b)
    monster.motion:MoveTo(a, function() pace(monster, b, a) end)
end

function Heroes.Stage()
    local crate = Varnix.AssetSystem.GetInstance():LoadObject("obj_crate")
    if crate then
        crate.transform.position = Vector3(0.95, 0, -5.2)
        crate.transform.localScale = Vector3(0.6, 0.6, 0.6)
    end
    local hero = create("hero", -0.8, -5)
    if not hero then return end
    Heroes.hero = hero
    hero.capsule.collisionrRate = 0.5
    hero.markPoint:AddWidget(Varnix.CEntitySystem.GetInstance():Create("wpn_blade"), "hand", "blade")
    hero.animator:Play("idle")
    hero.motion:MoveTo(Vector3(-0.5, 0, -5.5), nil)
    hero.motion:AddPathPoint(Vector3(0.2, 0, -5.5), nil)
    hero.motion:AddPathPoint(Vector3(1.6, 0, -5.2), nil)
    local pet = create("pet", -0.9, -4.4)
    if pet then
        pet.motion.followBounds = 0.6
        pet.motion:FollowTo(hero.sceneObject, false)
    end
    local pacer, idler = create("monster", -1.9, -1), create("monster", -0.2, -1)
    if pacer then
        pacer.animator:Play("idle")
        pacer.render:SetGhostImageAffter(3600, 0.25, Color(1, 0.9, 0.6, 0.8))
        pace(pacer, Vector3(-0.9, 0, -1), Vector3(-2.1, 0, -1))
        Heroes.pacer = pacer
    end
    if idler then idler.animator:Play("idle") end
end

-- Flashes the pacing monster now and then.
function Heroes.Tick(dt)
    Heroes.flash = (Heroes.flash or 0) + dt
    if Heroes.pacer and Heroes.flash > 1.5 then
        Heroes.flash = 0
        Heroes.pacer.render:BounceColor(Color(1, 0.2, 0.2, 1), Color(1, 1, 1, 1), 0.6, "_Color")
    end
end

function Heroes.OnEvent(name, arg, a2, a3, a4, a5)
    if name == "E_INPUT_ESCAPE" then
        Varnix.UIManager.GetInstance():CloseView("ui_view_main")
        return false
    elseif name == "E_AVATAR_BLOCK" and arg == Heroes.hero then
        Heroes.blocks = Heroes.blocks + 1
        print("arena: blocked by " .. a2.name .. " (" .. Heroes.blocks .. ")")
        -- It leans on the crate for a while (the blocks come at its collision rate), then strikes.
        if Heroes.blocks == 3 and not Heroes.struck then
            Heroes.struck = true
            arg.motion:SetStay()
            arg.motion:TurnForward(Vector3(0, 0, -1))
            arg.animator:Play("attack;idle", true, 1, "", nil)
        end
        return true
    elseif name == "E_ANIMATION_CLIP" then
        print("arena: " .. a2 .. " sends " .. a4 .. " " .. a5)
        return true
    end
    return false
end

return Heroes
