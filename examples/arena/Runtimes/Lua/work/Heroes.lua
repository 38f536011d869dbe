-- The arena's characters on the map: the hero with a blade in its hand and its pet at its
-- heel, and three monsters. During a fight the monsters find their way to the hero round
-- the crates; one leaves after-images as it runs. Arrows cost a monster a third of its
-- life; the last one down ends the fight.
local Heroes = { blocks = 0, monsters = {} }

-- The heroes the heroes page offers: the knight walks steadily, the mage quicker, in violet.
local KINDS = { Knight = { speed = 1.5, tint = Color(1, 1, 1, 1) }, Mage = { speed = 2.4, tint = Color(0.75, 0.6, 1.3, 1) } }
Heroes.kind = "Knight"
local TILES = { Knight = Color(0.75, 0.75, 0.8, 1), Mage = Color(0.45, 0.3, 0.7, 1) }

local SPOTS = { Vector3(-3, 0, 3.5), Vector3(3, 0, 3.5), Vector3(0.5, 0, 2.2) }
local LIFE = 75

local function create(name, at, yaw)
    local c = Varnix.CEntitySystem.GetInstance():Create(name)
    if not c then return nil end
    c.motion:SetPosition(at)
    c.motion:SetEuler(yaw or 0)
    return c
end

-- The monsters at their spots, alive again.
function Heroes.Spawn()
    for i, at in ipairs(SPOTS) do
        local m = Heroes.monsters[i]
        if not (m and m.body) then
            m = { body = create("monster", at, 180) }
            Heroes.monsters[i] = m
        end
        if m.body then
            m.life = LIFE
            m.body.motion:SetPosition(at)
            m.body.motion:SetStay()
            m.body.animator:Play("idle")
        end
    end
    local runner = Heroes.monsters[3] and Heroes.monsters[3].body
    if runner then runner.render:SetGhostImageAffter(3600, 0.25, Color(1, 0.6, 0.5, 0.8)) end
end

function Heroes.Stage(map)
    Heroes.map = map
    local hero = create("hero", Vector3(-0.5, 0, -3.5), 0)
    if not hero then return end
    Heroes.hero = hero
    hero.capsule.collisionrRate = 0.5
    hero.markPoint:AddWidget(Varnix.CEntitySystem.GetInstance():Create("wpn_blade"), "hand", "blade")
    hero.animator:Play("idle")
    local pet = create("pet", Vector3(-1.2, 0, -4.2), 0)
    if pet then
        pet.motion.followBounds = 0.6
        pet.motion:FollowTo(hero.sceneObject, false)
    end
    Heroes.Spawn()
end

-- The heroes page's tiles: the hero fights as `name` from now on, at its pace and in its
-- colours, with its name over its head.
function Heroes.Pick(name)
    local kind = KINDS[name]
    if not kind then return end
    Heroes.kind = name
    if Heroes.hero then
        Heroes.hero.motion.speedMove = kind.speed
        Heroes.hero.render:SetColor("_Color", kind.tint)
    end
    local shown = Lua.work.HeroPreview.hero
    if shown and not shown.isReleased then shown.render:SetColor("_Color", kind.tint) end
    Heroes.ShowPicked(Heroes.page)
    print("arena: the hero is the " .. name)
end

-- The heroes page shows the picked hero's tile in colour, the others greyed.
function Heroes.ShowPicked(page)
    Heroes.page = page
    if not (page and page.sceneObject) then return end
    for name, colour in pairs(TILES) do
        local k = name == Heroes.kind and 1 or 0.4
        page["bt_" .. string.lower(name)].sceneObject:GetComponent("Image").color =
            Color(colour.r * k, colour.g * k, colour.b * k, 1)
    end
end

-- The live monster nearest the hero, if any.
function Heroes.Nearest()
    local hero, best, bestDist = Heroes.hero, nil, math.huge
    if not hero then return nil end
    local at = hero.sceneObject.transform.position
    for _, m in ipairs(Heroes.monsters) do
        if m.body and m.life > 0 then
            local d = (m.body.sceneObject.transform.position - at).magnitude
            if d < bestDist then best, bestDist = m, d end
        end
    end
    return best
end

function Heroes.Alive()
    local n = 0
    for _, m in ipairs(Heroes.monsters) do
        if m.body and m.life > 0 then n = n + 1 end
    end
    return n
end

-- While `on`, the monsters come for the hero; off, they stand where they are.
function Heroes.Chase(on)
    Heroes.chasing = on
    Heroes.wait = 0
    if not on then
        for _, m in ipairs(Heroes.monsters) do
            if m.body then m.body.motion:SetStay() end
        end
    end
end

function Heroes.Tick(dt)
    if not (Heroes.chasing and Heroes.hero and Heroes.map) then return end
    Heroes.wait = Heroes.wait - dt
    if Heroes.wait > 0 then return end
    Heroes.wait = 1.2
    local nav = Varnix.NavigateManager.GetInstance()
    local at = Heroes.hero.sceneObject.transform.position
    for _, m in ipairs(Heroes.monsters) do
        if m.body and m.life > 0 then nav:NavigateAvatarTo(m.body, Heroes.map, at, 1.1, nil) end
    end
end

-- An arrow reached `obj`: the monster it belongs to loses life; true when it was one.
function Heroes.Hit(obj, damage)
    for _, m in ipairs(Heroes.monsters) do
        if m.body and m.life > 0 and m.body.sceneObject == obj then
            m.life = m.life - damage
            m.body.render:BounceColor(Color(1, 0.2, 0.2, 1), Color(1, 1, 1, 1), 0.4, "_Color")
            if m.life <= 0 then
                m.body.motion:SetStay()
                m.body.render:StopGhostImageAffter()
                m.body.sceneObject:SetActive(false)
            end
            return true
        end
    end
    return false
end

-- Puts the fallen monsters back on their feet.
function Heroes.Revive()
    for _, m in ipairs(Heroes.monsters) do
        if m.body then m.body.sceneObject:SetActive(true) end
    end
    Heroes.Spawn()
end

function Heroes.OnEvent(name, arg, a2, a3, a4, a5)
    if name == "E_AVATAR_BLOCK" and arg == Heroes.hero then
        Heroes.blocks = Heroes.blocks + 1
        if Heroes.blocks % 10 == 1 then print("arena: blocked by " .. a2.name) end
        return true
    elseif name == "E_ANIMATION_CLIP" then
        print("arena: " .. a2 .. " sends " .. a4 .. " " .. a5)
        return true
    end
    return false
end

return Heroes
