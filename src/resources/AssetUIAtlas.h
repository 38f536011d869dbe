// AssetUIAtlas: an authored UI sprite atlas, one texture and the sprites cut from it,
// looked up by sprite name. The view manager loads atlases named "ui_atlas_{0}", keeps
// and counts them, and disposes one when it gives it up.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Varnix::Assets {

// One sprite of an authored atlas: its name, its rectangle in the texture's pixels (x, y from
// the bottom left, width, height), its pivot (0.5, 0.5 the centre) and its slicing border
// (left, bottom, right, top, in pixels), and how many of its pixels make one world unit when
// it is drawn in the scene.
struct AtlasSprite {
    PELLOR_RECORD(AtlasSprite)
    std::string name;
    Pellor::Rect rect;
    Pellor::Vector2 pivot{0.5f, 0.5f};
    Pellor::Vector4 border;
    float pixelsPerUnit = 100;
};

class AssetUIAtlas : public Pellor::Asset {
    PELLOR_CLASS(AssetUIAtlas)
public:
    std::shared_ptr<Pellor::Texture2D> texture;

    // The sprites: set by code, or cut from the texture by the authored rectangles on first use.
    const std::vector<std::shared_ptr<Pellor::Sprite>>& sprites();
    void setSprites(std::vector<std::shared_ptr<Pellor::Sprite>> sprites);

    // The sprite of that name, or null with a warning while the debug console is on.
    std::shared_ptr<Pellor::Sprite> VX_GetSprite(const std::string& spriteName);
    std::shared_ptr<Pellor::Sprite> operator[](const std::string& spriteName) { return VX_GetSprite(spriteName); }
    // The same without the warning.
    std::shared_ptr<Pellor::Sprite> VX_GetSpriteInMap(const std::string& spriteName);
    bool VX_CheckSprite(const std::string& spriteName);
    // Its sprites, for a template's sprite field that names one of them.
    std::vector<std::shared_ptr<Pellor::Sprite>> SpritesOf() override { return sprites(); }
    // The name from its last "_" on, "_" included (the whole name when it has none);
    // worked out once.
    const std::string& ShortName();
    // Empties the name map and lets go of the texture and the sprites.
    void Dispose();

protected:
    void OnDestroyContents() override { Dispose(); }

private:
    // Sprite name to sprite, built on first use, and only with a texture.
    const std::unordered_map<std::string, std::shared_ptr<Pellor::Sprite>>& DicSpriteMap();
    void CutAuthoredSprites();
    std::vector<std::shared_ptr<Pellor::Sprite>> m_Sprites;
    std::vector<AtlasSprite> m_SpriteRects;  // authored
    std::unordered_map<std::string, std::shared_ptr<Pellor::Sprite>> m_DicSpriteMap;
    std::string mShortName;
    bool m_HasShortName = false;
};

}  // namespace Varnix::Assets
