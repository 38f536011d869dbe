/*
 * Plays a sprite image through a set of frames by counting time in Update. VX_InitSpriteSet
 * derives a name prefix from the current sprite and asks UIManager for the matching frames.
 * VX_Play resets the index and both time counters, hides the image if there is a delay and shows
 * the first frame. Update then runs down the delay before it steps the index according to the
 * mode, and does nothing while the set is empty.
 */
#include "ui/anim/UISpriteAnimation.h"

#include "engine/object/Time.h"
#include "engine/render/Sprite.h"
#include "ui/root/UIManager.h"

namespace Varnix {

const Pellor::EnumInfo& DescribeEnum(UISpriteAnimation::AnimatedModeType*) {
    static const Pellor::EnumInfo e("AnimatedModeType", {{"Once", 0}, {"Loop", 1}, {"PingPong", 2}});
    return e;
}

namespace {

// The name without its last character, a whole UTF-8 code point.
std::string WithoutLastCharacter(const std::string& name) {
    if (name.empty()) return name;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte. Only one character
    // goes: "walk_1" gives "walk_", but "walk_12" gives "walk_1".
    size_t end = name.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

}  // namespace

void UISpriteAnimation::ShowFrame(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_SpriteSet.size()) return;
    setSprite(m_SpriteSet[static_cast<size_t>(index)]);
}

void UISpriteAnimation::VX_Play() {
    active = true;
    setEnabled(true);
    m_CurrentIdx = 0;
    m_IntervalBuffer = 0;
    m_DelayBuffer = 0;
    // Captured only while the image is not hidden. A second play during a delay would otherwise
    // save the transparent colour and restore that.
    if (!m_DelayHidden) m_SourceColor = color();
    if (delay > 0) {
        Pellor::Color c = m_SourceColor;
        c.a = 0;
        setColor(c);
        m_DelayHidden = true;
    } else if (m_DelayHidden) {
        // An earlier play's delay is cut short: nothing would give the colour back later.
        setColor(m_SourceColor);
        m_DelayHidden = false;
    }
    VX_InitSpriteSet();
    if (!m_SpriteSet.empty()) ShowFrame(0);
}

void UISpriteAnimation::VX_SetSprite(const std::string& spriteName) {
    if (spriteName.empty()) return;
    UISprite::VX_SetSprite(spriteName);
    // The prefix may occur anywhere in the new name. While it does, the loaded frames are kept and
    // only the shown sprite changes.
    if (!m_PrefixSpriteName.empty() && spriteName.find(m_PrefixSpriteName) == std::string::npos) {
        m_SpriteSet.clear();
        VX_InitSpriteSet();
    }
}

void UISpriteAnimation::VX_InitSpriteSet() {
    const std::shared_ptr<Pellor::Sprite>& current = sprite();
    // A set that already has frames is never reloaded here, so a caller that wants another one
    // clears it first, as VX_SetSprite does.
    if (!current || !m_SpriteSet.empty()) return;
    std::string prefix = WithoutLastCharacter(current->name());
    if (prefix == m_PrefixSpriteName) return;
    m_PrefixSpriteName = prefix;
    m_SpriteSet = UIManager::VX_GetInstance()->VX_GetAnimateSqueueSprites(prefix);
}

void UISpriteAnimation::OnEnable() {
    UISprite::OnEnable();
    if (!isPlayOnActive) return;
    active = true;
    setEnabled(true);
    m_CurrentIdx = 0;
    m_IntervalBuffer = 0;
    m_DelayBuffer = 0;
}

void UISpriteAnimation::Start() { VX_Play(); }

void UISpriteAnimation::Update() {
    if (!active || m_SpriteSet.empty()) return;
    float t = ignoreTimeScale ? Pellor::Time::unscaledDeltaTime : Pellor::Time::deltaTime;
    if (m_DelayBuffer < delay) {
        m_DelayBuffer += t;
        // The update that ends the delay only restores the colour; interval time starts counting
        // with the next one.
        if (m_DelayBuffer >= delay) {
            setColor(m_SourceColor);
            m_DelayHidden = false;
        }
        return;
    }
    m_IntervalBuffer += t;
    if (!(m_IntervalBuffer >= interval)) return;
    // Set to zero rather than reduced by the interval, so a long update advances one frame at most
    // and its surplus time is dropped.
    m_IntervalBuffer = 0;
    auto n = static_cast<int32_t>(m_SpriteSet.size());
    switch (animatedModeType) {
        case AnimatedModeType::Once:
            if (m_CurrentIdx < n) {
                ShowFrame(m_CurrentIdx);
            } else {
                active = false;
                if (!isPlayOnActive) setEnabled(false);
            }
            break;
        case AnimatedModeType::Loop:
            // With 3 frames, indices 0 to 2 are shown and index 3 restarts through VX_Play, which
            // also applies the delay again. The increment after the switch then leaves the index
            // at 1, as VX_Play has already shown frame 0.
            if (m_CurrentIdx < n)
                ShowFrame(m_CurrentIdx);
            else
                VX_Play();
            break;
        case AnimatedModeType::PingPong:
            if (m_CurrentIdx >= 2 * n) m_CurrentIdx = 0;
            // With 3 frames the indices 0 to 5 show 0, 1, 2, 2, 1, 0, so both end frames last two
            // intervals.
            ShowFrame(m_CurrentIdx < n ? m_CurrentIdx : 2 * n - m_CurrentIdx - 1);
            break;
    }
    ++m_CurrentIdx;
}

void UISpriteAnimation::Describe(Pellor::Class<UISpriteAnimation>& c) {
    using S = UISpriteAnimation;
    c.Base<UISprite>()
        .Module("Varnix")
        .Authored("m_SpriteSet", &S::m_SpriteSet)
        .Field("animatedModeType", &S::animatedModeType)
        .Field("ignoreTimeScale", &S::ignoreTimeScale)
        .Field("isPlayOnActive", &S::isPlayOnActive)
        .Field("interval", &S::interval)
        .Field("delay", &S::delay)
        .Field("active", &S::active)
        .Property<&S::spriteSet>("spriteSet")
        .Method<&S::VX_Play>("Play")
        .Method<&S::VX_Stop>("Stop")
        .Method<&S::VX_SetSprite>("SetSprite")
        .Method<&S::VX_InitSpriteSet>("InitSpriteSet")
        .Method<&S::Dispose>("Dispose");
}
PELLOR_DEFINE_CLASS(UISpriteAnimation)

}  // namespace Varnix
