/*
 * Keeps one entry per inline sprite and draws them all as a single mesh. The label's mesh build
 * clears the entries and adds new ones with positions only; texture coordinates are filled in when
 * the board builds its own mesh, where each sprite is looked up by name. That lookup also advances
 * the animation, so a rebuild is what moves a sprite to its next frame. The late update only
 * counts time and asks for a rebuild while some entry still animates.
 */
#include "ui/richtext/RTSpriteBoard.h"

#include <cmath>

#include "core/time/GTime.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "ui/richtext/RTSprite.h"

namespace Varnix {

using Pellor::Vector3;

RTSpriteBoard::RTSpriteBoard() = default;

// The colour setters don't mark the mesh dirty: a new tint shows at the next rebuild.
void RTSpriteBoard::VX_SetAlpha(float value) { SPRITE_COLOR.a = RichText::ToByte(value); }

void RTSpriteBoard::VX_SetColor(Pellor::Color value) {
    SPRITE_COLOR = {RichText::ToByte(value.r), RichText::ToByte(value.g), RichText::ToByte(value.b),
                    RichText::ToByte(value.a)};
}

// Asks for no rebuild itself; the caller does that where the board stays visible.
void RTSpriteBoard::Reset() {
    m_TmpMainTexture.reset();
    m_SpriteDatas.clear();
    SPRITE_COLOR = {255, 255, 255, 255};
}

Pellor::Texture* RTSpriteBoard::mainTexture() const { return m_TmpMainTexture.get(); }

void RTSpriteBoard::Awake() { setRaycastTarget(false); }

void RTSpriteBoard::OnDestroy() { m_TmpMainTexture.reset(); }

void RTSpriteBoard::VX_OnPopulateVertex(UIVertexStream& list, int32_t startIndex, float valOffset,
                                        const std::string& spriteName) {
    SpriteData d;
    for (int k = 0; k < 6; ++k) {
        Pellor::UIVertex& v = list[static_cast<size_t>(startIndex) + k];
        d.vertex[k].position = {v.position.x, v.position.y + valOffset, v.position.z};
        // The placeholder samples the font texture's transparent texel: it draws nothing.
        v.uv0 = {0, 0};
    }
    // A sprite that is not square keeps its proportions, centred in the square box.
    float aspect = VX_GetSpriteAspect(spriteName);
    // Corners 0, 1 and 2 are enough to give the box. In a 20 by 20 box a 40 by 20 sprite has
    // aspect 2, so sy = 0.5 and it is drawn 20 by 10; an aspect of 0.5 halves the width instead.
    float x0 = d.vertex[0].position.x, x1 = d.vertex[1].position.x;
    float y0 = d.vertex[0].position.y, y1 = d.vertex[2].position.y;
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float sx = 1, sy = 1;
    if (aspect > 1)
        sy = 1 / aspect;
    else if (aspect > 0)
        sx = aspect;
    for (VertexData& v : d.vertex) {
        v.position.x = cx + (v.position.x - cx) * sx;
        v.position.y = cy + (v.position.y - cy) * sy;
    }
    d.spriteName = spriteName;
    // "icons@coin_1" gives the prefix "icons@coin_", to which the frame number is added. Without
    // an underscore the prefix is one character, which can't name a sprite, so the animation ends
    // at the second lookup.
    size_t cut = spriteName.rfind('_');
    d.prefix = cut == std::string::npos ? spriteName.substr(0, 1) : spriteName.substr(0, cut + 1);
    m_SpriteDatas.push_back(std::move(d));
}

float RTSpriteBoard::VX_GetSpriteAspect(const std::string& spriteName) {
    std::shared_ptr<Pellor::Sprite> s = RTSprite::VX_FindSprite(spriteName);
    if (!s) return 1;
    Pellor::Rect r = s->rect();
    if (!(r.width > 0) || !(r.height > 0)) return 1;
    return r.width / r.height;
}

// Tries the prefix plus the tick, and on a miss shows the entry's own name and starts over. With
// frames 1 to 3 and the name ending in _1, tick 4 misses, the own name stands in for frame 1, and
// the next tick is 2. A miss at tick 2 means there is no second frame, so the animation is
// switched off for good.
std::shared_ptr<Pellor::Sprite> RTSpriteBoard::VX_GetSprite(const std::string& spriteName, const std::string& prefix,
                                                            int32_t& tick, bool& hasAnima) {
    std::shared_ptr<Pellor::Sprite> s;
    if (prefix.empty() || !hasAnima) {
        s = RTSprite::VX_FindSprite(spriteName);
    } else {
        s = RTSprite::VX_FindSprite(prefix + std::to_string(tick));
        if (!s) {
            if (tick == 2) hasAnima = false;
            tick = 1;
            s = RTSprite::VX_FindSprite(spriteName);
        }
    }
    if (tick < 1000000) ++tick;  // no overflow however long it runs
    return s;
}

void RTSpriteBoard::VX_UpdateUV() {
    for (size_t i = 0; i < m_SpriteDatas.size();) {
        SpriteData& d = m_SpriteDatas[i];
        std::shared_ptr<Pellor::Sprite> s = VX_GetSprite(d.spriteName, d.prefix, d.tick, d.hasAnima);
        if (!s || !s->texture()) {
            // The next entry moves into this place, so i isn't advanced.
            m_SpriteDatas.erase(m_SpriteDatas.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The whole mesh has one texture, so the sprites of one label need to share it to be drawn
        // correctly.
        m_TmpMainTexture = s->texture();
        Pellor::Vector4 uv = s->uvRect();  // uMin, vMin, uMax, vMax
        const Pellor::Vector2 corners[6] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y},
                                            {uv.z, uv.y}, {uv.x, uv.y}, {uv.x, uv.w}};
        for (int k = 0; k < 6; ++k) d.vertex[k].uv = corners[k];
        ++i;
    }
}

void RTSpriteBoard::OnPopulateMesh(Pellor::VertexHelper& vh) {
    vh.Clear();
    if (m_SpriteDatas.empty()) {
        m_TmpMainTexture.reset();
        return;
    }
    VX_UpdateUV();
    for (const SpriteData& d : m_SpriteDatas) {
        // Indices count over the whole mesh: the second sprite starts at 6 and uses triangles 6,
        // 7, 8 and 9, 10, 11.
        int start = vh.currentVertCount();
        for (const VertexData& v : d.vertex) vh.AddVert(v.position, SPRITE_COLOR, v.uv);
        vh.AddTriangle(start, start + 1, start + 2);
        vh.AddTriangle(start + 3, start + 4, start + 5);
    }
}

void RTSpriteBoard::VX_UpdateAniam() {
    float dt = GTime::DeltaTime();
    if (std::isfinite(dt) && dt > 0) m_BuffTick += dt;
    if (m_BuffTick < s_FixedAnimaInterval) return;
    // The surplus is dropped, so a long frame moves the animation one step, not several.
    m_BuffTick = 0;
    for (const SpriteData& d : m_SpriteDatas)
        if (d.hasAnima) {
            SetVerticesDirty();
            break;
        }
}

void RTSpriteBoard::LateUpdate() { VX_UpdateAniam(); }

void RTSpriteBoard::Describe(Pellor::Class<RTSpriteBoard>& c) { c.Base<Pellor::Graphic>().Module("Varnix").Hidden(); }
PELLOR_DEFINE_CLASS(RTSpriteBoard)

}  // namespace Varnix
