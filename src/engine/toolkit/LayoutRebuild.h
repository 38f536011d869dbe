// The UI toolkit's layout pass, run once a frame in the layout stage (after the late
// callbacks, before the meshes are rebuilt). Elements queue themselves with
// LayoutRegistry::Register, at most once per pass; the pass calls each queued element once
// per stage (sizes, then positions, then a final step), reading the queue afresh so that
// elements queued during the pass are rebuilt in the same pass, and then tells each that
// the pass is complete. Rectangles whose layout must be worked out again are queued with
// Layout::MarkForRebuild; Layout::RebuildNow does the same at once. Sizes come from the
// components that answer ILayoutSizes (images) and from texts, arrangements from the
// components that answer ILayoutArranger. The toolkit has no groups or fitters of its own:
// the framework's grids and fitters are the arrangers. Main thread only.
#pragma once

#include <cstddef>

#include "engine/object/Class.h"

namespace Pellor {

class RectTransform;
class Transform;

enum class LayoutStage { Sizes = 0, Positions = 1, Final = 2 };

// Something the layout pass rebuilds. When it is also a scene object or component, the
// registry holds it by a checked handle and skips it once it is destroyed.
class ILayoutRebuild {
public:
    virtual ~ILayoutRebuild() = default;
    virtual void Rebuild(LayoutStage stage) = 0;
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}
    virtual Transform* rebuildTransform() const { return nullptr; }
    virtual bool IsDestroyed() const { return false; }
};

// A component that states the sizes it would like. Negative values mean "no opinion";
// among the components of one object the highest priority with an opinion wins.
class ILayoutSizes {
public:
    virtual ~ILayoutSizes() = default;
    // Called before the sizes are read, children before parents.
    virtual void MeasureHorizontal() {}
    virtual void MeasureVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 1; }
};

// A component that places or sizes rectangles: its own and its children's. Called parents
// before children, all horizontal steps before the vertical ones.
class ILayoutArranger {
public:
    virtual ~ILayoutArranger() = default;
    virtual void ArrangeHorizontal() = 0;
    virtual void ArrangeVertical() = 0;
};

namespace LayoutRegistry {
// Queues an element for this pass (or the next, once this one is complete). False when it
// is already queued, or null.
bool Register(ILayoutRebuild* element);
void Unregister(ILayoutRebuild* element);
bool IsQueued(const ILayoutRebuild* element);
// Inside the pass.
bool IsRebuilding();
// Runs the pass now (the layout stage calls it).
void PerformLayout();
// Elements and rectangles rebuilt by the last pass.
size_t rebuiltLastFrame();
// Hooks the pass into the layout stage (once).
void Install();
}  // namespace LayoutRegistry

namespace Layout {
enum class SizeKind { Min = 0, Preferred = 1, Flexible = 2 };
// Queues the outermost rectangle whose arrangement depends on this one: the rectangle
// itself, or the highest ancestor reached through parents that arrange their children.
// Nothing happens when none of them arranges anything.
void MarkForRebuild(RectTransform* rect);
// Measures and arranges the rectangle and everything active under it, now.
void RebuildNow(RectTransform* rect);
// The size the components of the rectangle's object ask for along one axis (0 x, 1 y).
// Preferred is at least min; no opinion gives 0.
float GetSize(RectTransform* rect, int axis, SizeKind kind);
inline float GetMinWidth(RectTransform* r) { return GetSize(r, 0, SizeKind::Min); }
inline float GetPreferredWidth(RectTransform* r) { return GetSize(r, 0, SizeKind::Preferred); }
inline float GetFlexibleWidth(RectTransform* r) { return GetSize(r, 0, SizeKind::Flexible); }
inline float GetMinHeight(RectTransform* r) { return GetSize(r, 1, SizeKind::Min); }
inline float GetPreferredHeight(RectTransform* r) { return GetSize(r, 1, SizeKind::Preferred); }
inline float GetFlexibleHeight(RectTransform* r) { return GetSize(r, 1, SizeKind::Flexible); }
}  // namespace Layout

// The layout pass as scripts see it: "Layout" in the engine module.
class ScriptLayout {
    PELLOR_INTERFACE(ScriptLayout)
    static void MarkForRebuild(RectTransform* rect) { Layout::MarkForRebuild(rect); }
    static void RebuildNow(RectTransform* rect) { Layout::RebuildNow(rect); }
    static float GetMinWidth(RectTransform* r) { return Layout::GetMinWidth(r); }
    static float GetPreferredWidth(RectTransform* r) { return Layout::GetPreferredWidth(r); }
    static float GetFlexibleWidth(RectTransform* r) { return Layout::GetFlexibleWidth(r); }
    static float GetMinHeight(RectTransform* r) { return Layout::GetMinHeight(r); }
    static float GetPreferredHeight(RectTransform* r) { return Layout::GetPreferredHeight(r); }
    static float GetFlexibleHeight(RectTransform* r) { return Layout::GetFlexibleHeight(r); }
};

}  // namespace Pellor
