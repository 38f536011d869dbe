/*
 * Keeps the queue of elements awaiting layout and runs it in stages. A marked rectangle is first
 * traced up to the outermost arranger it depends on, then held in a rectangle queue that is itself
 * a single element of the registry. When the pass reaches that element, each rectangle is measured
 * from the leaves up and arranged from the top down, first along x and then along y. Callbacks may
 * queue, unregister or destroy things at almost any point, so the loops use indices, copy entries
 * and check handles again after calls.
 */
#include "engine/toolkit/LayoutRebuild.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/object/Engine.h"
#include "engine/object/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/toolkit/RectTransform.h"
#include "engine/toolkit/Text.h"

namespace Pellor {

namespace {

bool Alive(const Component* c) { return c && !c->IsDestroying(); }

// A component that is not a Behaviour has no enabled state, so being alive is enough for it to
// take part.
bool Acts(const Component* c) {
    auto* b = dynamic_cast<const Behaviour*>(c);
    return Alive(c) && (!b || b->isActiveAndEnabled());
}

template <typename I>
bool HasActive(const Transform* t) {
    if (!t) return false;
    // The layout interfaces do not derive from Component, so finding one takes a dynamic_cast
    // across the object's bases.
    for (Component* c : t->sceneObject()->components())
        if (dynamic_cast<I*>(c) && Acts(c)) return true;
    return false;
}

// Queued rectangles, rebuilt as one element of the pass.
class RectQueue final : public ILayoutRebuild {
public:
    void Add(RectTransform* r) {
        // Rectangles stay listed until LayoutComplete, so marking one again after its rebuild in
        // the same pass adds nothing.
        for (const Ref<RectTransform>& q : m_Rects)
            if (q.Get() == r) return;
        m_Rects.emplace_back(r);
        LayoutRegistry::Register(this);
    }
    void Rebuild(LayoutStage stage) override;
    void LayoutComplete() override {
        m_Rects.clear();
        // m_Done is a position in m_Rects and has to be reset together with it.
        m_Done = 0;
    }

private:
    std::vector<Ref<RectTransform>> m_Rects;
    size_t m_Done = 0;  // rectangles queued during the pass are rebuilt at its next stage
};

RectQueue& Rects() {
    // Allocated and never deleted, so it has no destructor run at exit and can still be reached
    // during static destruction. The registry below is held the same way.
    static RectQueue* q = new RectQueue;
    return *q;
}

struct Entry {
    ILayoutRebuild* element;
    Ref<Object> owner;  // set when the element is an object: it may be destroyed while queued
    // Tells an element that was never an object from one whose object is gone, as both have an
    // empty owner. An element that is not an object is held by bare pointer and must unregister
    // before it dies.
    bool owned;
    bool alive() const {
        // A null element marks an entry that was unregistered.
        if (!element) return false;
        if (!owned) return true;
        Object* o = owner.Get();
        return o && !o->IsDestroying();
    }
};

struct Registry {
    std::vector<Entry> queue;
    // Maps an element to its position in queue. Positions stay valid because entries are appended
    // or overwritten during a pass, never erased.
    std::unordered_map<const ILayoutRebuild*, size_t> index;
    bool rebuilding = false;
    size_t rebuilt = 0;
};

Registry& R() {
    static Registry* r = new Registry;
    return *r;
}

void CallGuarded(const Entry& e, LayoutStage stage) {
    // The handle is checked first because IsDestroyed is itself a call on the element. An
    // exception from Rebuild is logged and the pass goes on with the next entry.
    if (!e.alive() || e.element->IsDestroyed()) return;
    try {
        e.element->Rebuild(stage);
    } catch (...) {
        Log::Exception("a layout rebuild");
    }
}

// Children first: a parent's sizes may depend on its children's.
void Measure(Transform* t, int axis) {
    // An inactive object ends the walk here, so nothing below it is measured either.
    if (!t->sceneObject()->activeInHierarchy()) return;
    for (size_t i = 0; i < t->children().size(); ++i) Measure(t->children()[i], axis);
    const auto& comps = t->sceneObject()->components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (auto* s = dynamic_cast<ILayoutSizes*>(comps[i]); s && Acts(comps[i])) {
            if (axis == 0)
                s->MeasureHorizontal();
            else
                s->MeasureVertical();
        }
}

// Parents first: a parent places its children before they place theirs.
void Arrange(Transform* t, int axis) {
    if (!t->sceneObject()->activeInHierarchy()) return;
    const auto& comps = t->sceneObject()->components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (auto* a = dynamic_cast<ILayoutArranger*>(comps[i]); a && Acts(comps[i])) {
            if (axis == 0)
                a->ArrangeHorizontal();
            else
                a->ArrangeVertical();
        }
    // The count is read at each step: an arranger may add or remove children.
    for (size_t i = 0; i < t->children().size(); ++i) Arrange(t->children()[i], axis);
}

void RectQueue::Rebuild(LayoutStage) {
    // The whole of a rectangle's layout is one step, taken at the first stage that sees it.
    for (; m_Done < m_Rects.size(); ++m_Done)
        if (RectTransform* r = m_Rects[m_Done].Get(); r && !r->IsDestroying()) {
            Layout::RebuildNow(r);
            // Counted per rectangle here; PerformLayout leaves the queue itself out of its count.
            ++R().rebuilt;
        }
}

}  // namespace

namespace LayoutRegistry {

bool Register(ILayoutRebuild* element) {
    if (!element) return false;
    Registry& r = R();
    Object* o = dynamic_cast<Object*>(element);
    Entry e{element, Ref<Object>(o), o != nullptr};
    if (auto it = r.index.find(element); it != r.index.end()) {
        // Finding the address is not enough: a new element may have been allocated where a
        // destroyed one stood. The new entry then takes over the old slot, so the index needs no
        // change.
        Entry& old = r.queue[it->second];
        if (old.alive() && old.element == element) return false;
        // The address of a destroyed element, now another's.
        old = e;
        return true;
    }
    r.index.emplace(element, r.queue.size());
    r.queue.push_back(e);
    return true;
}

void Unregister(ILayoutRebuild* element) {
    Registry& r = R();
    auto it = r.index.find(element);
    if (it == r.index.end()) return;
    // Left in place (the pass may be walking the queue) but never called.
    r.queue[it->second].element = nullptr;
    // With the index entry gone, registering the element again appends a fresh slot.
    r.index.erase(it);
}

bool IsQueued(const ILayoutRebuild* element) { return R().index.contains(element); }

bool IsRebuilding() { return R().rebuilding; }

void PerformLayout() {
    Registry& r = R();
    if (r.rebuilding) return;  // a forced rebuild inside the pass does not start another
    // Reset before the empty check, so a pass with nothing queued reports 0.
    r.rebuilt = 0;
    if (r.queue.empty()) return;
    r.rebuilding = true;
    // Every element finishes a stage before the next stage starts. One appended while Positions
    // runs gets Positions and Final in this pass, but no Sizes.
    for (LayoutStage stage : {LayoutStage::Sizes, LayoutStage::Positions, LayoutStage::Final})
        for (size_t i = 0; i < r.queue.size(); ++i) {
            // A copy, because Rebuild may register more elements and so reallocate the queue.
            Entry e = r.queue[i];
            CallGuarded(e, stage);
            // Counting at the last stage alone counts an element once instead of three times.
            if (stage == LayoutStage::Final && e.element != &Rects() && e.alive()) ++r.rebuilt;
        }
    // Everything queued is forgotten before it hears the pass is over: a layout queued from
    // LayoutComplete waits for the next pass.
    std::vector<Entry> done;
    done.swap(r.queue);
    r.index.clear();
    // Cleared before the LayoutComplete calls, so IsRebuilding is already false inside them.
    r.rebuilding = false;
    for (const Entry& e : done)
        if (e.alive() && !e.element->IsDestroyed()) {
            try {
                e.element->LayoutComplete();
            } catch (...) {
                Log::Exception("a layout rebuild");
            }
        }
    // Keep the storage for the next pass.
    if (r.queue.empty()) {
        done.clear();
        r.queue.swap(done);
    }
}

size_t rebuiltLastFrame() { return R().rebuilt; }

void Install() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::Get().AddStageCall(Engine::Stage::Layout, [] { PerformLayout(); });
}

}  // namespace LayoutRegistry

