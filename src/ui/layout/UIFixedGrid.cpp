/*
 * Makes new items until its queue outgrows m_FixedCount, then reuses the one that has waited
 * longest. Items enter the queue in VX_AddUI, which GenItem also goes through, and a reused one
 * returns to the back. Queued entries can go stale, so VX_GenUI checks each as it takes it out.
 */
#include "ui/layout/UIFixedGrid.h"

#include <fmt/format.h>

#include "core/collections/ListPool.h"
#include "core/log/Debugger.h"
#include "engine/object/Transform.h"
#include "resources/IEntityHnadle.h"

namespace Varnix {

using Queue = QueuePool<UIMapEntry>;

std::queue<UIMapEntry>& UIFixedGrid::QueueUI() {
    if (!m_QueueUI) m_QueueUI = Queue::Get();
    return *m_QueueUI;
}

void UIFixedGrid::Awake() { QueueUI(); }

void UIFixedGrid::OnDestroy() {
    UIGrid::OnDestroy();
    Queue::Release(m_QueueUI);
    m_QueueUI = nullptr;
}

// Lowering the count removes no items: each reuse takes one entry out and puts it back, so the
// surplus stays until a clear or reset.
void UIFixedGrid::setFixedCount(int32_t v) {
    m_FixedCount = v;
    VX_SetDirty();
}

// The pointer is compared as well as the key, because another item may hold that key by now.
bool UIFixedGrid::StillOurs(const UIMapEntry& entry) {
    IUIUpdate* ui = entry.Get();
    if (!ui) return false;
    if (auto* e = dynamic_cast<IEntityHnadle*>(ui); e && e->isReleased()) return false;
    const UIMapEntry* mapped = MapDynamicUI().Find(ui->updateKey());
    if (mapped && mapped->Get() == ui) return true;
    // Mapped under its instance id when its key was taken or empty.
    for (const auto& [key, e] : MapDynamicUI())
        if (e.Get() == ui) return true;
    return false;
}

IUIUpdate* UIFixedGrid::VX_GenUI(const std::string& spUpdateKey, bool firstSibling) {
    std::queue<UIMapEntry>& queue = QueueUI();
    // With a count of 20, a call that finds 20 entries still makes an item; one that finds 21
    // reuses the oldest.
    while (!queue.empty() && static_cast<int64_t>(queue.size()) > static_cast<int64_t>(m_FixedCount)) {
        UIMapEntry entry = queue.front();
        queue.pop();
        if (!entry.Get()) {
            Debugger::VX_Error(
                fmt::format("The UI[{0}] Can not Access in this Grid,Check if has been Destroyed!", m_PrefabUI));
            // Leaves the loop, so a new item is made in place of the destroyed one.
            break;
        }
        // The stale entry is dropped for good, and the length is tested again before the next is
        // taken.
        if (!StillOurs(entry)) continue;
        IUIUpdate* ui = entry.Get();
        Pellor::Ref<UIFixedGrid> keep(this);
        if (auto* reset = dynamic_cast<IOnReset*>(ui)) reset->VX_OnReset();
        // The reset runs the item's own code, which may release or destroy either of us.
        if (!keep || !entry.Get()) return nullptr;
        // An empty key leaves the item under its old one.
        if (!spUpdateKey.empty()) VX_ChangeUIUpdateKey(ui->updateKey(), spUpdateKey);
        QueueUI().push(entry);
        auto* component = dynamic_cast<Pellor::Component*>(ui);
        if (firstSibling)
            component->transform()->SetAsFirstSibling();
        else
            component->transform()->SetAsLastSibling();
        VX_SetDirty();
        return ui;
    }
    return GenItem(spUpdateKey, firstSibling);
}

void UIFixedGrid::VX_AddUI(IUIUpdate* ui, bool firstSibling) {
    UIGrid::VX_AddUI(ui, firstSibling);
    auto* object = dynamic_cast<Pellor::Object*>(ui);
    if (object && !object->IsDestroying()) QueueUI().push({Pellor::Ref<Pellor::Object>(object), ui});
}

void UIFixedGrid::VX_Clear() {
    // Emptied before the base lets the items go, so none of them can be handed out again. The
    // queue itself is kept until OnDestroy.
    if (m_QueueUI) *m_QueueUI = {};
    UIGrid::VX_Clear();
}

void UIFixedGrid::VX_OnReset() {
    if (m_QueueUI) *m_QueueUI = {};
    UIGrid::VX_OnReset();
}

PELLOR_DEFINE_CLASS(UIFixedGrid)
void UIFixedGrid::Describe(Pellor::Class<UIFixedGrid>& c) {
    using G = UIFixedGrid;
    c.Base<UIGrid>()
        .Module("Varnix")
        .Field("m_FixedCount", &G::m_FixedCount)
        .Property<&G::fixedCount, &G::setFixedCount>("fixedCount");
}

}  // namespace Varnix
