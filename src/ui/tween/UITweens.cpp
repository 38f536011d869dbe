/*
 * Supplies the poses of the UI tweens: alpha, colour, texture rectangle, position, path, scale and
 * random movement. The timeline bases keep the time and call the hooks here; the VX_OnRun versions
 * map progress through m_Curve to a blend factor and write the mix of source and target. Graphic
 * tweens write to a list that Rebind can refill, while the movement and scale tweens write to
 * their own transform or rectangle. The Describe functions at the end register the members that
 * scripts and authored data see.
 */
#include "ui/tween/UITweens.h"

#include <algorithm>
#include <cmath>

#include "core/collections/Caches.h"
#include "engine/math/Random.h"
#include "engine/toolkit/Graphic.h"
#include "engine/toolkit/Image.h"

namespace Varnix {

using Pellor::Color;
using Pellor::Vector3;

namespace {

// Gives null both for an object that is gone and for one being destroyed, so callers need a single
// test.
template <typename T>
T* Live(const Pellor::Ref<T>& r) {
    T* t = r.Get();
    return t && !t->IsDestroying() ? t : nullptr;
}

// Dead entries are left out, so the result can be shorter than the stored list and its indexes
// need not match.
template <typename T>
Pellor::ValueList ListOf(const std::vector<Pellor::Ref<T>>& list) {
    Pellor::ValueList out;
    for (const auto& r : list)
        if (T* t = Live(r)) out.emplace_back(static_cast<Pellor::Object*>(t));
    return out;
}

}  // namespace

// ---- alpha and colour -------------------------------------------------------------------------

template <typename V>
Pellor::ValueList UIGraphicTween<V>::listGraphic() const {
    return ListOf(m_ListGraphic);
}

template <typename V>
void UIGraphicTween<V>::Put(Pellor::Graphic& g, Color c) const {
    // The canvas renderer's colour and the graphic's own are two separate places. Code that
    // changes part of a colour must read from the place it writes to, as UITweenAlpha::VX_OnRun
    // does.
    if (m_CtrlRenderer)
        g.SetCanvasRendererColor(c);
    else
        g.setColor(c);
}

template <typename V>
void UIGraphicTween<V>::Rebind() {
    // Without m_DynamicBind the authored list stays as it is. With it, the old entries are dropped
    // and replaced by what the child search finds, so entries set by hand are lost.
    if (!m_DynamicBind || !sceneObject()) return;
    m_ListGraphic.clear();
    auto* found = ListCache<Pellor::Graphic*>::Acquire();
    Pellor::SceneObject* so = sceneObject();
    so->GetComponentsInChildren<Pellor::Graphic>(false, *found);
    for (Pellor::Graphic* g : *found) m_ListGraphic.emplace_back(g);
    // The list is borrowed from the cache and goes back once its raw pointers have been turned
    // into handles.
    ListCache<Pellor::Graphic*>::Release(found);
}

void UITweenAlpha::VX_OnPlay() {
    Rebind();
    // A reversed run begins at the target end, so the first pose must come from there or the
    // graphic would jump on the first frame.
    float alpha = isReverse() ? target : source;
    for (const auto& r : m_ListGraphic)
        if (Pellor::Graphic* g = Live(r)) {
            // The first pose takes red, green and blue from the graphic's own colour, even when
            // Put sends them to the canvas renderer. That gives the renderer a full colour, which
            // later frames read back.
            Color c = g->color();
            c.a = alpha;
            Put(*g, c);
        }
}

void UITweenAlpha::VX_OnRun(float progress) {
    float a = m_Curve.Evaluate(progress);
    // Clamped because a curve may leave the range 0 to 1: with source 0, target 1 and a curve
    // value of 1.2, alpha is written as 1.
    float alpha = std::clamp(source * (1 - a) + target * a, 0.0f, 1.0f);
    for (const auto& r : m_ListGraphic) {
        Pellor::Graphic* g = Live(r);
        if (!g) continue;
        // Only alpha is replaced and the rest is read back each frame, so a change of red, green
        // or blue made elsewhere during the run survives.
        Color c = m_CtrlRenderer ? g->canvasRendererColor() : g->color();
        c.a = alpha;
        Put(*g, c);
    }
}

// The list is refreshed from the init hook, while UITweenAlpha does it from its play hook; the
// colour tween's play and run hooks use the list as it stands.
void UITweenColor::VX_OnInit() { Rebind(); }

void UITweenColor::VX_OnPlay() {
    Color c = isReverse() ? target : source;
    for (const auto& r : m_ListGraphic)
        if (Pellor::Graphic* g = Live(r)) Put(*g, c);
}

void UITweenColor::VX_OnRun(float progress) {
    float a = m_Curve.Evaluate(progress);
    // Only alpha is clamped. An overshooting curve can carry the other parts past the target: red
    // from 0.5 to 1 with a curve value of 1.2 gives 1.1.
    Color c{source.r * (1 - a) + target.r * a, source.g * (1 - a) + target.g * a, source.b * (1 - a) + target.b * a,
            std::clamp(source.a * (1 - a) + target.a * a, 0.0f, 1.0f)};
    for (const auto& r : m_ListGraphic)
        if (Pellor::Graphic* g = Live(r)) Put(*g, c);
}

// ---- texture rectangle ------------------------------------------------------------------------

Pellor::ValueList UITweenUV::listGraphic() const { return ListOf(m_ListGraphic); }

void UITweenUV::VX_OnRun(float progress) {
    float a = m_Curve.Evaluate(progress);
    // Nothing is clamped here, so an overshooting curve moves the rectangle beyond target before
    // it settles.
    Pellor::Rect uv{source.x * (1 - a) + target.x * a, source.y * (1 - a) + target.y * a,
                    source.width * (1 - a) + target.width * a, source.height * (1 - a) + target.height * a};
    for (const auto& r : m_ListGraphic)
        if (Pellor::RawImage* img = Live(r)) img->setUvRect(uv);
}

// ---- random position --------------------------------------------------------------------------

void UITweenRandomPosition::PlayFromTo(Vector3 fromV, Vector3 toV) {
    source = fromV;
    target = toV;
    Play();
}

void UITweenRandomPosition::PlayCurrentTo(Vector3 toV) {
    Pellor::RectTransform* rt = rectTransform();
    source = spaceWorld ? transform()->position() : (rt ? rt->anchoredPosition3D() : Vector3{});
    target = toV;
    Play();
}

void UITweenRandomPosition::Place(Vector3 v) {
    // A rectangle is required even in world space; on an object with a plain transform the tween
    // moves nothing.
    Pellor::RectTransform* rt = rectTransform();
    if (!rt) return;
    if (spaceWorld)
        rt->setPosition(v);
    else
        rt->setAnchoredPosition3D(v);
}

void UITweenRandomPosition::VX_OnStart() {
    Vector3 current = spaceWorld ? transform()->position() : transform()->localPosition();
    auto axis = [](bool active, float range, float here) {
        // The sign of a range does not matter: -30 and 30 both draw from -30 to 30.
        float r = std::fabs(range);
        return active ? Pellor::Random::Range(-r, r) : here;
    };
    Vector3 drawn{axis(activeX, rangeX, current.x), axis(activeY, rangeY, current.y), axis(activeZ, rangeZ, current.z)};
    if (spaceWorld) {
        source = transform()->position();
        target = source + drawn;
    } else {
        source = {0, 0, 0};
        target = drawn;
    }
    // Placed at once, so the element already stands at the end the run begins from, which is
    // target when reversed.
    Place(isReverse() ? target : source);
}

void UITweenRandomPosition::VX_OnRun(float progress) {
    float a = m_Curve.Evaluate(progress);
    // Adds an arc to the straight blend. The sine is 0 at both ends and 1 at a = 0.5, so the path
    // bows out by the full radius halfway and still finishes on target.
    Place(source * (1 - a) + target * a + radius * std::sin(Pellor::Mathf::PI * a));
}

// ---- the scene tweens on a rectangle ----------------------------------------------------------

void UITweenPathPoint::VX_SetPosition(Vector3 val) {
    Pellor::RectTransform* rt = rectTransform();
    if (!rt) return;
    if (spaceWorld)
        rt->setPosition(val);
    else
        rt->setAnchoredPosition3D(val);
}

void UITweenPosition::PlayFromTo(Vector3 fromV, Vector3 toV) {
    source = fromV;
    target = toV;
    Play();
}

void UITweenPosition::PlayCurrentTo(Vector3 toV) {
    Pellor::RectTransform* rt = rectTransform();
    // The start is read in the same space that VX_SetPosition writes, or the element would jump
    // when the run begins. Outside world space, an object without a rectangle starts from zero.
    source = spaceWorld ? transform()->position() : (rt ? rt->anchoredPosition3D() : Vector3{});
    target = toV;
    Play();
}

void UITweenPosition::VX_SetPosition(Vector3 val) {
    // World mode needs only a transform, unlike UITweenPathPoint, which does nothing in either
    // mode without a rectangle.
    if (spaceWorld) {
        transform()->setPosition(val);
        return;
    }
    if (Pellor::RectTransform* rt = rectTransform()) rt->setAnchoredPosition3D(val);
}

void UITweenScale::VX_SetScale(Vector3 val) {
    // With sizeMode the same value sets the rectangle's size instead of its scale: (200, 80, 1)
    // makes it 200 by 80 in size delta and drops z. Without a rectangle nothing happens.
    if (!sizeMode) {
        transform()->setLocalScale(val);
        return;
    }
    if (Pellor::RectTransform* rt = rectTransform()) rt->setSizeDelta({val.x, val.y});
}

// ---- descriptions -----------------------------------------------------------------------------

template <typename V>
template <typename T>
void UIGraphicTween<V>::DescribeMembers(Pellor::Class<T>& c) {
    using B = UIGraphicTween<V>;
    // The casts turn pointers to members of the shared base into pointers to members of T, the
    // class being described. As a template defined in this file, this function can serve a new
    // graphic tween only if that tween's Describe is here too or the template is explicitly
    // instantiated for it.
    c.template Base<ETweenBase>()
        .template Implements<IUIUpdate>()
        .Module("Varnix")
        .Field("source", static_cast<V T::*>(&B::source))
        .Field("target", static_cast<V T::*>(&B::target))
        .Authored("m_Curve", static_cast<Pellor::FloatCurve T::*>(&B::m_Curve))
        .Authored("m_CtrlRenderer", static_cast<bool T::*>(&B::m_CtrlRenderer))
        .Authored("m_DynamicBind", static_cast<bool T::*>(&B::m_DynamicBind))
        .Authored("m_ListGraphic", static_cast<std::vector<Pellor::Ref<Pellor::Graphic>> T::*>(&B::m_ListGraphic))
        .template Property<&T::curve>("curve")
        .template Property<&T::dynamicBind, &T::setDynamicBind>("dynamicBind")
        .template Property<&T::listGraphic>("listGraphic");
    DescribeUITweenElement<T>(c);
}

PELLOR_DEFINE_CLASS(UITweenAlpha)
void UITweenAlpha::Describe(Pellor::Class<UITweenAlpha>& c) { DescribeMembers(c); }

PELLOR_DEFINE_CLASS(UITweenColor)
void UITweenColor::Describe(Pellor::Class<UITweenColor>& c) { DescribeMembers(c); }

PELLOR_DEFINE_CLASS(UITweenUV)
void UITweenUV::Describe(Pellor::Class<UITweenUV>& c) {
    using T = UITweenUV;
    c.Base<ETweenBase>()
        .Implements<IUIUpdate>()
        .Module("Varnix")
        .Field("source", &T::source)
        .Field("target", &T::target)
        .Authored("m_Curve", &T::m_Curve)
        .Authored("m_ListGraphic", &T::m_ListGraphic)
        .Property<&T::listGraphic>("listGraphic");
    DescribeUITweenElement<T>(c);
}

PELLOR_DEFINE_CLASS(UITweenRandomPosition)
void UITweenRandomPosition::Describe(Pellor::Class<UITweenRandomPosition>& c) {
    using T = UITweenRandomPosition;
    c.Base<ETweenBase>()
        .Implements<IUIUpdate>()
        .Module("Varnix")
        .Authored("rangeX", &T::rangeX)
        .Authored("rangeY", &T::rangeY)
        .Authored("rangeZ", &T::rangeZ)
        .Authored("activeX", &T::activeX)
        .Authored("activeY", &T::activeY)
        .Authored("activeZ", &T::activeZ)
        .Authored("spaceWorld", &T::spaceWorld)
        .Authored("radius", &T::radius)
        .Authored("m_Curve", &T::m_Curve);
}

PELLOR_DEFINE_CLASS(UITweenEuler)
void UITweenEuler::Describe(Pellor::Class<UITweenEuler>& c) {
    // The rotation tween adds no pose code of its own in this file; it joins the members of
    // ETweenEuler with those shared by UI elements.
    c.Base<ETweenEuler>().Implements<IUIUpdate>().Module("Varnix");
    DescribeUITweenElement<UITweenEuler>(c);
}

PELLOR_DEFINE_CLASS(UITweenPathPoint)
void UITweenPathPoint::Describe(Pellor::Class<UITweenPathPoint>& c) {
    c.Base<ETweenPathPoint>().Implements<IUIUpdate>().Module("Varnix");
    DescribeUITweenElement<UITweenPathPoint>(c);
}

PELLOR_DEFINE_CLASS(UITweenPosition)
void UITweenPosition::Describe(Pellor::Class<UITweenPosition>& c) {
    using T = UITweenPosition;
    c.Base<ETweenPosition>()
        .Implements<IUIUpdate>()
        .Module("Varnix")
        .Method<&T::PlayFromTo>("PlayFromTo")
        .Method<&T::PlayCurrentTo>("PlayCurrentTo");
    DescribeUITweenElement<T>(c);
}

PELLOR_DEFINE_CLASS(UITweenScale)
void UITweenScale::Describe(Pellor::Class<UITweenScale>& c) {
    using T = UITweenScale;
    c.Base<ETweenScale>().Implements<IUIUpdate>().Module("Varnix").Field("sizeMode", &T::sizeMode);
    DescribeUITweenElement<T>(c);
}

}  // namespace Varnix