namespace Layout {

void MarkForRebuild(RectTransform* rect) {
    if (!Alive(rect)) return;
    RectTransform* top = nullptr;
    if (HasActive<ILayoutArranger>(rect)) top = rect;
    // The climb stops at the first parent without an active arranger. If A and B both arrange and
    // C lies in B, marking C queues A; with a plain object between A and B it queues B. A parent
    // that arranges but has no RectTransform is climbed past without being chosen.
    for (Transform* p = rect->parent(); p && HasActive<ILayoutArranger>(p); p = p->parent())
        if (auto* pr = dynamic_cast<RectTransform*>(p)) top = pr;
    if (top) Rects().Add(top);
}

void RebuildNow(RectTransform* rect) {
    if (!Alive(rect)) return;
    // Measuring and arranging run component code that may destroy the rectangle, so the handle is
    // asked before each step.
    Ref<RectTransform> keep(rect);
    // Widths are final before heights are measured, so a height may depend on the width just
    // given.
    for (int axis = 0; axis < 2; ++axis) {
        if (!keep.Get()) return;
        Measure(rect, axis);
        if (!keep.Get()) return;
        Arrange(rect, axis);
    }
}

float GetSize(RectTransform* rect, int axis, SizeKind kind) {
    if (!Alive(rect)) return 0;
    auto pick = [&](float& best, int& bestPriority, float value, int priority) {
        if (!(value >= 0)) return;  // no opinion (NaN included)
        // The higher priority wins whatever its value, and equal priorities take the larger. With
        // 64 at priority 0 and 20 at priority 1 the result is 20; at the same priority it is 64.
        if (priority > bestPriority) {
            bestPriority = priority;
            best = value;
        } else if (priority == bestPriority && value > best) {
            best = value;
        }
    };
    auto query = [&](SizeKind k) {
        float best = 0;
        int priority = INT32_MIN;
        for (Component* c : rect->sceneObject()->components()) {
            if (!Acts(c)) continue;
            if (auto* s = dynamic_cast<ILayoutSizes*>(c)) {
                float v = k == SizeKind::Min        ? (axis == 0 ? s->minWidth() : s->minHeight())
                          : k == SizeKind::Flexible ? (axis == 0 ? s->flexibleWidth() : s->flexibleHeight())
                                                    : (axis == 0 ? s->preferredWidth() : s->preferredHeight());
                pick(best, priority, v, s->layoutPriority());
            } else if (auto* t = dynamic_cast<Text*>(c); t && k == SizeKind::Preferred) {
                // Texts measure themselves through their generator.
                pick(best, priority, axis == 0 ? t->preferredWidth() : t->preferredHeight(), 0);
            } else if (t && k == SizeKind::Min) {
                pick(best, priority, 0, 0);
            }
        }
        return best;
    };
    // The two queries are independent, so different components may win them. A minimum of 50 with
    // a preferred size of 30 gives 50.
    if (kind == SizeKind::Preferred) return std::max(query(SizeKind::Min), query(SizeKind::Preferred));
    return query(kind);
}

}  // namespace Layout

// Scripts see this class as "Layout", a name the namespace above already takes in C++.
PELLOR_DEFINE_CLASS_NAMED(ScriptLayout, "Layout")
void ScriptLayout::Describe(Class<ScriptLayout>& c) {
    // Each function forwards to the Layout namespace, so a null or dying rectangle gives 0 for a
    // size and is ignored by the other two.
    c.Method<&ScriptLayout::MarkForRebuild>("MarkForRebuild")
        .Method<&ScriptLayout::RebuildNow>("RebuildNow")
        .Method<&ScriptLayout::GetMinWidth>("GetMinWidth")
        .Method<&ScriptLayout::GetPreferredWidth>("GetPreferredWidth")
        .Method<&ScriptLayout::GetFlexibleWidth>("GetFlexibleWidth")
        .Method<&ScriptLayout::GetMinHeight>("GetMinHeight")
        .Method<&ScriptLayout::GetPreferredHeight>("GetPreferredHeight")
        .Method<&ScriptLayout::GetFlexibleHeight>("GetFlexibleHeight");
}

}  // namespace Pellor
