// AlertDialog: one message box with a title, a text and one or two buttons, outside the view
// stack and independent of the scripts, so that the hot update can ask its questions before
// any package is loaded. The box is the view template "ui_view_alertbox", taken from the
// entity pool or else from the built-in resources, shown on the "UI System" canvas. The
// entity system owns the box; the dialog only holds it while it is shown. Games reach it
// too, for their own confirmations. Main thread only.
#pragma once

#include <string>

#include "core/util/Delegates.h"
#include "engine/object/Class.h"
#include "engine/object/Object.h"

namespace Varnix {

class UIView;

class AlertDialog {
    PELLOR_INTERFACE(AlertDialog)
public:
    static constexpr const char* ALERT_BOX = "ui_view_alertbox";

    // One button; the callback hears nil after the box has closed.
    static void VX_Show(const std::string& title, const std::string& btinfo, const std::string& content,
                        DelegateMethod callback);
    // Two buttons: `rightInfo` names the confirm button, `leftInfo` the cancel button.
    static void VX_ShowOkCancel(const std::string& title, const std::string& leftInfo, const std::string& rightInfo,
                                const std::string& content, DelegateMethod callbackOK, DelegateMethod callbackCancle);
    // Takes the box away and gives it back to the entity system.
    static void VX_Close();
    // The box in use, or null.
    static UIView* current();

private:
    static UIView* AlertBox();
    static inline Pellor::Ref<UIView> m_AlertBox;
};

}  // namespace Varnix
