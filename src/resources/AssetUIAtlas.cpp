/*
 * Serves an atlas's sprites, as a list or by name. Lookups go through a name map that is filled
 * from the sprite list, and the list itself is cut from the texture when only rectangles are
 * present. Both steps run on demand, so a getter may change the object's state. Replacing the
 * sprites or disposing the atlas empties the map, and the next lookup starts from what is left.
 */
#include "resources/AssetUIAtlas.h"

#include <fmt/format.h>

#include "core/log/Debugger.h"

namespace Varnix::Assets {

void AssetUIAtlas::setSprites(std::vector<std::shared_ptr<Pellor::Sprite>> sprites) {
    m_Sprites = std::move(sprites);
    // The rectangles go too, otherwise setting an empty list would be undone by the next
    // CutAuthoredSprites.
    m_SpriteRects.clear();
    m_DicSpriteMap.clear();
}

void AssetUIAtlas::CutAuthoredSprites() {
    if (!m_Sprites.empty() || m_SpriteRects.empty() || !texture) return;
    for (const AtlasSprite& a : m_SpriteRects) {
        std::shared_ptr<Pellor::Sprite> s = Pellor::Sprite::Create(texture, a.rect, a.pivot, a.pixelsPerUnit);
        // A rectangle that yields no sprite is skipped, so positions in m_Sprites need not match
        // those in m_SpriteRects.
        if (!s) continue;
        s->setName(a.name);
        s->setBorder(a.border);
        m_Sprites.push_back(std::move(s));
    }
}

const std::vector<std::shared_ptr<Pellor::Sprite>>& AssetUIAtlas::sprites() {
    CutAuthoredSprites();
    return m_Sprites;
}

const std::unordered_map<std::string, std::shared_ptr<Pellor::Sprite>>& AssetUIAtlas::DicSpriteMap() {
    CutAuthoredSprites();
    // Of several sprites with one name, emplace keeps the first. Without a texture the map stays
    // empty, even if sprites() has entries.
    if (m_DicSpriteMap.empty() && texture)
        for (const auto& s : m_Sprites)
            if (s) m_DicSpriteMap.emplace(s->name(), s);
    return m_DicSpriteMap;
}

std::shared_ptr<Pellor::Sprite> AssetUIAtlas::VX_GetSpriteInMap(const std::string& spriteName) {
    const auto& map = DicSpriteMap();
    auto it = map.find(spriteName);
    return it == map.end() ? nullptr : it->second;
}

std::shared_ptr<Pellor::Sprite> AssetUIAtlas::VX_GetSprite(const std::string& spriteName) {
    std::shared_ptr<Pellor::Sprite> s = VX_GetSpriteInMap(spriteName);
    if (!s && Debugger::IsActive)
        Debugger::VX_Warn(fmt::format("Sprite[{0}] in Atlas[{1}] is Null ", spriteName, name()));
    return s;
}

bool AssetUIAtlas::VX_CheckSprite(const std::string& spriteName) { return DicSpriteMap().contains(spriteName); }

const std::string& AssetUIAtlas::ShortName() {
    if (!m_HasShortName) {
        m_HasShortName = true;
        // For "ui_atlas_bag" the last "_" is at 8, which gives "_bag".
        size_t cut = name().rfind('_');
        mShortName = cut == std::string::npos ? name() : name().substr(cut);
    }
    return mShortName;
}

// The rectangles stay, so giving the atlas a texture again lets the sprites be cut anew. Sprites
// that callers still hold live on through their shared pointers.
void AssetUIAtlas::Dispose() {
    m_DicSpriteMap.clear();
    texture.reset();
    m_Sprites.clear();
}

void AtlasSprite::Describe(Pellor::Record<AtlasSprite>& r) {
    r.Field("name", &AtlasSprite::name)
        .Field("rect", &AtlasSprite::rect)
        .Field("pivot", &AtlasSprite::pivot)
        .Field("border", &AtlasSprite::border)
        .Field("pixelsPerUnit", &AtlasSprite::pixelsPerUnit);
}
PELLOR_DEFINE_RECORD(AtlasSprite)

void AssetUIAtlas::Describe(Pellor::Class<AssetUIAtlas>& c) {
    using Self = AssetUIAtlas;
    c.Module("Varnix")
        .Base<Pellor::Asset>()
        .Field("texture", &Self::texture)
        .Authored("m_Sprites", &Self::m_Sprites)
        .Authored("sprites", &Self::m_SpriteRects)
        .Property<&Self::sprites, &Self::setSprites>("sprites")
        .Property<&Self::ShortName>("ShortName")
        .Method<&Self::VX_GetSprite>("GetSprite")
        .Method<&Self::VX_GetSpriteInMap>("GetSpriteInMap")
        .Method<&Self::VX_CheckSprite>("CheckSprite")
        .Method<&Self::Dispose>("Dispose");
}
PELLOR_DEFINE_CLASS(AssetUIAtlas)

}  // namespace Varnix::Assets
