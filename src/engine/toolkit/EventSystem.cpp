/*
 * Turns the frame's touches into handler calls on scene objects. Process keeps one
 * PointerEventData per finger and hands it to Press, Move or Release by touch phase; what Press
 * records (target, drag candidate, click eligibility) decides what the other two do. Press and
 * Release cast rays through the enabled root canvases into the shared m_Results and take the front
 * entry, while Move casts none and follows the object found at the press. Execute delivers the
 * calls, and Install hooks the current system into the engine's pointer-events stage.
 */
#include "engine/toolkit/EventSystem.h"

#include <algorithm>

#include "engine/device/Device.h"
#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/Time.h"
#include "engine/render/Camera.h"
#include "engine/toolkit/Canvas.h"

namespace Pellor {

namespace {
// The enabled systems, in the order they were enabled.
std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> s;
    return s;
}

// Lists a parent's graphics before its children's and leaves out the whole subtree of an inactive
// object. It does not stop at nested canvases, so casting from a nested canvas as well as its root
// would list graphics twice.
void CollectGraphics(Transform* t, std::vector<Graphic*>& out) {
    if (!t->sceneObject()->activeInHierarchy()) return;
    for (Component* c : t->sceneObject()->components())
        if (auto* g = dynamic_cast<Graphic*>(c); g && g->isActiveAndEnabled()) out.push_back(g);
    for (Transform* child : t->children()) CollectGraphics(child, out);
}
}  // namespace

Camera* PointerEventData::pressEventCamera() const {
    Graphic* g = pointerPressRaycast.graphic.Get();
    Canvas* c = g ? g->canvas() : nullptr;
    return c ? c->rootCanvas()->worldCamera() : nullptr;
}

// ---- ray casts ------------------------------------------------------------------------------------

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = sceneObject()->GetComponent<Canvas>();
    if (!c) return nullptr;
    Canvas* root = c->rootCanvas();
    // The root's render mode decides, even when this raycaster sits on a nested canvas.
    return root->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : root->worldCamera();
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& out) const {
    std::vector<Graphic*> graphics;
    CollectGraphics(transform(), graphics);
    Camera* cam = eventCamera();
    for (Graphic* g : graphics) {
        if (!g->raycastTarget() || !g->Raycast(eventData.position, cam)) continue;
        // Only graphics of this canvas tree.
        out.push_back({Ref<SceneObject>(g->sceneObject()), Ref<Graphic>(g), eventData.position, g->sortingOrder(),
                       g->hierarchyOrder()});
    }
}

void GraphicRaycaster::Describe(Class<GraphicRaycaster>& c) { c.Base<Behaviour>(); }
PELLOR_DEFINE_CLASS(GraphicRaycaster)

// ---- the event system ---------------------------------------------------------------------------------

EventSystem* EventSystem::current() {
    auto& s = Systems();
    // The system enabled last wins; once it is disabled, the one enabled before it takes over
    // again.
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (EventSystem* e = it->Get()) return e;
    return nullptr;
}

void EventSystem::OnEnable() { Systems().emplace_back(this); }
void EventSystem::OnDisable() {
    // Handles whose system no longer exists are dropped in the same sweep.
    std::erase_if(Systems(), [this](const Ref<EventSystem>& r) { return r.Get() == this || !r; });
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& out) const {
    out.clear();
    // Every raycaster under a root canvas; nested canvases are part of their root's tree.
    for (const Ref<Canvas>& ref : Canvas::enabled()) {
        Canvas* c = ref.Get();
        if (!c || !c->isRootCanvas()) continue;
        if (auto* r = c->sceneObject()->GetComponent<GraphicRaycaster>(); r && r->isActiveAndEnabled())
            r->Raycast(eventData, out);
    }
    // Topmost first: higher sorting order, then later in the hierarchy.
    std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
        // Sorting order outranks depth: order 2 at depth 1 comes before order 1 at depth 9.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
}

