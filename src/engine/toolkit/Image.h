// Image: a graphic that shows a sprite, or a plain rectangle in its colour without one.
#pragma once

#include "engine/toolkit/Graphic.h"

namespace Pellor {

class Sprite;

class Image : public Graphic {
    PELLOR_CLASS(Image)
public:
    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    void setSprite(std::shared_ptr<Sprite> s);
    bool preserveAspect() const { return m_PreserveAspect; }
    void setPreserveAspect(bool p);
    Texture* mainTexture() const override;
    void SetNativeSize();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Sprite> m_Sprite;
    bool m_PreserveAspect = false;
};

}  // namespace Pellor
