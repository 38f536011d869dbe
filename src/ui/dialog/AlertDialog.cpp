#include "ui/dialog/AlertDialog.h"

#include "core/log/Debugger.h"
#include "core/util/GHelper.h"
#include "engine/object/SceneObject.h"
#include "resources/AssetSystem.h"
#include "resources/CEntitySystem.h"
#include "ui/control/UIButton.h"
#include "ui/label/UILabel.h"
#include "ui/root/UIManager.h"
#include "ui/view/UIView.h"

namespace Varnix {

namespace {

void SetLabel(UIView* box, const char* key, const std::string& text) {
    if (auto* label = dynamic_cast<UILabel*>(box->VX_GetUI(key))) label->setText(text);
}

UIButton* Button(UIView* box, const char* key) { return dynamic_cast<UIButton*>(box->VX_GetUI(key)); }

// The button closes the box, then answers: the listener is removed by the close it runs.
void Answer(UIButton* button, DelegateMethod callback) {
    if (!button) return;
    button->onClick().RemoveAllListeners();
    button->onClick().AddListener([callback = std::move(callback)] {
        DelegateMethod answer = callback;
        AlertDialog::VX_Close();
        if (answer) GHelper::VX_SafeCallDelegate(answer, Pellor::Value());
    });
}

}  // namespace

UIView* AlertDialog::current() {
    UIView* box = m_AlertBox.Get();
    return box && !box->IsDestroying() ? box : nullptr;
}

UIView* AlertDialog::AlertBox() {
    if (UIView* held = current()) return held;
    m_AlertBox.Reset();
    CEntitySystem* entities = CEntitySystem::VX_GetInstance();
    UIView* box = dynamic_cast<UIView*>(entities->VX_CreateFromPool(ALERT_BOX));
    if (!box) {
        box = AssetSystem::VX_LoadComponentFromResources<UIView>(std::string("Prefabs/") + ALERT_BOX);
        if (box && box->entityName().empty()) box->setEntityName(ALERT_BOX);
    }
    if (!box) return nullptr;
    // Taken from the pool or new, the box is an active entity again, so that its release
    // brings it back to the pool.
    box->setIsReleased(false);
    box->setIsActive(true);
    entities->VX_AddToActivity(box);
    UIManager::VX_GetInstance()->VX_AddToCanvas("UI System", box, true);
    box->VX_SetActive(false);
    m_AlertBox = Pellor::Ref<UIView>(box);
    return box;
}

void AlertDialog::VX_Show(const std::string& title, const std::string& btinfo, const std::string& content,
                          DelegateMethod callback) {
    UIView* box = AlertBox();
    if (!box) {
        Debugger::VX_Error("AlertDialog is not init");
        return;
    }
    box->VX_SetActive(true);
    SetLabel(box, "lb_title", title);
    SetLabel(box, "lb_ok", btinfo);
    SetLabel(box, "lb_content", content);
    box->VX_SetKActive("bt_cancel", false);
    Answer(Button(box, "bt_ok"), std::move(callback));
}

void AlertDialog::VX_ShowOkCancel(const std::string& title, const std::string& leftInfo, const std::string& rightInfo,
                                  const std::string& content, DelegateMethod callbackOK,
                                  DelegateMethod callbackCancle) {
    if (!AlertBox()) {
        Debugger::VX_Error("AlertDialog is not init");
        return;
    }
    VX_Show(title, rightInfo, content, std::move(callbackOK));
    UIView* box = current();
    if (!box) return;
    SetLabel(box, "lb_cancel", leftInfo);
    if (UIButton* cancel = Button(box, "bt_cancel")) {
        cancel->VX_SetActive(true);
        Answer(cancel, std::move(callbackCancle));
    }
}

void AlertDialog::VX_Close() {
    UIView* box = current();
    m_AlertBox.Reset();
    if (!box) return;
    box->VX_SetActive(false);
    box->Release();
    if (UIButton* ok = Button(box, "bt_ok")) ok->onClick().RemoveAllListeners();
}

void AlertDialog::Describe(Pellor::Class<AlertDialog>& c) {
    c.Module("Varnix")
        .Method<&AlertDialog::VX_Show>("Show")
        .Method<&AlertDialog::VX_ShowOkCancel>("ShowOkCancel")
        .Method<&AlertDialog::VX_Close>("Close")
        .Property<&AlertDialog::current>("current");
}
PELLOR_DEFINE_CLASS(AlertDialog)

}  // namespace Varnix
