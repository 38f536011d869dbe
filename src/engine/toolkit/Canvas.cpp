/*
 * Works out which canvas a transform belongs to and in what order it draws, and matches root
 * canvases to their camera and the screen. Nesting is not stored: each question walks up the
 * hierarchy through Of, so enabling or disabling a canvas changes the answers at once.
 * CanvasScaler sets the root's rectangle in canvas units when the viewport or the match changes,
 * and Canvas::Fit uses the height of that rectangle to scale the root to the camera's view. The
 * list of enabled canvases and the dirty flag for the order are shared by all canvases.
 */
#include "engine/toolkit/Canvas.h"

#include <cmath>

#include "engine/device/Device.h"
#include "engine/render/Camera.h"

namespace Pellor {

const EnumInfo& DescribeEnum(RenderMode*) {
    static const EnumInfo e("RenderMode", {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
    return e;
}

const EnumInfo& DescribeEnum(ScaleMode*) {
    static const EnumInfo e("ScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    return e;
}

void Canvas::setWorldCamera(Camera* c) { m_WorldCamera = Ref<Camera>(c); }

// The search begins at the transform itself, so callers that want the canvas above one pass its
// parent. Null gives null.
Canvas* Canvas::Of(const Transform* t) {
    for (; t; t = t->parent())
        if (Canvas* c = t->sceneObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

// A nested canvas becomes a root when every canvas above it is disabled.
bool Canvas::isRootCanvas() const { return !transform()->parent() || !Of(transform()->parent()); }

// While a canvas is not a root, Of finds one above it, so the loop never meets null and climbs at
// each turn.
Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (!c->isRootCanvas()) c = Of(c->transform()->parent());
    return const_cast<Canvas*>(c);
}

// With a root order of 5, a nested canvas storing 9 reports 5, and 9 once it overrides. The
// question passes up through canvases that do not override.
int Canvas::sortingOrder() const {
    if (isRootCanvas() || m_OverrideSorting) return m_SortingOrder;
    return Of(transform()->parent())->sortingOrder();
}

void Canvas::setScaleFactor(float f) {
    // Written as a negated test so that NaN is refused too; the old factor then stays.
    if (!(f > 0) || !std::isfinite(f)) return;
    m_ScaleFactor = f;
}

void Canvas::Fit() {
    if (!isRootCanvas() || m_RenderMode != RenderMode::ScreenSpaceCamera) return;
    Camera* cam = m_WorldCamera.Get();
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!cam || !rt) return;
    // The rectangle stays where it was put and fills the view of its camera, which follows it
    // at the plane distance: moving the root moves what draws it.
    Transform* ct = cam->transform();
    // The height of the view at the plane distance, in world units. For a perspective camera with
    // a field of view of 60 degrees and a distance of 100 it is 2 * 100 * tan(30°), about 115.5.
    float viewHeight = cam->orthographic() ? cam->orthographicSize() * 2
                                           : 2 * m_PlaneDistance * std::tan(cam->fieldOfView() * 0.5f * Mathf::Deg2Rad);
    Rect r = rt->rect();
    // A view 10 high and a rectangle 1600 high give a scale of 0.00625.
    float scale = r.height > 0 ? viewHeight / r.height : 1;
    if (!std::isfinite(scale) || !(scale > 0)) scale = 1;
    if (rt->rotation() != ct->rotation()) rt->setRotation(ct->rotation());
    Vector3 s{scale, scale, scale};
    if (rt->localScale() != s) rt->setLocalScale(s);
    // The camera sits behind the root along its own forward axis: with the root at the origin,
    // forward (0, 0, 1) and distance 100, it goes to (0, 0, -100).
    Vector3 want = rt->position() - ct->forward() * m_PlaneDistance;
    if (ct->position() != want) ct->setPosition(want);
    // Views stack towards the camera down to a depth of kNearestDepth and canvases sit up to
    // kFarthestDepth behind the root: an orthographic camera's planes widen to keep all of it.
    if (cam->orthographic()) {
        // Local depths become world depths through the scale. At 0.00625 and distance 100, nearest
        // is 100 - 400 = -300 and farthest is 100 + 12.5 = 112.5. The planes are only ever moved
        // outward here.
        float nearest = m_PlaneDistance + kNearestDepth * scale, farthest = m_PlaneDistance + kFarthestDepth * scale;
        if (cam->nearClipPlane() > nearest) cam->setNearClipPlane(nearest);
        if (cam->farClipPlane() < farthest) cam->setFarClipPlane(farthest);
    }
}

void Canvas::OnEnable() {
    MarkOrderDirty();
    s_Enabled.emplace_back(this);
}

void Canvas::OnDisable() {
    MarkOrderDirty();
    // References whose canvas is gone are dropped along with this one.
    std::erase_if(s_Enabled, [this](const Ref<Canvas>& c) { return c.Get() == this || !c; });
}

// isRootCanvas and rootCanvas get no setter, as they follow from the hierarchy.
void Canvas::Describe(Class<Canvas>& c) {
    c.Base<Behaviour>()
        .Authored("renderMode", &Canvas::m_RenderMode)
        .Authored("worldCamera", &Canvas::m_WorldCamera)
        .Authored("planeDistance", &Canvas::m_PlaneDistance)
        .Authored("sortingOrder", &Canvas::m_SortingOrder)
        .Authored("overrideSorting", &Canvas::m_OverrideSorting)
        .Property<&Canvas::sortingOrder, &Canvas::setSortingOrder>("sortingOrder")
        .Property<&Canvas::overrideSorting, &Canvas::setOverrideSorting>("overrideSorting")
        .Property<&Canvas::planeDistance, &Canvas::setPlaneDistance>("planeDistance")
        .Property<&Canvas::scaleFactor, &Canvas::setScaleFactor>("scaleFactor")
        .Property<&Canvas::isRootCanvas>("isRootCanvas")
        .Property<&Canvas::rootCanvas>("rootCanvas")
        .Property<&Canvas::worldCamera, &Canvas::setWorldCamera>("worldCamera");
}
PELLOR_DEFINE_CLASS(Canvas)

void CanvasScaler::Apply(int w, int h) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    Canvas* canvas = sceneObject()->GetComponent<Canvas>();
    if (!rt || !canvas || w <= 0 || h <= 0) return;
    float factor = 1;
    if (m_Mode == ScaleMode::ScaleWithScreenSize && m_ReferenceResolution.x > 0 && m_ReferenceResolution.y > 0) {
        // Mixing the logarithms weighs doubling and halving alike. For a reference of 800 by 1600
        // and a screen of 1600 by 1600, lw is 1 and lh is 0: match 0 gives factor 2, match 1 gives
        // 1, and match 0.5 gives about 1.41.
        float lw = std::log2(w / m_ReferenceResolution.x), lh = std::log2(h / m_ReferenceResolution.y);
        factor = std::exp2(Mathf::Lerp(lw, lh, m_Match));
    }
    canvas->setScaleFactor(factor);
    // The root's rectangle is the screen in canvas units.
    rt->setAnchorMin({0.5f, 0.5f});
    rt->setAnchorMax({0.5f, 0.5f});
    // With both anchors on one point the size delta is the whole size: 1600 by 1600 at factor 2
    // becomes 800 by 800 units.
    rt->setSizeDelta({w / factor, h / factor});
}

void CanvasScaler::Update() {
    int w = Device::ScreenWidth(), h = Device::ScreenHeight();
    // A camera-drawn canvas fills its camera's viewport, which may be less than the screen.
    if (Canvas* canvas = sceneObject()->GetComponent<Canvas>();
        canvas && canvas->renderMode() == RenderMode::ScreenSpaceCamera && canvas->worldCamera()) {
        w = canvas->worldCamera()->pixelWidth();
        h = canvas->worldCamera()->pixelHeight();
    }
    // The remembered sizes start at -1, so the first update with a real size applies.
    if (w == m_LastWidth && h == m_LastHeight && m_Match == m_LastMatch) return;
    m_LastWidth = w;
    m_LastHeight = h;
    m_LastMatch = m_Match;
    Apply(w, h);
}

void CanvasScaler::Describe(Class<CanvasScaler>& c) {
    c.Base<Behaviour>()
        .Authored("uiScaleMode", &CanvasScaler::m_Mode)
        .Authored("referenceResolution", &CanvasScaler::m_ReferenceResolution)
        .Authored("matchWidthOrHeight", &CanvasScaler::m_Match)
        .Property<&CanvasScaler::referenceResolution, &CanvasScaler::setReferenceResolution>("referenceResolution")
        .Property<&CanvasScaler::matchWidthOrHeight, &CanvasScaler::setMatchWidthOrHeight>("matchWidthOrHeight");
}
PELLOR_DEFINE_CLASS(CanvasScaler)

}  // namespace Pellor
