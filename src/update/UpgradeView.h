// UpgradeView: the two screens of start-up while the hot update works, before the scripts
// run: the pre-start view from the first moment, and the upgrade view with its info text,
// progress bar and version text while resources are installed and updated. Both are plain
// views from the built-in resources ("Prefabs/ui_view_pre_start", "Prefabs/ui_view_upgrade"),
// since the packages are not ready yet, on the "UI System" canvas; released to the entity
// pool at the end of start-up and taken from it again at a reboot. The upgrade system owns
// the one view; main thread only.
#pragma once

#include <string>

#include "engine/object/Object.h"
#include "update/IUpgradeView.h"

namespace Varnix {

class UIView;
class UILabel;
class UISlider;

class UpgradeView : public IUpgradeView {
public:
    static constexpr const char* PRE_START = "ui_view_pre_start";
    static constexpr const char* UPGRADE = "ui_view_upgrade";

    UpgradeView() = default;

    // A view of that name from the entity pool, else new from the built-in resources, put on
    // the system canvas; null when there is none.
    static UIView* VX_CreateView(const std::string& viewname);

    void VX_ShowPreStart() override;
    void VX_Show() override;
    void VX_Close() override;
    void VX_SetInfo(const std::string& info) override;
    void VX_SetVersion(const std::string& version) override;
    void VX_DisplayProgress(bool show) override;
    void VX_Update(float progress, const std::string& info) override;
    void VX_SetProgress(float value);
    bool isOpen() const override { return m_ViewUpgrade.Get() != nullptr; }

    UIView* viewUpgrade() const { return m_ViewUpgrade.Get(); }
    UIView* viewPreStart() const { return m_ViewPreStart.Get(); }

private:
    Pellor::Ref<UIView> m_ViewUpgrade;
    Pellor::Ref<UIView> m_ViewPreStart;
    Pellor::Ref<UILabel> m_Info;
    Pellor::Ref<UILabel> m_Version;
    Pellor::Ref<UISlider> m_Progress;
};

}  // namespace Varnix
