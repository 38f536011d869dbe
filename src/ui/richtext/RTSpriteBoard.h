// RTSpriteBoard: the hidden child graphic of a label that draws the label's inline sprites
// in one mesh, above the text, with the texture of the last sprite it resolved, and steps
// animated sprites ("prefix_1", "prefix_2" ...) four times a second. It lives as long as the
// label; the label's mesh builds refill its entries. Takes no pointer hits.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/toolkit/Graphic.h"
#include "ui/richtext/RichText.h"

namespace Pellor {
class Sprite;
class Texture2D;
}  // namespace Pellor

namespace Varnix {

class RTSpriteBoard : public Pellor::Graphic {
    PELLOR_CLASS(RTSpriteBoard)
public:
    struct VertexData {
        Pellor::Vector3 position;
        Pellor::Vector2 uv;
    };
    struct SpriteData {
        int32_t tick = 1;
        VertexData vertex[6];
        std::string spriteName;
        std::string prefix;
        bool hasAnima = true;
    };
    static constexpr float s_FixedAnimaInterval = 0.25f;

    RTSpriteBoard();
    Pellor::Color32 SPRITE_COLOR{255, 255, 255, 255};

    void VX_ClearVertexData() { m_SpriteDatas.clear(); }
    void VX_SetAlpha(float value);
    void VX_SetColor(Pellor::Color value);
    void VX_OnPopulateVertex(UIVertexStream& list, int32_t startIndex, float valOffset, const std::string& spriteName);
    void VX_UpdateSprite() { SetVerticesDirty(); }
    void Reset();
    // Lets go of the texture.
    void Dispose() { m_TmpMainTexture.reset(); }
    const std::vector<SpriteData>& spriteDatas() const { return m_SpriteDatas; }

    Pellor::Texture* mainTexture() const override;
    void Awake() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override {}
    void OnTransformParentChanged() override {}
    void LateUpdate() override;

protected:
    void OnPopulateMesh(Pellor::VertexHelper& vh) override;

private:
    float VX_GetSpriteAspect(const std::string& spriteName);
    std::shared_ptr<Pellor::Sprite> VX_GetSprite(const std::string& spriteName, const std::string& prefix,
                                                 int32_t& tick, bool& hasAnima);
    void VX_UpdateUV();
    void VX_UpdateAniam();

    std::vector<SpriteData> m_SpriteDatas;
    std::shared_ptr<Pellor::Texture2D> m_TmpMainTexture;
    float m_BuffTick = 0;
};

}  // namespace Varnix
