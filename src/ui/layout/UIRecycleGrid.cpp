/*
 * Shows a window of consecutive data entries by reordering a limited set of child elements. The
 * n-th mapped child stands for entry m_ReposIndex + n, so sibling order and m_ReposIndex must
 * change together. Each Update compares the grid's position with m_SourcePosVal, the position
 * belonging to the window's start, and moves elements between the two ends. The moves are
 * buffered, then reported to the script, and a layout rebuild is requested last. OnRebuildLoyout
 * turns the resulting order into positions and sizes the content for all announced entries.
 */
#include "ui/layout/UIRecycleGrid.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "core/collections/ListPool.h"
#include "core/log/Debugger.h"
#include "engine/math/Vector.h"
#include "engine/object/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/toolkit/RectTransform.h"

namespace Varnix {

using Pellor::Vector2;

namespace {

// Gives null for a null element, one that is no component, or one being destroyed, so callers need
// a single check.
Pellor::Transform* TransformOf(IUIUpdate* ui) {
    auto* c = dynamic_cast<Pellor::Component*>(ui);
    return c && !c->IsDestroying() ? c->transform() : nullptr;
}

// The position difference, in whole units, that the line checks compare.
int32_t Whole(float v) { return Pellor::Mathf::ToInt(std::trunc(static_cast<double>(v))); }

// Division rounded up, in 64 bits so that the sum cannot overflow: 7 entries at 3 per line give 9
// / 3 = 3 lines.
int32_t LinesOf(int32_t entries, int32_t perLine) {
    return static_cast<int32_t>((static_cast<int64_t>(entries) + perLine - 1) / perLine);
}

}  // namespace

UIRecycleGrid::TransMap& UIRecycleGrid::MapTransToUI() {
    // Taken from the pool on first use. VX_OnReset and OnDestroy give it back and null the
    // pointer, so code that only reads the map has to test for null.
    if (!m_MapTransToUI) m_MapTransToUI = DictionaryPool<uint64_t, UIMapEntry>::Get();
    return *m_MapTransToUI;
}

void UIRecycleGrid::setLayoutAxis(int32_t v) {
    m_LayoutAxis = v;
    VX_SetDirty();
}

void UIRecycleGrid::Awake() {
    if (Pellor::RectTransform* r = rectTransform()) {
        r->setAnchorMin({0, 1});
        r->setAnchorMax({0, 1});
        r->setPivot({0, 1});
        // Read after the anchors and pivot are set, so that VX_Clear can restore the value against
        // the same corner.
        m_SourceAnchoredPosition = r->anchoredPosition();
    }
}

void UIRecycleGrid::OnDestroy() {
    UIGrid::OnDestroy();
    DictionaryPool<uint64_t, UIMapEntry>::Release(m_MapTransToUI);
    m_MapTransToUI = nullptr;
    CollectionPool<ChangedList>::Release(m_MapIndexChangedBuffer);
    m_MapIndexChangedBuffer = nullptr;
}

// ---- elements ---------------------------------------------------------------------------------

IUIUpdate* UIRecycleGrid::MappedUI(Pellor::Transform* child) {
    if (!m_MapTransToUI || !child) return nullptr;
    auto it = m_MapTransToUI->find(child->GetInstanceID());
    return it == m_MapTransToUI->end() ? nullptr : it->second.Get();
}

// The index counts from the window's start, not from the data's: data index i is found at i -
// m_ReposIndex. The walk is linear and yields null past the last mapped child.
IUIUpdate* UIRecycleGrid::VX_GetUIAtChildIndex(int32_t index) {
    if (index < 0) return nullptr;
    int32_t n = 0;
    for (Pellor::Transform* child : transform()->children())
        if (IUIUpdate* ui = MappedUI(child)) {
            if (n == index) return ui;
            ++n;
        }
    return nullptr;
}

IUIUpdate* UIRecycleGrid::VX_GetUIAtLast() {
    const auto& children = transform()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (IUIUpdate* ui = MappedUI(*it)) return ui;
    return nullptr;
}

// With a limit of 20, 50 calls make at most 20 elements, while m_TotalCount still reaches 50 and
// the content gets its full length. A call without a prefab name counts nothing.
IUIUpdate* UIRecycleGrid::VX_GenUI(const std::string& spUpdateKey, bool firstSibling) {
    if (m_PrefabUI.empty()) {
        Debugger::VX_Error(fmt::format("[{0}] -> GenUI Failed,itemName is null", sceneObject()->name()));
        return nullptr;
    }
    IUIUpdate* ui = nullptr;
    if (m_TotalCount < m_MaxShowCount) {
        Pellor::Ref<UIRecycleGrid> keep(this);
        ui = GenItem(spUpdateKey, firstSibling);
        // Making the item may destroy the grid, after which no member may be touched.
        if (!keep) return nullptr;
    }
    // The entry counts even when no element could be made for it.
    if (m_TotalCount < std::numeric_limits<int32_t>::max()) ++m_TotalCount;
    return ui;
}

void UIRecycleGrid::VX_AddUI(IUIUpdate* ui, bool firstSibling) {
    auto* object = dynamic_cast<Pellor::Component*>(ui);
    if (!object || object->IsDestroying()) return;
    UIGrid::VX_AddUI(ui, firstSibling);
    Pellor::Transform* t = object->transform();
    if (t->parent() != transform()) return;  // refused by the group
    // An element handed back by the pool may still sit among the children: its place is
    // its data order.
    if (!firstSibling) t->SetAsLastSibling();
    // The anchors go to the grid's own pivot, the top-left corner set in Awake, because
    // VX_GetPositionBaseIndex measures from there.
    if (Pellor::RectTransform* r = ui->rectTransform()) {
        Vector2 corner = rectTransform() ? rectTransform()->pivot() : Vector2{0, 1};
        r->setAnchorMin(corner);
        r->setAnchorMax(corner);
    }
    // A stale mapping of the same transform (an element removed earlier) is replaced.
    MapTransToUI()[t->GetInstanceID()] = UIMapEntry{Pellor::Ref<Pellor::Object>(object), ui};
}

void UIRecycleGrid::VX_RemoveUI(const std::string&) {
    Pellor::Log::Error(
        "Can not call[RemoveUI (string key)] method to remove UI in grid,use RemoveUIBaseIndex(int index) to instead");
}

// Drops the transform's mapping, then searches the group's map by element, as the key is not known
// here. The key is copied and used after the loop, so the removal does not disturb the iteration.
// The group's version is called by its qualified name because this class's override refuses
// removal by key.
void UIRecycleGrid::Unmap(IUIUpdate* ui) {
    if (Pellor::Transform* t = TransformOf(ui); t && m_MapTransToUI) m_MapTransToUI->erase(t->GetInstanceID());
    if (!m_MapDynamicUI) return;
    std::string key;
    for (const auto& [k, e] : *m_MapDynamicUI)
        if (e.Get() == ui) {
            key = k;
            break;
        }
    // The group's own removal: released and forgotten.
    if (!key.empty()) UIUpdateGroup::VX_RemoveUI(key);
}

void UIRecycleGrid::LowerReposIndex(int32_t count) {
    int32_t c = Constraint();
    int32_t before = m_ReposIndex;
    m_ReposIndex = std::max(0, m_ReposIndex - count);
    // Counts the line starts crossed, with a partial line as a whole one. At 3 per line, going
    // from 7 to 6 crosses one line (3 - 2), and from 6 to 5 none (2 - 2). This agrees with
    // Recycle, which shifts the source by a full step even when the end of the data cuts a line
    // short.
    float lines = static_cast<float>(LinesOf(before, c) - LinesOf(m_ReposIndex, c));
    if (m_LayoutAxis == 1)
        m_SourcePosVal -= lines * (m_CellSize.y + m_Space.y);
    else
        m_SourcePosVal += lines * (m_CellSize.x + m_Space.x);
}

void UIRecycleGrid::CallBack(IUIUpdate* ui, int32_t curIndex, int32_t lastIndex) {
    if (!m_MethodUIRespositon) return;
    // Called through a copy, so the script may register another delegate or destroy the grid
    // during the call.
    DelegateUIResposition method = m_MethodUIRespositon;
    method(dynamic_cast<Pellor::Object*>(ui), curIndex, lastIndex);
}

void UIRecycleGrid::VX_RemoveUIBaseIndex(int32_t index) {
    if (index < 0 || index >= m_TotalCount) return;
    --m_TotalCount;
    // Taken before the window start can move, since the cases below compare against the old
    // window.
    int64_t windowEnd = static_cast<int64_t>(m_ReposIndex) + MaxShow();
    Pellor::Ref<UIRecycleGrid> keep(this);
    if (index < m_ReposIndex) {
        // An entry before the window is gone, so the shown entries all move down one index.
        // Lowering the start by one keeps each element on its entry without a callback.
        LowerReposIndex(1);
    } else if (index < windowEnd) {
        IUIUpdate* ui = VX_GetUIAtChildIndex(index - m_ReposIndex);
        if (static_cast<int64_t>(m_TotalCount) < windowEnd) {
            if (m_ReposIndex > 0) {
                // The window reaches the list's end: it starts one entry earlier instead of
                // shrinking, and the element takes that entry.
                LowerReposIndex(1);
                if (Pellor::Transform* t = TransformOf(ui)) t->SetAsFirstSibling();
                if (ui) CallBack(ui, m_ReposIndex, m_ReposIndex);
            } else if (ui) {
                // From a start of 0 there is no earlier entry to show, so the element itself is
                // given up.
                Unmap(ui);
            }
        } else if (ui) {
            if (Pellor::Transform* t = TransformOf(ui)) t->SetAsLastSibling();
            CallBack(ui, index, static_cast<int32_t>(windowEnd));
        }
    }
    if (keep) VX_SetDirty();
}

void UIRecycleGrid::VX_Clear() {
    m_TotalCount = 0;
    m_ReposIndex = 0;
    m_CurPosVal = 0;
    m_SourcePosVal = 0;
    if (m_MapTransToUI) m_MapTransToUI->clear();
    // Moves not yet reported are dropped, or the next Update would call back for entries that are
    // gone.
    if (m_MapIndexChangedBuffer) m_MapIndexChangedBuffer->clear();
    Pellor::Ref<UIRecycleGrid> keep(this);
    UIGrid::VX_Clear();
    if (!keep) return;
    if (Pellor::RectTransform* r = rectTransform()) {
        r->setAnchoredPosition(m_SourceAnchoredPosition);
        r->setSizeDelta(VX_GetLayoutSizeDelta(m_LayoutAxis));
    }
}

void UIRecycleGrid::VX_OnReset() {
    Pellor::Ref<UIRecycleGrid> keep(this);
    UIGrid::VX_OnReset();
    if (!keep) return;
    VX_Clear();
    // VX_Clear has emptied the map by now. The change buffer is kept until OnDestroy.
    DictionaryPool<uint64_t, UIMapEntry>::Release(m_MapTransToUI);
    m_MapTransToUI = nullptr;
}

// ---- placement --------------------------------------------------------------------------------

Vector2 UIRecycleGrid::VX_GetPositionBaseIndex(int32_t axis, int32_t index) const {
    int32_t c = Constraint();
    float column = static_cast<float>(index % c);
    float line = static_cast<float>(index / c);
    if (axis == 1)
        return {m_Padding.x + (m_Space.x + m_CellSize.x) * column, -(m_Space.y + m_CellSize.y) * line - m_Padding.y};
    return {m_Padding.x + (m_Space.x + m_CellSize.x) * line, -(m_Space.y + m_CellSize.y) * column - m_Padding.y};
}

Vector2 UIRecycleGrid::VX_GetLayoutSizeDelta(int32_t axis) {
    Pellor::RectTransform* r = rectTransform();
    Vector2 current = r ? r->sizeDelta() : Vector2{};
    // Counts all announced entries, not the live elements, so the scroll range covers the whole
    // list. Seven entries at 3 per line, with cell height 50, space 10 and padding 5, give 10 + 60
    // * 3 - 10 = 180. The size across the axis is left as it is.
    float lines = std::ceil(static_cast<float>(m_TotalCount) / static_cast<float>(Constraint()));
    if (axis == 1) return {current.x, 2 * m_Padding.y + (m_Space.y + m_CellSize.y) * lines - m_Space.y};
    return {2 * m_Padding.x + (m_Space.x + m_CellSize.x) * lines - m_Space.x, current.y};
}

void UIRecycleGrid::OnRebuildLoyout() {
    Pellor::RectTransform* rect = rectTransform();
    if (!rect) return;
    int32_t axis = m_LayoutAxis == 1 ? 1 : 0;
    int32_t n = 0;
    for (Pellor::Transform* child : transform()->children()) {
        IUIUpdate* ui = MappedUI(child);
        if (!ui) continue;
        // Only mapped children advance n, so a foreign child leaves no gap. The sum is made in 64
        // bits and capped below, as it could pass the int32_t range.
        int64_t index = static_cast<int64_t>(m_ReposIndex) + n++;
        if (Pellor::RectTransform* r = ui->rectTransform())
            r->setAnchoredPosition(VX_GetPositionBaseIndex(
                axis, static_cast<int32_t>(std::min<int64_t>(index, std::numeric_limits<int32_t>::max()))));
    }
    rect->setSizeDelta(VX_GetLayoutSizeDelta(axis));
}

// ---- recycling --------------------------------------------------------------------------------

void UIRecycleGrid::VX_AddIdxChangedBuffer(IUIUpdate* ui, int32_t curIndex, int32_t lastIndex) {
    if (!m_MapIndexChangedBuffer) m_MapIndexChangedBuffer = CollectionPool<ChangedList>::Get();
    // An element that moves twice before the buffer is emptied keeps only its latest pair: with 4
    // shown, going from entry 0 to 4 and on to 8 leaves (8, 4) and causes one callback.
    for (auto& [entry, change] : *m_MapIndexChangedBuffer)
        if (entry.Get() == ui) {
            change = {curIndex, lastIndex};
            return;
        }
    m_MapIndexChangedBuffer->emplace_back(
        UIMapEntry{Pellor::Ref<Pellor::Object>(dynamic_cast<Pellor::Object*>(ui)), ui},
        UIIndexChanged{curIndex, lastIndex});
}

void UIRecycleGrid::Update() {
    if (m_LayoutAxis == 1)
        VX_UpdateVertical();
    else
        VX_UpdateHorizontal();
    // Runs after the window has settled, so the script fills an element once for its final entry
    // and not for those passed on the way.
    VX_UpdateChangeDirty();
}

// A vertical list shows later entries as its content moves up, a horizontal one as it moves
// left.
void UIRecycleGrid::VX_UpdateVertical() {
    if (Pellor::RectTransform* rect = rectTransform()) Recycle(rect->anchoredPosition().y, m_CellSize.y, m_Space.y, 1);
}

void UIRecycleGrid::VX_UpdateHorizontal() {
    if (Pellor::RectTransform* rect = rectTransform()) Recycle(rect->anchoredPosition().x, m_CellSize.x, m_Space.x, -1);
}

void UIRecycleGrid::Recycle(float p, float cell, float space, int sign) {
    // Every frame is checked: a recorded position goes stale while the window moves, and a
    // jump back to it must still bring the first entries back.
    m_CurPosVal = p;
    const int32_t maxShow = MaxShow(), c = Constraint();
    // Without entries beyond the window there is nothing to exchange.
    if (m_TotalCount <= maxShow) return;
    const float step = cell + space;
    // How far the content has gone past the window's start towards the later entries.
    auto ahead = [&] { return sign * static_cast<int64_t>(Whole(p - m_SourcePosVal)); };
    int64_t d = ahead();
    if (d >= 1) {
        // With cell 100, space 10, 4 shown, one per line and 10 entries, position 250 gives d =
        // 250, then 140, then 30: two steps, with the start at 2 and the source at 220. A jump
        // over many lines is thus caught up in one call.
        while (d > step && static_cast<int64_t>(m_ReposIndex) + maxShow < m_TotalCount) {
            m_SourcePosVal += static_cast<float>(sign) * step;
            for (int32_t k = 0; k < c; ++k) {
                IUIUpdate* ui = VX_GetUIAtChildIndex(0);
                Pellor::Transform* t = TransformOf(ui);
                if (!t) return;
                // Recorded before the start advances: the first element leaves entry m_ReposIndex
                // for the one just past the window. From start 2 with 4 shown, it goes from entry
                // 2 to 6.
                VX_AddIdxChangedBuffer(ui, m_ReposIndex + maxShow, m_ReposIndex);
                t->SetAsLastSibling();
                ++m_ReposIndex;
                // The last line may be short, so the move stops in the middle of a line once the
                // window touches the end.
                if (static_cast<int64_t>(m_ReposIndex) + maxShow == m_TotalCount) break;
            }
            d = ahead();
            if (d <= 0) break;
        }
    } else if (d < 0) {
        // Going back needs only more than the space between cells. With the source at 220,
        // position 205 gives d = -15; 15 exceeds 10, so the source returns to 110 and the start
        // drops by one line.
        while (-d > space && m_ReposIndex >= 1) {
            m_SourcePosVal -= static_cast<float>(sign) * step;
            for (int32_t k = 0; k < c; ++k) {
                IUIUpdate* ui = VX_GetUIAtLast();
                Pellor::Transform* t = TransformOf(ui);
                if (!t) return;
                --m_ReposIndex;
                t->SetAsFirstSibling();
                // Here the start has already been lowered, so it is the new entry, and the old one
                // lies maxShow further on.
                VX_AddIdxChangedBuffer(ui, m_ReposIndex, m_ReposIndex + maxShow);
                if (m_ReposIndex == 0) break;
            }
            d = ahead();
            if (d >= 0) break;
        }
    }
}

void UIRecycleGrid::VX_UpdateChangeDirty() {
    if (!m_MapIndexChangedBuffer || m_MapIndexChangedBuffer->empty()) return;
    // Taken out first: a callback may scroll, fill or clear the grid again.
    ChangedList changes;
    changes.swap(*m_MapIndexChangedBuffer);
    Pellor::Ref<UIRecycleGrid> keep(this);
    for (const auto& [entry, change] : changes) {
        // Checked before each callback, because the one before may have destroyed the grid; the
        // local list survives that.
        if (!keep) return;
        if (IUIUpdate* ui = entry.Get()) CallBack(ui, change.curIndex, change.lastIndex);
    }
    // Moved elements still stand at their old positions until the layout pass places them by their
    // new order.
    if (keep) VX_SetDirty();
}

PELLOR_DEFINE_CLASS(UIRecycleGrid)
void UIRecycleGrid::Describe(Pellor::Class<UIRecycleGrid>& c) {
    using G = UIRecycleGrid;
    c.Base<UIGrid>()
        .Implements<IOnReset>()
        .Module("Varnix")
        .Authored("m_MaxShowCount", &G::m_MaxShowCount)
        .Authored("m_LayoutAxis", &G::m_LayoutAxis)
        .Property<&G::layoutAxis, &G::setLayoutAxis>("layoutAxis")
        .Property<&G::maxShowCount, &G::setMaxShowCount>("maxShowCount")
        .Method<&G::VX_RegisterUIRespositon>("RegisterUIRespositon")
        // GenUI, AddUI, RemoveUI, Clear and OnReset are the bases' entries, which reach the
        // overrides above.
        .Method<&G::VX_RemoveUIBaseIndex>("RemoveUIBaseIndex");
}

}  // namespace Varnix
