// UISpriteAnimation: a sprite image that plays a frame animation. The frames are the atlas
// sprites named like its current sprite without the last character, numbered from 1, shown
// one per interval once, in a loop or back and forth, after an optional delay during which
// the image is transparent. Views and items own it through their templates; scripts play,
// stop and switch it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/image/UISprite.h"

namespace Pellor {
class Sprite;
}

namespace Varnix {

class UISpriteAnimation : public UISprite {
    PELLOR_CLASS(UISpriteAnimation)
public:
    enum class AnimatedModeType { Once = 0, Loop = 1, PingPong = 2 };

    UISpriteAnimation() = default;

    AnimatedModeType animatedModeType = AnimatedModeType::Once;
    bool ignoreTimeScale = false;
    bool isPlayOnActive = false;
    float interval = 0.25f;
    float delay = 0;
    bool active = true;

    const std::vector<std::shared_ptr<Pellor::Sprite>>& spriteSet() const { return m_SpriteSet; }
    int32_t currentIdx() const { return m_CurrentIdx; }
    const std::string& prefixSpriteName() const { return m_PrefixSpriteName; }

    void VX_Play();
    void VX_Stop() { active = false; }
    void VX_SetSprite(const std::string& spriteName) override;
    void VX_InitSpriteSet();
    void Dispose() { m_SpriteSet.clear(); }

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void ShowFrame(int32_t index);

    std::vector<std::shared_ptr<Pellor::Sprite>> m_SpriteSet;
    std::string m_PrefixSpriteName;
    float m_IntervalBuffer = 0;
    float m_DelayBuffer = 0;
    int32_t m_CurrentIdx = 0;
    Pellor::Color m_SourceColor{1, 1, 1, 1};
    // A play has made the image transparent for its delay, and the delay is not over: the
    // colour to restore is the one captured then, not the transparent one now.
    bool m_DelayHidden = false;
};

const Pellor::EnumInfo& DescribeEnum(UISpriteAnimation::AnimatedModeType*);

}  // namespace Varnix
