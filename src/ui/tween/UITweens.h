// The UI tweens: effect-timeline elements that animate one property of a UI element, and at
// the same time UI elements addressed by the effect's name. UITweenAlpha and UITweenColor
// fade or tint a list of graphics (through their renderers or their own colours),
// UITweenUV moves raw images' texture rectangles, UITweenRandomPosition wanders towards a
// random point; UITweenEuler, UITweenPathPoint, UITweenPosition and UITweenScale move a
// rectangle with the scene tweens' own blending. The timeline drives them; they are
// components of the element's object, which owns them, and hold the graphics by handles.
#pragma once

#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Curve.h"
#include "engine/object/Value.h"
#include "scene/effect/ETweenBase.h"
#include "scene/effect/ETweenPath.h"
#include "scene/effect/ETweenTransform.h"
#include "ui/tween/UITweenElement.h"

namespace Pellor {
class Graphic;
class RawImage;
}  // namespace Pellor

namespace Varnix {

// What the two colour tweens share: their ends, their curve and the graphics they write,
// through the graphics' renderer tints or their own colours; with dynamic binding the list
// is found again on the object and its active descendants.
template <typename V>
class UIGraphicTween : public UITweenElement<ETweenBase> {
public:
    V source;
    V target;
    const Pellor::FloatCurve& curve() const { return m_Curve; }
    bool dynamicBind() const { return m_DynamicBind; }
    void setDynamicBind(bool v) { m_DynamicBind = v; }
    Pellor::ValueList listGraphic() const;

protected:
    UIGraphicTween(V from, V to) : source(from), target(to) {}
    // Renderer mode writes the tint (taking the graphic's colour channels as they are),
    // else the graphic's own colour.
    void Put(Pellor::Graphic& g, Pellor::Color c) const;
    void Rebind();
    // The members both show: the description of each calls it.
    template <typename T>
    static void DescribeMembers(Pellor::Class<T>& c);

    Pellor::FloatCurve m_Curve;
    bool m_CtrlRenderer = true;
    bool m_DynamicBind = false;
    std::vector<Pellor::Ref<Pellor::Graphic>> m_ListGraphic;
};

class UITweenAlpha : public UIGraphicTween<float> {
    PELLOR_CLASS(UITweenAlpha)
public:
    UITweenAlpha() : UIGraphicTween(0, 1) {}

protected:
    void VX_OnPlay() override;
    void VX_OnRun(float progress) override;
};

class UITweenColor : public UIGraphicTween<Pellor::Color> {
    PELLOR_CLASS(UITweenColor)
public:
    UITweenColor() : UIGraphicTween({1, 1, 1, 1}, {1, 1, 1, 1}) {}

protected:
    void VX_OnInit() override;
    void VX_OnPlay() override;
    void VX_OnRun(float progress) override;
};

class UITweenUV : public UITweenElement<ETweenBase> {
    PELLOR_CLASS(UITweenUV)
public:
    Pellor::Rect source{0, 0, 1, 1};
    Pellor::Rect target{0, 0, 1, 1};
    Pellor::ValueList listGraphic() const;

protected:
    // Unlike the timeline's, it restarts no siblings and sets nothing: the first step does.
    void VX_OnPlay() override {}
    void VX_OnRun(float progress) override;

    Pellor::FloatCurve m_Curve;
    std::vector<Pellor::Ref<Pellor::RawImage>> m_ListGraphic;
};

class UITweenRandomPosition : public UITweenElement<ETweenBase> {
    PELLOR_CLASS(UITweenRandomPosition)
public:
    float rangeX = 10, rangeY = 10, rangeZ = 10;
    bool activeX = true, activeY = true, activeZ = true;
    bool spaceWorld = false;
    Pellor::Vector3 radius;

    // Its start draws new ends, so both act as a plain play.
    void PlayFromTo(Pellor::Vector3 fromV, Pellor::Vector3 toV);
    void PlayCurrentTo(Pellor::Vector3 toV);
    Pellor::Vector3 sourcePosition() const { return source; }
    Pellor::Vector3 targetPosition() const { return target; }

protected:
    void VX_OnStart() override;
    void VX_OnRun(float progress) override;

private:
    void Place(Pellor::Vector3 v);
    Pellor::Vector3 source, target;
    Pellor::FloatCurve m_Curve;
};

class UITweenEuler : public UITweenElement<ETweenEuler> {
    PELLOR_CLASS(UITweenEuler)
};

class UITweenPathPoint : public UITweenElement<ETweenPathPoint> {
    PELLOR_CLASS(UITweenPathPoint)

protected:
    void VX_SetPosition(Pellor::Vector3 val) override;
};

class UITweenPosition : public UITweenElement<ETweenPosition> {
    PELLOR_CLASS(UITweenPosition)
public:
    void PlayFromTo(Pellor::Vector3 fromV, Pellor::Vector3 toV);
    void PlayCurrentTo(Pellor::Vector3 toV);

protected:
    void VX_SetPosition(Pellor::Vector3 val) override;
};

class UITweenScale : public UITweenElement<ETweenScale> {
    PELLOR_CLASS(UITweenScale)
public:
    bool sizeMode = false;

protected:
    void VX_SetScale(Pellor::Vector3 val) override;
};

}  // namespace Varnix
