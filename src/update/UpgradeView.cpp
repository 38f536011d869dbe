/*
 * Puts the start-up screens on the canvas and feeds text and progress to the upgrade one. VX_Show
 * fills the label and slider references, and the setters test theirs first, so calls before
 * VX_Show or after VX_Close do nothing. VX_Close clears every reference, which lets both screens
 * be shown again.
 */
#include "update/UpgradeView.h"

#include <cmath>

#include "core/settings/GlobalSettings.h"
#include "resources/AssetSystem.h"
#include "resources/CEntitySystem.h"
#include "ui/control/UISlider.h"
#include "ui/label/UILabel.h"
#include "ui/root/UIManager.h"
#include "ui/view/UIView.h"

namespace Varnix {

UIView* UpgradeView::VX_CreateView(const std::string& viewname) {
    CEntitySystem* entities = CEntitySystem::VX_GetInstance();
    // The cast also gives null for a pooled entity that is no UIView; the prefab is then loaded
    // instead.
    UIView* view = dynamic_cast<UIView*>(entities->VX_CreateFromPool(viewname));
    if (!view) {
        view = AssetSystem::VX_LoadComponentFromResources<UIView>("Prefabs/" + viewname);
        if (view && view->entityName().empty()) view->setEntityName(viewname);
    }
    if (!view) return nullptr;
    // From the pool or new, the view is an active entity again, so that its release brings it
    // back to the pool (a pooled one still carries its released mark).
    view->setIsReleased(false);
    view->setIsActive(true);
    entities->VX_AddToActivity(view);
    UIManager::VX_GetInstance()->VX_AddToCanvas("UI System", view, true);
    return view;
}

void UpgradeView::VX_ShowPreStart() {
    // A failed creation leaves the reference empty, so the next call tries again.
    if (m_ViewPreStart.Get()) return;
    UIView* view = VX_CreateView(PRE_START);
    m_ViewPreStart = Pellor::Ref<UIView>(view);
    if (view) view->VX_SetActive(true);
}

void UpgradeView::VX_Show() {
    if (GlobalSettings::IsAppCheck() || m_ViewUpgrade.Get()) return;
    UIView* view = VX_CreateView(UPGRADE);
    m_ViewUpgrade = Pellor::Ref<UIView>(view);
    if (!view) return;
    // A widget of another type casts to null, and only its own updates are then skipped.
    m_Info = Pellor::Ref<UILabel>(dynamic_cast<UILabel*>(view->VX_GetUI("lb_info")));
    m_Version = Pellor::Ref<UILabel>(dynamic_cast<UILabel*>(view->VX_GetUI("lb_version")));
    m_Progress = Pellor::Ref<UISlider>(dynamic_cast<UISlider*>(view->VX_GetUI("sl_progress")));
    view->VX_SetActive(true);
}

void UpgradeView::VX_Close() {
    // A view already being destroyed is just forgotten, not released.
    for (Pellor::Ref<UIView>* held : {&m_ViewUpgrade, &m_ViewPreStart})
        if (UIView* view = held->Get(); view && !view->IsDestroying()) view->Release();
    m_ViewUpgrade.Reset();
    m_ViewPreStart.Reset();
    m_Info.Reset();
    m_Version.Reset();
    m_Progress.Reset();
}

void UpgradeView::VX_Update(float progress, const std::string& info) {
    if (UISlider* bar = m_Progress.Get()) {
        // Compared with the bar's own value, so skipped small steps add up: from 0.5, 0.50005 is
        // ignored but 0.5002 is set.
        if (std::fabs(bar->rawValue() - progress) > 0.0001f) bar->setRawValue(progress);
    }
    VX_SetInfo(info);
}

void UpgradeView::VX_SetInfo(const std::string& info) {
    // Empty info keeps the last text on screen, whereas an empty version does blank its label.
    if (UILabel* label = m_Info.Get(); label && !info.empty()) label->setText(info);
}

void UpgradeView::VX_DisplayProgress(bool show) {
    if (UIView* view = m_ViewUpgrade.Get()) view->VX_SetKActive("sl_progress", show);
}

void UpgradeView::VX_SetProgress(float value) {
    if (UISlider* bar = m_Progress.Get()) bar->setRawValue(value);
}

void UpgradeView::VX_SetVersion(const std::string& version) {
    if (UILabel* label = m_Version.Get()) label->setText(version);
}

}  // namespace Varnix
