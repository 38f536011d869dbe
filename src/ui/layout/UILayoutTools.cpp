/*
 * Collects changed layouts and rebuilds them together, and holds the arithmetic that places
 * children in rows and sizes a rectangle to them. VX_MarkLayoutForRebuild puts a layout in the
 * builder's queue, Rebuild walks the queue, and LayoutComplete empties it or carries an unreached
 * tail over. The sibling and parent steps run neighbouring layouts directly instead of queueing
 * them. Both routes share the list of rebuilds under way, which keeps neighbours from calling each
 * other in circles.
 */
#include "ui/layout/UILayoutTools.h"

#include <algorithm>
#include <cstdint>

#include "core/collections/Caches.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/toolkit/RectTransform.h"

namespace Varnix {

using Pellor::RectTransform;
using Pellor::Vector2;

namespace {

// Layouts whose sibling or parent rebuild is under way: two layouts on one object would
// otherwise start each other's rebuild without end.
std::vector<IUILayout*>& Rebuilding() {
    // Allocated once and left undeleted, so no destructor at program exit takes the list away from
    // a rebuild.
    static auto* v = new std::vector<IUILayout*>();
    return *v;
}
bool IsRebuilding(IUILayout* l) {
    const auto& v = Rebuilding();
    return std::find(v.begin(), v.end(), l) != v.end();
}
struct RebuildScope {
    bool pushed = false;
    explicit RebuildScope(IUILayout* l) {
        // A scope for a layout already listed pushes nothing and so pops nothing, which leaves the
        // entry to the outer scope. Scopes end in reverse order, also when a rebuild throws, so
        // pop_back removes the matching entry.
        if (!IsRebuilding(l)) {
            Rebuilding().push_back(l);
            pushed = true;
        }
    }
    ~RebuildScope() {
        if (pushed) Rebuilding().pop_back();
    }
    RebuildScope(const RebuildScope&) = delete;
    RebuildScope& operator=(const RebuildScope&) = delete;
};

// A rebuild reached through a neighbour, unless that layout's own is already under way.
void RebuildFrom(IUILayout* target) {
    if (!target || target->IsDestroyed() || IsRebuilding(target)) return;
    RebuildScope scope(target);
    target->VX_RebuildLoyout();
}

// Keys made from addresses are -1 or below: address 16 gives -(16 >> 1) - 1 = -9. The shift clears
// the top bit, so the cast value is not negative before the minus is applied.
int64_t KeyOf(IUILayout* layout) {
    if (auto* o = dynamic_cast<Pellor::Object*>(layout)) return static_cast<int64_t>(o->GetInstanceID());
    // Not a scene object: its address, kept apart from the (positive) instance ids.
    return -static_cast<int64_t>(reinterpret_cast<uintptr_t>(layout) >> 1) - 1;
}

}  // namespace

// ---- the builder ------------------------------------------------------------------------------

IUILayout* UILayoutTools::LayoutBuilder::Queued::Get() const {
    if (!layout) return nullptr;
    // For an owned entry the raw pointer is handed out only after the reference shows that its
    // object is still there.
    if (!owned) return layout;
    Pellor::Object* o = owner.Get();
    return o && !o->IsDestroying() ? layout : nullptr;
}

bool UILayoutTools::LayoutBuilder::AddToRebuild(IUILayout* layout) {
    if (!layout) return false;
    // A key already present ends the call. A layout marked again is therefore refused until
    // LayoutComplete drops the keys, even when the walk has already passed it.
    if (!m_MapLayouts.insert(KeyOf(layout)).second) return false;
    auto* o = dynamic_cast<Pellor::Object*>(layout);
    m_ListLayouts.push_back({layout, Pellor::Ref<Pellor::Object>(o), o != nullptr});
    Pellor::LayoutRegistry::Register(this);
    return true;
}

void UILayoutTools::LayoutBuilder::Rebuild(Pellor::LayoutStage) {
    // The count is read at each step: a rebuild may queue further layouts.
    for (size_t i = 0; i < m_ListLayouts.size(); ++i) {
        // The pointer is copied out of the vector, because a layout queued during the rebuild can
        // make the vector reallocate.
        IUILayout* l = m_ListLayouts[i].Get();
        if (l && !l->IsDestroyed()) {
            RebuildScope scope(l);
            l->VX_RebuildLoyout();
        }
        // Each stage walks from the start again, so the maximum keeps the furthest point reached
        // in the whole pass.
        m_Walked = std::max(m_Walked, i + 1);
    }
}

void UILayoutTools::LayoutBuilder::LayoutComplete() {
    // A layout queued after the last walk of this pass (by a later element of the same
    // stage) would be lost with the rest: it waits for the next pass instead.
    size_t walked = std::min(m_Walked, m_ListLayouts.size());
    m_Walked = 0;
    if (walked == m_ListLayouts.size()) {
        m_ListLayouts.clear();
        m_MapLayouts.clear();
        return;
    }
    // With 5 entries and 3 walked, entries 3 and 4 are copied out before both containers are
    // cleared. AddToRebuild would otherwise refuse them by their old keys; going through it also
    // registers the builder again.
    std::vector<Queued> rest(m_ListLayouts.begin() + static_cast<std::ptrdiff_t>(walked), m_ListLayouts.end());
    m_ListLayouts.clear();
    m_MapLayouts.clear();
    for (const Queued& q : rest)
        if (IUILayout* l = q.Get()) AddToRebuild(l);
}

UILayoutTools::LayoutBuilder& UILayoutTools::s_LayoutBuilder() {
    static auto* builder = new LayoutBuilder();
    return *builder;
}

// ---- the tools --------------------------------------------------------------------------------

void UILayoutTools::VX_MarkLayoutForRebuild(IUILayout* layout) {
    if (!layout) return;
    s_LayoutBuilder().AddToRebuild(layout);
}

Vector2 UILayoutTools::VX_GetAnchor(LayoutCorner alignement) {
    switch (alignement) {
        case LayoutCorner::UpperRight:
            return {1, 1};
        case LayoutCorner::LowerLeft:
            return {0, 0};
        case LayoutCorner::LowerRight:
            return {1, 0};
        default:
            return {0, 1};
    }
}

// Signs for a cursor that grows away from the corner. The caller negates y, so 1 at an upper
// corner makes rows go down and -1 at a lower corner makes them go up.
Vector2 UILayoutTools::VX_GetAnchorSide(LayoutCorner alignement) {
    switch (alignement) {
        case LayoutCorner::UpperRight:
            return {-1, 1};
        case LayoutCorner::LowerLeft:
            return {1, -1};
        case LayoutCorner::LowerRight:
            return {-1, -1};
        default:
            return {1, 1};
    }
}

// Works in two passes: it first collects the children that take part, then fills rows of at least
// one cell. A row is as high as its highest child, and columns are not aligned between rows, since
// each child starts where the one before it ended.
Vector2 UILayoutTools::VX_BuildLayoutGrid(RectTransform* rectTransform, LayoutCorner alignement, Vector2 padding,
                                          Vector2 space, int32_t constraint) {
    Vector2 anchor = VX_GetAnchor(alignement);
    Vector2 side = VX_GetAnchorSide(alignement);
    int32_t perRow = std::max<int32_t>(constraint, 1);
    float cursorY = padding.y;
    float widest = padding.x;
    float rowHeight = 0;
    bool rowDone = false;
    if (rectTransform && !rectTransform->IsDestroying()) {
        // A snapshot: placing a child tells the others nothing, but the list is the transform's.
        auto& children = *ListCache<Pellor::Ref<RectTransform>>::Acquire();
        for (Pellor::Transform* t : rectTransform->children()) {
            auto* r = dynamic_cast<RectTransform*>(t);
            // Children skipped here use up no cell and keep their anchors and position.
            if (!r || !r->sceneObject()->activeSelf() || r->CompareTag("IngoreLayout")) continue;
            children.emplace_back(r);
        }
        size_t next = 0;
        while (next < children.size()) {
            float rowY = -(side.y * cursorY);
            float cursorX = padding.x;
            rowHeight = 0;
            int32_t placed = 0;
            while (placed < perRow && next < children.size()) {
                RectTransform* child = children[next++].Get();
                if (!child || child->IsDestroying()) continue;
                // Anchors and pivot share one corner, so the position set below is the distance
                // between the parent's corner and the same corner of the child. The rectangle is
                // measured only after this change.
                child->setAnchorMax(anchor);
                child->setAnchorMin(anchor);
                child->setPivot(anchor);
                Pellor::Rect r = child->rect();
                rowHeight = std::max(rowHeight, r.height);
                child->setAnchoredPosition({side.x * cursorX, rowY});
                cursorX += space.x + r.width;
                widest = std::max(widest, cursorX);
                rowDone = false;
                ++placed;
            }
            // Only a full row moves cursorY on. A short last row leaves it at the row's start, and
            // the height is added after the loop.
            if (placed == perRow) {
                rowDone = true;
                cursorY += space.y + rowHeight;
            }
        }
        ListCache<Pellor::Ref<RectTransform>>::Release(&children);
    }
    // The widest row carries a trailing space, and so does cursorY after a full row. With padding
    // 10, space 5, two per row and three children of 100 by 40, widest is 220 and cursorY 55,
    // giving 220 - 5 + 10 = 225 and 55 + 10 + 40 = 105. A fourth child gives 100 + 10 - 5 = 105 as
    // well.
    float width = widest - space.x + padding.x;
    float height = cursorY + padding.y + (rowDone ? -space.y : rowHeight);
    return {width, height};
}

// The padding is added once per fitted axis. Sizes from VX_BuildLayoutGrid already include theirs,
// so the overload without padding suits them.
void UILayoutTools::VX_ContentSizeFitter(RectTransform* rectTransform, SizeFitterType fitterType, Vector2 size,
                                         Vector2 padding) {
    if (!rectTransform || rectTransform->IsDestroying()) return;
    Vector2 current = rectTransform->sizeDelta();
    switch (fitterType) {
        case SizeFitterType::Horizontal:
            rectTransform->setSizeDelta({size.x + padding.x, current.y});
            break;
        case SizeFitterType::Vertical:
            rectTransform->setSizeDelta({current.x, size.y + padding.y});
            break;
        case SizeFitterType::Aspect:
            rectTransform->setSizeDelta({size.x + padding.x, size.y + padding.y});
            break;
        default:
            break;
    }
}

Vector2 UILayoutTools::VX_GetContentSize(RectTransform* rectTransform) {
    if (!rectTransform || rectTransform->IsDestroying()) return {};
    // Starting at 0 keeps the parent's origin inside the bounds: one child with rect.x -50, width
    // 100 and position 120 ends at 170, and the result is 170 wide, not 100.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (Pellor::Transform* t : rectTransform->children()) {
        auto* r = dynamic_cast<RectTransform*>(t);
        if (!r || !r->sceneObject()->activeSelf()) continue;
        Pellor::Rect rect = r->rect();
        Vector2 p = r->anchoredPosition();
        minX = std::min(minX, rect.x + p.x);
        maxX = std::max(maxX, rect.x + rect.width + p.x);
        minY = std::min(minY, rect.y + p.y);
        maxY = std::max(maxY, rect.y + rect.height + p.y);
    }
    return {maxX - minX, maxY - minY};
}