// Calls handlers on the target itself, never on its ancestors; callers find the right object with
// GetEventHandler first.
template <typename H>
bool EventSystem::Execute(SceneObject* target, PointerEventData& data, void (H::*op)(PointerEventData&)) {
    if (!target) return false;
    Ref<SceneObject> keep(target);
    // The handlers are gathered first: a handler may add or remove components.
    std::vector<Ref<Component>> handlers;
    for (Component* c : target->components())
        if (auto* b = dynamic_cast<Behaviour*>(c); b && b->isActiveAndEnabled() && dynamic_cast<H*>(c))
            handlers.emplace_back(c);
    for (const Ref<Component>& r : handlers) {
        Component* c = r.Get();
        // An earlier handler may have destroyed this component or the whole target; the call is
        // then skipped.
        if (!c || !keep) continue;
        // An exception is logged here, so the remaining handlers still run and Press or Release
        // still reaches its later steps.
        try {
            (dynamic_cast<H*>(c)->*op)(data);
        } catch (...) {
            Log::Exception("a pointer event handler");
        }
    }
    // True means that handlers were found, even if one of them threw or was skipped.
    return !handlers.empty();
}

// The reference is good only until another new id is added, since push_back may move the entries;
// Process therefore fetches it anew for each touch.
PointerEventData& EventSystem::DataFor(int id) {
    for (auto& d : m_Pointers)
        if (d.pointerId == id) return d;
    m_Pointers.push_back({});
    m_Pointers.back().pointerId = id;
    return m_Pointers.back();
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    for (const auto& d : m_Pointers)
        if (d.pointerId == pointerId) return d.pointerCurrentRaycast.isValid();
    return false;
}

// Selecting the object that is already selected sends nothing. A null object clears the selection,
// and then only the old one is called.
void EventSystem::SetSelectedSceneObject(SceneObject* o, PointerEventData* eventData) {
    if (o == m_Selected.Get()) return;
    PointerEventData local;
    PointerEventData& d = eventData ? *eventData : local;
    SceneObject* old = m_Selected.Get();
    // Stored before the calls, so that both handlers already read the new selection.
    m_Selected = Ref<SceneObject>(o);
    Execute<IDeselectHandler>(old, d, &IDeselectHandler::OnDeselect);
    Execute<ISelectHandler>(o, d, &ISelectHandler::OnSelect);
}

