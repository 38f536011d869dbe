// The UI toolkit's pointer events. Each frame, in the pointer-events stage, the touches of
// the frame (the same ones the framework reads) become press, release, click, drag begin,
// drag, drag end, drop and select calls. Handlers are sought upward from the topmost graphic
// under the touch; the release goes to the object that took the press. A cancelled touch
// releases without a click. Any handler may ask for a ray cast of all graphics, topmost first.
// Handlers may destroy anything: every object is held by a checked handle.
#pragma once

#include <vector>

#include "engine/object/Component.h"
#include "engine/toolkit/Graphic.h"

namespace Pellor {

class Camera;

struct RaycastResult {
    Ref<SceneObject> sceneObject;
    Ref<Graphic> graphic;
    Vector2 screenPosition;
    int sortingOrder = 0;
    int64_t depth = 0;
    bool isValid() const { return static_cast<bool>(sceneObject); }
};

class PointerEventData {
public:
    int pointerId = 0;
    Vector2 position, delta, pressPosition;
    Ref<SceneObject> pointerEnter, pointerPress, rawPointerPress, pointerDrag, lastPress;
    RaycastResult pointerCurrentRaycast, pointerPressRaycast;
    bool eligibleForClick = false, dragging = false, used = false;
    int clickCount = 0;
    float clickTime = 0;
    Camera* pressEventCamera() const;
    void Use() { used = true; }
};

#define PELLOR_HANDLER(NAME, OP)                          \
    class NAME {                                          \
    public:                                               \
        virtual ~NAME() = default;                        \
        virtual void OP(PointerEventData& eventData) = 0; \
    };
PELLOR_HANDLER(IPointerDownHandler, OnPointerDown)
PELLOR_HANDLER(IPointerUpHandler, OnPointerUp)
PELLOR_HANDLER(IPointerClickHandler, OnPointerClick)
PELLOR_HANDLER(IPointerEnterHandler, OnPointerEnter)
PELLOR_HANDLER(IPointerExitHandler, OnPointerExit)
PELLOR_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag)
PELLOR_HANDLER(IBeginDragHandler, OnBeginDrag)
PELLOR_HANDLER(IDragHandler, OnDrag)
PELLOR_HANDLER(IEndDragHandler, OnEndDrag)
PELLOR_HANDLER(IDropHandler, OnDrop)
PELLOR_HANDLER(ISelectHandler, OnSelect)
PELLOR_HANDLER(IDeselectHandler, OnDeselect)
#undef PELLOR_HANDLER

// Sits on a canvas; finds the graphics of that canvas under a screen point.
class GraphicRaycaster : public Behaviour {
    PELLOR_CLASS(GraphicRaycaster)
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& out) const;
    Camera* eventCamera() const;
};

class EventSystem : public Behaviour {
    PELLOR_CLASS(EventSystem)
public:
    static EventSystem* current();
    // All graphics under the point, topmost first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& out) const;
    // Whether the topmost graphic under that pointer at its last press or release was a UI
    // element; false for a pointer it has not seen.
    bool IsPointerOverUI(int pointerId) const;
    SceneObject* currentSelectedSceneObject() const { return m_Selected.Get(); }
    void SetSelectedSceneObject(SceneObject* o, PointerEventData* eventData = nullptr);
    // Pixels a touch moves before it counts as a drag.
    int pixelDragThreshold() const { return m_DragThreshold; }
    void setPixelDragThreshold(int p) { m_DragThreshold = p; }
    // The frame's touches become events (the pointer-events stage calls it).
    void Process();
    // The handler of that kind on the object or its nearest ancestor.
    template <typename H>
    static SceneObject* GetEventHandler(SceneObject* from) {
        for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
            for (Component* c : t->sceneObject()->components())
                if (auto* b = dynamic_cast<Behaviour*>(c); b && b->isActiveAndEnabled() && dynamic_cast<H*>(c))
                    return t->sceneObject();
        return nullptr;
    }
    // Calls the handlers of that kind on the object; true when there was one.
    template <typename H>
    static bool Execute(SceneObject* target, PointerEventData& data, void (H::*op)(PointerEventData&));

    void OnEnable() override;
    void OnDisable() override;
    static void Install();

private:
    PointerEventData& DataFor(int id);
    void Press(PointerEventData& d);
    void Release(PointerEventData& d, bool cancelled);
    void Move(PointerEventData& d);
    std::vector<PointerEventData> m_Pointers;
    std::vector<RaycastResult> m_Results;
    Ref<SceneObject> m_Selected;
    int m_DragThreshold = 10;
};

}  // namespace Pellor
