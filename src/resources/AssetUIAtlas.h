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

class AssetUIAtlas : public Pellor::Asset {
    PELLOR_CLASS(AssetUIAtlas)
public:
    std::shared_ptr<Pellor::Texture2D> texture;

    const std::vector<std::shared_ptr<Pellor::Sprite>>& sprites() const { return m_Sprites; }
    void setSprites(std::vector<std::shared_ptr<Pellor::Sprite>> sprites);

    // The sprite of that name, or null with a warning while the debug console is on.
    std::shared_ptr<Pellor::Sprite> VX_GetSprite(const std::string& spriteName);
    std::shared_ptr<Pellor::Sprite> operator[](const std::string& spriteName) { return VX_GetSprite(spriteName); }
    // The same without the warning.
    std::shared_ptr<Pellor::Sprite> VX_GetSpriteInMap(const std::string& spriteName);
    bool VX_CheckSprite(const std::string& spriteName);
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
    std::vector<std::shared_ptr<Pellor::Sprite>> m_Sprites;
    std::unordered_map<std::string, std::shared_ptr<Pellor::Sprite>> m_DicSpriteMap;
    std::string mShortName;
    bool m_HasShortName = false;
};

}  // namespace Varnix::Assets
