#include "engine/toolkit/Image.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Pellor {

void Image::setSprite(std::shared_ptr<Sprite> s) {
    m_Sprite = std::move(s);
    SetVerticesDirty();
}

void Image::setPreserveAspect(bool p) {
    m_PreserveAspect = p;
    SetVerticesDirty();
}

Texture* Image::mainTexture() const { return m_Sprite ? m_Sprite->texture().get() : nullptr; }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !m_Sprite) return;
    rt->SetSizeWithCurrentAnchors(0, m_Sprite->rect().width);
    rt->SetSizeWithCurrentAnchors(1, m_Sprite->rect().height);
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    if (m_Sprite) {
        Vector4 uv = m_Sprite->uvRect();
        uvMin = {uv.x, uv.y};
        uvMax = {uv.z, uv.w};
        if (m_PreserveAspect && m_Sprite->rect().height > 0 && r.height > 0) {
            // Fits the sprite's proportions inside the rectangle, centred on the pivot's side.
            float aspect = m_Sprite->rect().width / m_Sprite->rect().height;
            if (r.width / r.height > aspect) {
                float w = r.height * aspect;
                r.x += (r.width - w) * rt->pivot().x;
                r.width = w;
            } else {
                float h = r.width / aspect;
                r.y += (r.height - h) * rt->pivot().y;
                r.height = h;
            }
        }
    }
    Color32 c = Color32::FromColor(m_Color);
    UIVertex q[4] = {{{r.x, r.y, 0}, c, uvMin},
                     {{r.x, r.yMax(), 0}, c, {uvMin.x, uvMax.y}},
                     {{r.xMax(), r.yMax(), 0}, c, uvMax},
                     {{r.xMax(), r.y, 0}, c, {uvMax.x, uvMin.y}}};
    vh.AddQuad(q);
}

void Image::Describe(Class<Image>& c) {
    c.Base<Graphic>()
        .Authored("sprite", &Image::m_Sprite)
        .Authored("preserveAspect", &Image::m_PreserveAspect)
        .Property<&Image::sprite, &Image::setSprite>("sprite")
        .Property<&Image::preserveAspect, &Image::setPreserveAspect>("preserveAspect")
        .Method<&Image::SetNativeSize>("SetNativeSize");
}
PELLOR_DEFINE_CLASS(Image)

}  // namespace Pellor
