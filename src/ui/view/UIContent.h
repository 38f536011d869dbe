// UIContent: a slot inside a view that hosts one other view by name, loaded at once or in
// the background, and passes key access through to it, so that scripts swap sub-pages
// without the view manager's stack. It holds no key map of its own. The hosted view is a
// pooled entity parented under the slot while hosted; the slot gives it back on reset.
#pragma once

#include <string>

#include "core/frame/Lifecycle.h"
#include "core/util/Delegates.h"
#include "ui/base/UIObject.h"

namespace Varnix {

class UIView;

class UIContent : public UIObject, public IUIUpdateGroup, public IOnReset {
    PELLOR_CLASS(UIContent)
public:
    UIContent() = default;

    // The hosted view's name, else the slot's own.
    const std::string& name() const;
    UIView* target() const;
    bool isClosed() const { return m_IsClosed; }
    bool isLoadProcess() const { return m_IsLoadProcess; }
    bool autoAdaptLayout = false;

    IUIUpdate* VX_GetUI(const std::string& updateKey) override;
    bool VX_SetKValue(const std::string& key, const Pellor::Value& value) override;
    bool VX_SetKActive(const std::string& key, bool value) override;
    // nil closes the slot, a boolean shows or hides the hosted view, anything else opens
    // the slot on the view of that name.
    void VX_SetValue(const Pellor::Value& value) override;
    void VX_Display(bool value);
    void VX_Show(const std::string& contentName);
    void VX_Show(const std::string& contentName, DelegateObject callback);
    UIView* VX_SyncShow(const std::string& contentName);
    void VX_Close();
    // Gives the hosted view back and announces its close.
    void VX_OnReset() override;

    // The script binding's key accessors, as on a group.
    Pellor::Object* ScriptGetUI(const std::string& key);
    bool ScriptSetUI(const std::string& key, const Pellor::Value& value);

    // A background load has finished (null: it failed).
    void VX_OnLoaded(Pellor::Object* entity, const DelegateObject& callback);

private:
    void VX_Host(UIView* view);

    bool m_IsClosed = true;
    Pellor::Ref<UIView> m_Content;
    bool m_IsLoadProcess = false;
};

}  // namespace Varnix
