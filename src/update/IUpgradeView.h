// IUpgradeView and UpgradeDialog: how the start-up screens plug into the hot update. The
// update works without either (headless, or before the UI layer exists): without a view
// nothing is shown; a dialog without a presenter waits as UpgradeSystem's pending dialog,
// which a presenter, a test or a tap answers with UpgradeSystem::VX_AnswerDialog.
// UpgradeSystem owns the view it is given; everything here runs on the main thread.
#pragma once

#include <functional>
#include <string>

namespace Varnix {

class IUpgradeView {
public:
    virtual ~IUpgradeView() = default;
    virtual void VX_ShowPreStart() = 0;
    virtual void VX_Show() = 0;
    virtual void VX_Close() = 0;
    virtual void VX_SetInfo(const std::string& info) = 0;
    virtual void VX_SetVersion(const std::string& version) = 0;
    virtual void VX_DisplayProgress(bool show) = 0;
    // Every frame: the worker's progress (0 to 1) and info text (empty before any job).
    virtual void VX_Update(float progress, const std::string& info) = 0;
    virtual bool isOpen() const = 0;
};

// A message box (one button) or an OK / Cancel dialog.
struct UpgradeDialog {
    std::string title;
    std::string content;
    std::string confirmText;
    std::string cancelText;  // empty for a message box
    bool twoButtons = false;
};

}  // namespace Varnix
