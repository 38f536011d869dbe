-- The hero turning in a preview on the heroes page: a pooled hero of its own, shown by the
-- page's preview element; a drag turns it further, and a press names it.

local HeroPreview = {}

function HeroPreview.Show(page)
    local preview = page and page.pv_hero
    if not preview or HeroPreview.hero then return end
    local hero = Varnix.CEntitySystem.GetInstance():Create("hero")
    if not hero then return end
    preview:AddObject(hero, "hero")
    -- Close up: the hero is about one and a half units tall.
    preview.previewPos = Vector3(0, 0.8, 2.6)
    preview.previewEuler = Vector3(5, 180, 0)
    preview.FOV = 40
    HeroPreview.hero = hero
end

function HeroPreview.Tick(dt)
    local hero = HeroPreview.hero
    if not hero then return end
    -- Once the preview gives it back to the pool it is no longer ours: the pool destroys
    -- it when it has idled long enough, and the next page shows a new one.
    if hero.isReleased then
        HeroPreview.hero = nil
        return
    end
    local e = hero.localEuler
    hero.localEuler = Vector3(e.x, (e.y + 45 * dt) % 360, e.z)
end

function HeroPreview.OnEvent(name, arg)
    if name ~= "hero_preview" then return false end
    print("arena: the hero preview was pressed")
    return true
end

return HeroPreview