void EventSystem::Press(PointerEventData& d) {
    d.eligibleForClick = true;
    // Process measured the delta from where this finger id was last seen, which is no movement of
    // the new touch.
    d.delta = {};
    d.dragging = false;
    d.used = false;
    d.pressPosition = d.position;
    RaycastAll(d, m_Results);
    d.pointerCurrentRaycast = m_Results.empty() ? RaycastResult{} : m_Results.front();
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    SceneObject* hit = d.pointerCurrentRaycast.sceneObject.Get();
    // The press goes to the nearest press handler upward, else to the nearest click handler.
    SceneObject* press = GetEventHandler<IPointerDownHandler>(hit);
    SceneObject* click = GetEventHandler<IPointerClickHandler>(hit);
    if (!press) press = click;
    float now = static_cast<float>(Time::unscaledTime);
    // The window runs from the previous press, not from the first: presses on one object at 5.0,
    // 5.2 and 5.4 seconds count 1, 2, 3, though the last comes 0.4 after the first.
    if (press && press == d.lastPress.Get() && now - d.clickTime < 0.3f)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = Ref<SceneObject>(press);
    d.rawPointerPress = Ref<SceneObject>(hit);
    d.lastPress = Ref<SceneObject>(press);
    // Looked up again because `press` may be the fallback, an object that handles clicks but not
    // presses.
    if (SceneObject* p = GetEventHandler<IPointerDownHandler>(hit))
        Execute<IPointerDownHandler>(p, d, &IPointerDownHandler::OnPointerDown);
    // Selection follows the press.
    SetSelectedSceneObject(GetEventHandler<ISelectHandler>(hit), &d);
    // Only a candidate so far: Move starts the drag once the touch has gone far enough.
    d.pointerDrag = Ref<SceneObject>(GetEventHandler<IDragHandler>(hit));
    if (SceneObject* drag = d.pointerDrag.Get())
        Execute<IInitializePotentialDragHandler>(drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Move(PointerEventData& d) {
    SceneObject* drag = d.pointerDrag.Get();
    if (!drag) return;
    if (!d.dragging) {
        Vector2 moved = d.position - d.pressPosition;
        // Squared lengths are compared, and reaching the threshold is enough: with 10 pixels, a
        // move of (6,8) gives 100 and starts the drag, while (6,7) gives 85 and does not.
        if (moved.sqrMagnitude() < static_cast<float>(m_DragThreshold * m_DragThreshold)) return;
        Execute<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
        d.dragging = true;
        // Once dragging, the press no longer clicks.
        d.eligibleForClick = false;
    }
    // Read again because OnBeginDrag may have destroyed the object or changed the drag target. The
    // first OnDrag follows in the same step as the begin.
    if (SceneObject* now = d.pointerDrag.Get()) Execute<IDragHandler>(now, d, &IDragHandler::OnDrag);
}

void EventSystem::Release(PointerEventData& d, bool cancelled) {
    RaycastAll(d, m_Results);
    d.pointerCurrentRaycast = m_Results.empty() ? RaycastResult{} : m_Results.front();
    SceneObject* hit = d.pointerCurrentRaycast.sceneObject.Get();
    // The pressed object gets its release even when the finger has left it or the touch was
    // cancelled, so a control can drop its pressed look.
    if (SceneObject* press = d.pointerPress.Get())
        Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
    SceneObject* clickAt = GetEventHandler<IPointerClickHandler>(hit);
    // A click needs the nearest click handler under the finger to be the very object that took the
    // press; releasing beside it, or after a drag has begun, clicks nothing.
    if (!cancelled && d.eligibleForClick && clickAt && clickAt == d.pointerPress.Get())
        Execute<IPointerClickHandler>(clickAt, d, &IPointerClickHandler::OnPointerClick);
    if (d.dragging) {
        // The drop comes before the drag end, while pointerDrag is still set for the receiver to
        // read. A cancelled drag skips the drop but still ends.
        if (!cancelled)
            if (SceneObject* drop = GetEventHandler<IDropHandler>(hit))
                Execute<IDropHandler>(drop, d, &IDropHandler::OnDrop);
        if (SceneObject* drag = d.pointerDrag.Get()) Execute<IEndDragHandler>(drag, d, &IEndDragHandler::OnEndDrag);
    }
    // With pointerDrag empty, Move does nothing until the next press. lastPress and clickTime
    // stay, because the next press needs them to count clicks.
    d.eligibleForClick = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerDrag.Reset();
    d.dragging = false;
}

void EventSystem::Process() {
    for (const Touch& t : Device::Touches()) {
        PointerEventData& d = DataFor(t.fingerId);
        // Taken before the position is overwritten, which still holds this finger's previous
        // place.
        d.delta = t.position - d.position;
        d.position = t.position;
        switch (t.phase) {
            case TouchPhase::Began:
                Press(d);
                break;
            case TouchPhase::Moved:
                Move(d);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                Release(d, false);
                break;
            case TouchPhase::Canceled:
                Release(d, true);
                break;
        }
    }
}

void EventSystem::Install() {
    // Keeps repeated calls from adding the stage call twice, which would process each touch twice
    // a frame.
    static bool done = false;
    if (done) return;
    done = true;
    Engine::Get().AddStageCall(Engine::Stage::PointerEvents, [] {
        // The system is looked up on each run, so systems may come and go after installing; with
        // none enabled the touches are ignored.
        if (EventSystem* e = current()) e->Process();
    });
}

void EventSystem::Describe(Class<EventSystem>& c) {
    c.Base<Behaviour>()
        .Authored("pixelDragThreshold", &EventSystem::m_DragThreshold)
        .Property<&EventSystem::pixelDragThreshold, &EventSystem::setPixelDragThreshold>("pixelDragThreshold")
        .Property<&EventSystem::currentSelectedSceneObject>("currentSelectedSceneObject");
}
PELLOR_DEFINE_CLASS(EventSystem)

}  // namespace Pellor