void UILayoutTools::VX_RebuildSiblingLayout(IUILayout* layout) {
    auto* self = dynamic_cast<Pellor::Component*>(layout);
    if (!self || self->IsDestroying()) return;
    RebuildScope scope(layout);
    // The siblings are held by reference in a separate list, because a rebuild may destroy
    // components or change the object's own list. The list goes back to the cache on both the
    // normal and the throwing path.
    auto& found = *ListCache<Pellor::Ref<Pellor::Component>>::Acquire();
    for (Pellor::Component* c : self->sceneObject()->components())
        if (c != self && dynamic_cast<IUILayout*>(c)) found.emplace_back(c);
    try {
        for (const auto& ref : found)
            if (Pellor::Component* c = ref.Get(); c && !c->IsDestroying()) RebuildFrom(dynamic_cast<IUILayout*>(c));
    } catch (...) {
        ListCache<Pellor::Ref<Pellor::Component>>::Release(&found);
        throw;
    }
    ListCache<Pellor::Ref<Pellor::Component>>::Release(&found);
}

void UILayoutTools::VX_RebuildParentLayout(IUILayout* layout) {
    auto* self = dynamic_cast<Pellor::Component*>(layout);
    if (!self || self->IsDestroying()) return;
    Pellor::Transform* parent = self->transform()->parent();
    if (!parent) return;
    RebuildScope scope(layout);
    // The search begins at the parent's object, as layouts on this object belong to the sibling
    // step. Finding none gives null, which RebuildFrom ignores, and the ripple ends there.
    Pellor::Component* above = parent->sceneObject()->GetComponentInParent(IUILayout::StaticClass());
    RebuildFrom(dynamic_cast<IUILayout*>(above));
}

}  // namespace Varnix
